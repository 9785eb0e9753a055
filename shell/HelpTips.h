// The tips of the day as the tips script of the shipped stream library holds them.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class CRStrmIn;

struct CSbvHelpTip {
    QString title;
    QString demo;  // the help topic "Show Me" opens; empty: none
    QStringList paragraphs;
};

// Reads the script's "Tip" objects in order; "WebPrefix" and unknown items are skipped.
void LoadTips(CRStrmIn& in, std::vector<CSbvHelpTip>& tips);

// The name of the tips script in the stream library.
inline constexpr char kHelpTipsScript[] = "SbvHelpTips";

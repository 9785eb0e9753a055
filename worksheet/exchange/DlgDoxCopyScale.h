// "Move/Copy Scale Problem": the new scale of a page or detail scale that the new drawing
// lacks, chosen from scales suggested by the comparison's ratio.
#pragma once

#include "foundation/Scale.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class QComboBox;
class QPushButton;

// The suggestions for the old scale at the ratio, each with its text (the fraction form
// carries its percentage).
struct RCopyScaleSuggestions {
    std::vector<CRScale> scales;
    QStringList texts;
};
RCopyScaleSuggestions SuggestCopyScales(const CRScale& old, double ratio);

class CDlgDoxCopyScale : public QDialog {
    Q_OBJECT
public:
    // detDesc empty: the drawing's page scale.
    CDlgDoxCopyScale(const QString& detDesc, const CRScale& old, double ratio, QWidget* parent);
    // The chosen scale, or none when cancelled or closed without a choice.
    static std::unique_ptr<CRScale> Ask(const QString& detDesc, const CRScale& old, double ratio, QWidget* parent);

    QComboBox* GetList() const { return m_list; }

private:
    RCopyScaleSuggestions m_suggestions;
    QComboBox* m_list = nullptr;
    QPushButton* m_ok = nullptr;
};

// The folder scan of the drawing list and the read-only properties of one page.
#pragma once

#include <QDialog>
#include <QStringList>

class CVrnoImpDwgTag;
class CVrnoImpMgr;

// Asks for a folder, finds its drawing files and lets the user choose among those the session
// does not hold yet; false when the choice was cancelled (a cancelled folder choice or an empty
// folder give true with no files).
bool RunDirScan(CVrnoImpMgr& mgr, QWidget* parent, QString& root, QStringList& chosen);

class CVrnoDlgDwgProp : public QDialog {
    Q_OBJECT

public:
    CVrnoDlgDwgProp(const CVrnoImpDwgTag& record, QWidget* parent = nullptr);
};

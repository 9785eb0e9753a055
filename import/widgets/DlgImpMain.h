// The import main window: the page viewer with its zoom and rotation bar, up for the whole
// session. Closing it asks where to go.
#pragma once

#include "platform/wintypes.h"

#include "import/widgets/VrnoDlg.h"

class CVrnoImpImgWnd;
class CVrnoImpMgr;
class QAction;
class QToolBar;

class CVrnoDlgImpMain : public CVrnoDlg {
    Q_OBJECT

public:
    CVrnoDlgImpMain(CVrnoImpMgr& mgr, QWidget* parent = nullptr);

    CVrnoImpImgWnd* Viewer() const { return m_viewer; }
    QAction* Action(UINT id) const;
    void OnCommand(UINT id);
    // The viewer's commands enabled and checked as the view stands.
    void UpdateCommands();

private:
    QToolBar* m_bar;
    CVrnoImpImgWnd* m_viewer;
};

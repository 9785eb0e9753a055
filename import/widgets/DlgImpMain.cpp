/*
 * Hosts the page viewer under a toolbar of zoom and rotation commands. A click goes through
 * OnCommand to the viewer, and the viewer's change signal comes back to UpdateCommands, which sets
 * the buttons from the viewer's real state. The buttons therefore hold no view state of their own,
 * except for the rotation link, whose check mark is itself the setting. Rotations are also passed
 * on to the rename window through the session's window object.
 */
#include "import/widgets/DlgImpMain.h"

#include "foundation/PrefNames.h"
#include "import/widgets/VrnoDlg.h"

#include "drawing/imaging/SorbelImg.h"
#include "import/session/VrnoImpMgr.h"
#include "import/widgets/ImpCmds.h"
#include "import/widgets/ImpImgWnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QToolBar>
#include <QVBoxLayout>

CVrnoDlgImpMain::CVrnoDlgImpMain(CVrnoImpMgr& mgr, QWidget* parent) : CVrnoDlg(mgr, 0, parent)
{
    KeepImpPlacement(*this, QString(RPref::ImportMainWndPos), 7.0, 5.0);
    setWindowTitle(QStringLiteral("Drawing Import Main Window"));
    setObjectName(QStringLiteral("ImportMainWnd"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);
    m_bar = new QToolBar(this);
    const struct {
        UINT id;
        const char* text;
    } cmds[] = {{ImpCmdZoomIn, "Zoom In"},         {ImpCmdZoomOut, "Zoom Out"},
                {ImpCmdZoomFull, "Zoom Full View"}, {ImpCmdZoomRect, "Zoom Rectangle"},
                {0, nullptr},                       {ImpCmdRotate0, "Rotate 0"},
                {ImpCmdRotate90, "Rotate 90"},      {ImpCmdRotate180, "Rotate 180"},
                {ImpCmdRotate270, "Rotate 270"},    {ImpCmdRotationLink, "Link View and Output Rotation"}};
    for (const auto& c : cmds) {
        // An id of 0 in the table stands for a separator, so no command can use that id.
        if (!c.id) {
            m_bar->addSeparator();
            continue;
        }
        QAction* action = m_bar->addAction(QString::fromLatin1(c.text));
        action->setData(c.id);
        const UINT id = c.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        if (id == ImpCmdRotationLink) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
    layout->addWidget(m_bar);
    m_viewer = new CVrnoImpImgWnd(this);
    layout->addWidget(m_viewer, 1);
    layout->addWidget(new QLabel(QStringLiteral("Drag with the middle button to scroll; the wheel zooms about the mouse."), this));
    connect(m_viewer, &CVrnoImpImgWnd::Rotated, this, [this](int) { m_mgr.Wnds().RefreshRename(); });
    connect(m_viewer, &CVrnoImpImgWnd::ViewChanged, this, &CVrnoDlgImpMain::UpdateCommands);
    // This must follow both the toolbar loop and the creation of the viewer, since it uses the
    // actions and the viewer without null checks.
    UpdateCommands();
    resize(900, 640);
}

// Safe to call at any time after construction: setChecked emits toggled, not triggered, so setting
// the marks here does not run OnCommand again. A fitted page disables both full view and zooming
// out, and the current rotation is checked but disabled.
void CVrnoDlgImpMain::UpdateCommands()
{
    const bool fitted = m_viewer->Mgr().IsFitPage();
    Action(ImpCmdZoomFull)->setCheckable(true);
    Action(ImpCmdZoomFull)->setChecked(fitted);
    Action(ImpCmdZoomFull)->setEnabled(!fitted);
    Action(ImpCmdZoomOut)->setEnabled(!fitted);
    Action(ImpCmdZoomRect)->setCheckable(true);
    Action(ImpCmdZoomRect)->setChecked(m_viewer->IsZoomRectOn());
    // The session manager gets its own copy of whether a zoom rectangle exists, which is asked
    // separately from whether the rectangle mode is on.
    m_mgr.m_zoomRectActive = m_viewer->HasZoomRect();
    const int rotation = m_viewer->Mgr().GetRotation();
    // The four rotation ids must be consecutive and in this order, because the angle is worked out
    // from the distance to the first: the third id gives 2 * 90 = 180. OnCommand relies on the
    // same sum.
    for (UINT id = ImpCmdRotate0; id <= ImpCmdRotate270; ++id) {
        const bool current = int(id - ImpCmdRotate0) * 90 == rotation;
        Action(id)->setCheckable(true);
        Action(id)->setChecked(current);
        Action(id)->setEnabled(!current);
    }
    Action(ImpCmdRotationLink)->setEnabled(m_mgr.Wnds().HasRename());
}

QAction* CVrnoDlgImpMain::Action(UINT id) const { return FindCmdAction(*m_bar, id); }

void CVrnoDlgImpMain::OnCommand(UINT id)
{
    switch (id) {
    case ImpCmdZoomIn: m_viewer->ZoomIn(); break;
    case ImpCmdZoomOut: m_viewer->ZoomOut(); break;
    case ImpCmdZoomFull: m_viewer->ZoomFull(); break;
    case ImpCmdZoomRect: m_viewer->ToggleZoomRect(); break;
    case ImpCmdRotate0:
    case ImpCmdRotate90:
    case ImpCmdRotate180:
    case ImpCmdRotate270: m_viewer->Rotate(int(id - ImpCmdRotate0) * 90); break;
    case ImpCmdRotationLink:
        // Qt flips a checkable action before it emits triggered, so isChecked already gives the
        // new state. The rename window is refreshed after the setting is stored, so that it can
        // pick up the change.
        m_mgr.Wnds().SetOutputFollowsView(Action(ImpCmdRotationLink)->isChecked());
        m_mgr.Wnds().RefreshRename();
        break;
    default: break;
    }
}


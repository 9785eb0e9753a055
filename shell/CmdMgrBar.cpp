// The bar variant's slots.
#include "shell/CmdMgrBar.h"

#include "foundation/SbvPrefs.h"
#include "model/projects/SbvItemNode.h"
#include "projects/widgets/ToolBarProj.h"
#include "shell/BarIfc.h"
#include "shell/CmdMgrPickers.h"
#include "panels/bar/CtrlPanel.h"
#include "shell/MainFrame.h"
#include "shell/MainMenu.h"
#include "shell/ShellHooks.h"
#include "shell/UnbuiltCommands.h"
#include "foundation/widgets/WndImgLst.h"
#include "shell/XEditPage.h"
#include "stores/SbvProjDBMgr.h"

#include <QDockWidget>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

namespace {

// Builds, docks and deletes the command bars, and passes the command manager's calls on to them.
// CreateBars fills m_bars by bar id and has to run before DockDefault, which places what it finds
// there. The other methods look a bar up through GetBar and cast it to the interface they need, so
// a bar that was not made turns the call into nothing or a default value. The current item and the
// assign mode go to the panes and the item bar, leaving out the one the change came from. The site
// class supplies the project bar's actions and controls.
class RProjBarSite : public RToolBarProjSite {
public:
    RProjBarSite(CSbvCmdMgr& mgr, CMainFrame& frame) : m_mgr(mgr), m_frame(frame) {}

    QAction* GetCmdAction(UINT id, const QString& name, const QString& tip) override
    {
        QAction* action = m_frame.CommandAction(id, name);
        action->setToolTip(tip);
        return action;
    }

    QWidget* CreateBarWnd(int id, QWidget* bar) override
    {
        const QFont font = CSbvCmdMgrPickers::ListFont(false);
        if (id == CRToolBarProj::IdPageEdit) {
            auto* edit = new CXEditPage(bar);
            edit->setObjectName(QString::number(id));
            edit->setFont(font);
            // The typed page goes on to the frame, which runs the command manager's 33376.
            QObject::connect(edit, &CXEditPage::command, &m_frame, [frame = &m_frame](UINT command) {
                frame->OnCommand(command);
            });
            edit->UpdateText();
            return edit;
        }
        // The drawing strip shows the drawing's status image, as the drawing lists do.
        const RImageList* images =
            id == CRToolBarProj::IdDwgStrip ? m_mgr.GetPickers().GetDwgStatusImages() : nullptr;
        auto* strip = new CRWndImgLst(images, bar);
        strip->setObjectName(QString::number(id));
        // The size goes over in tenths of a point: a 9-point font is passed as 90.
        strip->SetFont(font.pointSize() * 10, font.family());
        return strip;
    }

private:
    CSbvCmdMgr& m_mgr;
    CMainFrame& m_frame;
};

// The bar's own buttons and controls (not the frame's command actions, which their commands'
// update handlers follow) whose commands nothing carries out yet.
void DisableUnbuilt(QToolBar& bar)
{
    // An action without data reads as command 0.
    for (QAction* action : bar.actions()) {
        if (FindUnbuiltCmd(action->data().toUInt()))
            action->setEnabled(false);
    }
    // Only direct children are looked at, so the inner parts of a compound control are left alone.
    // A control whose object name is not a number has no command id and stays as it is.
    for (QWidget* control : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        bool number = false;
        const UINT id = control->objectName().toUInt(&number);
        if (number && FindUnbuiltCmd(id))
            control->setEnabled(false);
    }
}

}  // namespace

CSbvCmdMgrBar::CSbvCmdMgrBar() = default;

CSbvCmdMgrBar::~CSbvCmdMgrBar() { DestroyBars(); }

QToolBar* CSbvCmdMgrBar::GetBar(int id)
{
    // A lookup with find adds no entry for an unknown id; operator[] would leave a null bar in the
    // map, which CreateBars and DockDefault walk through.
    auto it = m_bars.find(id);
    return it != m_bars.end() ? it->second : nullptr;
}

// Returns 0 as soon as the project bar or the panes fail; what was made until then stays in the
// members for DestroyBars to delete.
int CSbvCmdMgrBar::CreateBars(CMainFrame& frame)
{
    m_menuBar = new QMenuBar(&frame);
    m_menuBar->setObjectName(QStringLiteral("MenuBar128"));
    BuildMainMenu(*m_menuBar, frame);
    frame.setMenuBar(m_menuBar);

    const CSbvPrefs* prefs = GetAppPrefs();
    m_mainBar = new QToolBar(QStringLiteral("Main Toolbar"), &frame);
    m_mainBar->setObjectName(QStringLiteral("Bar59392"));
    BuildMainToolBar(*m_mainBar, frame, prefs && prefs->IsToolbar24());

    // The site comes first because the bar is built on a reference to it.
    m_projSite = std::make_unique<RProjBarSite>(*this, frame);
    auto* projBar = new CRToolBarProj(*m_projSite);
    // Entered before Create, so that DestroyBars also deletes a bar whose creation failed.
    m_bars[BarProj] = projBar;
    if (!projBar->Create(&frame))
        return 0;

    // The other subsystems' bars, where they exist: takeoff, annotation, pattern search, item.
    const RShellHooks& hooks = GetShellHooks();
    for (int id : {BarTko, BarAno, BarPSrch, BarItem}) {
        QToolBar* bar = hooks.createBar ? hooks.createBar(id, frame) : nullptr;
        if (!bar)
            continue;
        bar->setObjectName(QStringLiteral("Bar%1").arg(id));
        // The buttons have to be on the bar before DisableUnbuilt runs, or it would miss them.
        AddBarButtons(*bar, id, frame);
        DisableUnbuilt(*bar);
        m_bars[id] = bar;
    }
    if (!CreatePanes(frame))
        return 0;

    m_mainBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (const auto& [id, bar] : m_bars)
        bar->setAllowedAreas(id == BarAno || id == BarPSrch ? Qt::AllToolBarAreas : Qt::TopToolBarArea);
    return 1;
}

int CSbvCmdMgrBar::DockDefault(CMainFrame& frame)
{
    frame.addToolBar(Qt::TopToolBarArea, m_mainBar);
    // The order of the ids is the docking order. With all bars made, the main and project bars
    // share the first row, takeoff has the second, and annotation, item and pattern search follow
    // on the third.
    for (int id : {BarProj, BarTko, BarAno, BarItem, BarPSrch}) {
        if (QToolBar* bar = GetBar(id)) {
            // The takeoff and annotation bars' buttons need rows of their own.
            if (id == BarTko || id == BarAno)
                frame.addToolBarBreak(Qt::TopToolBarArea);
            frame.addToolBar(Qt::TopToolBarArea, bar);
            // The other bars are docked too but start hidden.
            bar->setVisible(id == BarProj || id == BarTko);
        }
    }
    DockPanesDefault(frame);
    return 1;
}

// Can be called again without harm: the pointers are nulled and the map is emptied after the
// deletes. The site goes last, since the project bar refers to it.
void CSbvCmdMgrBar::DestroyBars()
{
    delete m_menuBar;
    m_menuBar = nullptr;
    delete m_mainBar;
    m_mainBar = nullptr;
    for (auto& [id, bar] : m_bars)
        delete bar;
    m_bars.clear();
    m_projSite.reset();
}

RECT CSbvCmdMgrBar::GetDwgCtlRect()
{
    if (CRWndImgLst* control = GetDwgCombo())
        return control->GetScreenRect();
    return RECT{0, 0, 100, 20};
}

RECT CSbvCmdMgrBar::GetPageCtlRect()
{
    if (CXEditPage* control = GetPageEdit())
        return control->GetScreenRect();
    return RECT{0, 0, 100, 20};
}

RECT CSbvCmdMgrBar::GetProjCtlRect()
{
    if (CRWndImgLst* control = GetProjCtl())
        return control->GetScreenRect();
    // Unlike the drawing and page rectangles, this one is empty when there is no control.
    return RECT{};
}

BOOL CSbvCmdMgrBar::OnCmdMsg(UINT id, int code, RCmdUI* ui)
{
    if (!AreBarsCreated())
        return FALSE;
    // A cast across to another base of the same bar object; it gives null for a missing bar as
    // well as for one that takes no commands.
    auto* target = dynamic_cast<RCmdTarget*>(GetBar(BarItem));
    return target && target->OnCmdMsg(id, code, ui);
}

void CSbvCmdMgrBar::ClearCurItem()
{
    CSbvCmdMgr::ClearCurItem();
    if (auto* bar = dynamic_cast<RItemBar*>(GetBar(BarItem)))
        bar->ClearItem();
}

// exceptPane names the sender: with 2, pane 2 is left out and the item bar is told; with -1, all
// existing panes are told and the item bar is left out.
void CSbvCmdMgrBar::SetAssignMode(int mode, int exceptPane)
{
    m_assignMode = mode;
    for (int n = 0; n < kPaneCount; ++n) {
        if (RCtrlPanel* panel = GetPanel(n); panel && n != exceptPane)
            panel->SetAssignMode(mode);
    }
    if (auto* bar = dynamic_cast<RItemBar*>(GetBar(BarItem)); bar && exceptPane != -1)
        bar->SetAssignMode(mode);
}

void CSbvCmdMgrBar::SetCurItem(const QString& itemId, int exceptPane)
{
    CSbvCmdMgr::SetCurItem(itemId, exceptPane);
    for (int n = 0; n < kPaneCount; ++n) {
        if (RCtrlPanel* panel = GetPanel(n); panel && n != exceptPane)
            panel->SetCurItem(itemId);
    }
    // The bar that picked the item (pane -1) shows it already.
    auto* bar = dynamic_cast<RItemBar*>(GetBar(BarItem));
    if (!bar || exceptPane == -1)
        return;
    CSbvItemNode node;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    // An empty id, a closed database or a failed lookup all show the bar without an item. The node
    // is local, so the pointer handed to ShowItem is good only during that call.
    const bool found = db && db->IsOpen() && !itemId.isEmpty() && db->GetItemNode(itemId, 0, &node);
    bar->ShowItem(found ? &node : nullptr);
}

void CSbvCmdMgrBar::SetScaleText(const QString& scale, const QString& scope)
{
    // A scale "1:50" with scope "Page" shows as "1:50 (Page)"; without a scope the scale stands
    // alone.
    if (auto* bar = dynamic_cast<RTkoBar*>(GetBar(BarTko)))
        bar->SetScaleText(scope.isEmpty() ? scale : QStringLiteral("%1 (%2)").arg(scale, scope));
}

void CSbvCmdMgrBar::ShowAnoProps(COLORREF textColor, COLORREF backColor, int transparency, const QString& layerId,
                                 const QString& thickness)
{
    QToolBar* toolBar = GetBar(BarAno);
    auto* bar = dynamic_cast<RAnoBar*>(toolBar);
    if (!bar)
        return;
    bar->ShowAnoProps(textColor, backColor, transparency, layerId, thickness);
    // The controls are usable exactly while their commands have something to change. Asked
    // once the editor that shows its annotation here is done with its change (it may be in
    // the middle of being made).
    QTimer::singleShot(0, toolBar, [this, bar] {
        // The tool bar is the timer's context object, so the pending call is dropped if the bar is
        // deleted first. Without a frame each command counts as disabled.
        CMainFrame* frame = GetFrame();
        bar->UpdateCmdStates([frame](UINT id) { return frame && frame->UpdateCmdUI(id).IsEnabled(); });
    });
}

bool CSbvCmdMgrBar::IsWksShown()
{
    const QToolBar* itemBar = GetBar(BarItem);
    // isHidden asks about the bar itself, so a bar that was not hidden still counts while the
    // frame is off the screen.
    return CSbvCmdMgr::IsWksShown() || (itemBar && !itemBar->isHidden());
}

void CSbvCmdMgrBar::SetAnoBarMode(int value)
{
    if (auto* bar = dynamic_cast<RAnoBar*>(GetBar(BarAno)))
        bar->SetMode(value);
}

CRToolBarProj* CSbvCmdMgrBar::GetProjBar() { return dynamic_cast<CRToolBarProj*>(GetBar(BarProj)); }

CRWndImgLst* CSbvCmdMgrBar::GetDwgCombo()
{
    CRToolBarProj* bar = GetProjBar();
    return bar ? dynamic_cast<CRWndImgLst*>(bar->GetWnd(CRToolBarProj::IdDwgStrip)) : nullptr;
}

CXEditPage* CSbvCmdMgrBar::GetPageEdit()
{
    CRToolBarProj* bar = GetProjBar();
    return bar ? dynamic_cast<CXEditPage*>(bar->GetWnd(CRToolBarProj::IdPageEdit)) : nullptr;
}

CRWndImgLst* CSbvCmdMgrBar::GetProjCtl()
{
    CRToolBarProj* bar = GetProjBar();
    return bar ? dynamic_cast<CRWndImgLst*>(bar->GetWnd(CRToolBarProj::IdProjStrip)) : nullptr;
}

CRColorIcon* CSbvCmdMgrBar::GetColorIcon(QToolBar* bar, int which)
{
    // A null bar means the manager's own annotation bar. A given bar of another kind yields null
    // and does not fall back to it; the layer, thickness and transparency getters follow the same
    // rule.
    auto* ano = dynamic_cast<RAnoBar*>(bar ? bar : GetBar(BarAno));
    return ano ? ano->GetColorIcon(which) : nullptr;
}

QComboBox* CSbvCmdMgrBar::GetLayerCombo(QToolBar* bar)
{
    auto* ano = dynamic_cast<RAnoBar*>(bar ? bar : GetBar(BarAno));
    return ano ? ano->GetLayerCombo() : nullptr;
}

QComboBox* CSbvCmdMgrBar::GetThicknessCombo(QToolBar* bar)
{
    auto* ano = dynamic_cast<RAnoBar*>(bar ? bar : GetBar(BarAno));
    return ano ? ano->GetThicknessCombo() : nullptr;
}

QSlider* CSbvCmdMgrBar::GetTransparencySlider(QToolBar* bar)
{
    auto* ano = dynamic_cast<RAnoBar*>(bar ? bar : GetBar(BarAno));
    return ano ? ano->GetTransparencySlider() : nullptr;
}

QWidget* CSbvCmdMgrBar::GetTkoInfoCtl()
{
    auto* bar = dynamic_cast<RTkoBar*>(GetBar(BarTko));
    return bar ? bar->GetTkoInfoCtl() : nullptr;
}

void CSbvCmdMgrBar::SetCurDwgText(int icon, const QString& name, const CSbvDwgTag* record)
{
    if (CRWndImgLst* control = GetDwgCombo()) {
        control->SetImage(icon);
        control->SetText(name);
        control->SetItemData(record);
        control->Refresh();
    }
}

void CSbvCmdMgrBar::InvalidateBars()
{
    // update only queues a repaint, so several colour changes in a row are painted together.
    if (QToolBar* bar = GetBar(BarAno))
        bar->update();
}

void CSbvCmdMgrBar::SetPageInfo(int page, int count)
{
    if (CXEditPage* edit = GetPageEdit())
        edit->SetPage(page, count);
}

// The bar variant's slots.
#include "shell/CmdMgrBar.h"

#include "foundation/SbvPrefs.h"
#include "shell/BarIfc.h"
#include "shell/CtrlPanel.h"
#include "shell/MainFrame.h"
#include "shell/MainMenu.h"
#include "shell/ShellHooks.h"
#include "shell/WndImgLst.h"
#include "shell/XEditPage.h"

#include <QDockWidget>
#include <QMenuBar>
#include <QToolBar>

CSbvCmdMgrBar::CSbvCmdMgrBar() = default;

CSbvCmdMgrBar::~CSbvCmdMgrBar() { DestroyBars(); }

QToolBar* CSbvCmdMgrBar::GetBar(int id)
{
    auto it = m_bars.find(id);
    return it != m_bars.end() ? it->second : nullptr;
}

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

    // The other subsystems' bars, where they exist: project, takeoff, annotation, pattern
    // search, item.
    const RShellHooks& hooks = GetShellHooks();
    for (int id : {BarProj, BarTko, BarAno, BarPSrch, BarItem}) {
        QToolBar* bar = hooks.createBar ? hooks.createBar(id, frame) : nullptr;
        if (!bar)
            continue;
        bar->setObjectName(QStringLiteral("Bar%1").arg(id));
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
    for (int id : {BarProj, BarTko, BarAno, BarItem, BarPSrch}) {
        if (QToolBar* bar = GetBar(id)) {
            frame.addToolBar(Qt::TopToolBarArea, bar);
            bar->setVisible(id == BarProj || id == BarTko);
        }
    }
    DockPanesDefault(frame);
    return 1;
}

void CSbvCmdMgrBar::DestroyBars()
{
    delete m_menuBar;
    m_menuBar = nullptr;
    delete m_mainBar;
    m_mainBar = nullptr;
    for (auto& [id, bar] : m_bars)
        delete bar;
    m_bars.clear();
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
    return RECT{};
}

BOOL CSbvCmdMgrBar::OnCmdMsg(UINT id, int code, RCmdUI* ui)
{
    if (!AreBarsCreated())
        return FALSE;
    auto* target = dynamic_cast<RCmdTarget*>(GetBar(BarItem));
    return target && target->OnCmdMsg(id, code, ui);
}

void CSbvCmdMgrBar::SetAssignMode(int mode, int exceptPane)
{
    m_assignMode = mode;
    for (int n = 0; n < kPaneCount; ++n) {
        if (RCtrlPanel* panel = GetPanel(n); panel && n != exceptPane)
            panel->SetAssignMode(mode);
    }
}

void CSbvCmdMgrBar::SetCurItem(const QString& itemId, int exceptPane)
{
    CSbvCmdMgr::SetCurItem(itemId, exceptPane);
    for (int n = 0; n < kPaneCount; ++n) {
        if (RCtrlPanel* panel = GetPanel(n); panel && n != exceptPane)
            panel->SetCurItem(itemId);
    }
}

void CSbvCmdMgrBar::SetScaleText(const QString& scale, const QString& scope)
{
    if (auto* bar = dynamic_cast<RTkoBar*>(GetBar(BarTko)))
        bar->SetScaleText(scope.isEmpty() ? scale : QStringLiteral("%1 (%2)").arg(scale, scope));
}

void CSbvCmdMgrBar::ShowAnoProps(COLORREF textColor, COLORREF backColor, int transparency, const QString& layerId,
                                 const QString& thickness)
{
    if (auto* bar = dynamic_cast<RAnoBar*>(GetBar(BarAno)))
        bar->ShowAnoProps(textColor, backColor, transparency, layerId, thickness);
}

bool CSbvCmdMgrBar::IsWksShown()
{
    const QToolBar* itemBar = GetBar(BarItem);
    return CSbvCmdMgr::IsWksShown() || (itemBar && !itemBar->isHidden());
}

void CSbvCmdMgrBar::SetAnoBarMode(int value)
{
    if (auto* bar = dynamic_cast<RAnoBar*>(GetBar(BarAno)))
        bar->SetMode(value);
}

CRWndImgLst* CSbvCmdMgrBar::GetDwgCombo()
{
    auto* bar = dynamic_cast<RProjBar*>(GetBar(BarProj));
    return bar ? bar->GetDwgCombo() : nullptr;
}

CXEditPage* CSbvCmdMgrBar::GetPageEdit()
{
    auto* bar = dynamic_cast<RProjBar*>(GetBar(BarProj));
    return bar ? bar->GetPageEdit() : nullptr;
}

CRWndImgLst* CSbvCmdMgrBar::GetProjCtl()
{
    auto* bar = dynamic_cast<RProjBar*>(GetBar(BarProj));
    return bar ? bar->GetProjCtl() : nullptr;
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
    if (QToolBar* bar = GetBar(BarAno))
        bar->update();
}

void CSbvCmdMgrBar::SetPageInfo(int page, int count)
{
    if (CXEditPage* edit = GetPageEdit())
        edit->SetPage(page, count);
}

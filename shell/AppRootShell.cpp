// The shell's own slots as the composition root fills them.
#include "shell/AppRootShell.h"
#include "shell/AppRootWks.h"

#include "drawing/window/DwgWndHooks.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/MeasChecks.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "guikit/GuiSkin.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/PtSymLib.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrBar.h"
#include "shell/DwgViewWnd.h"
#include "shell/MainFrame.h"
#include "shell/SbvBarAno.h"
#include "shell/SbvBarTko.h"
#include "shell/ShellHooks.h"
#include "shell/SorbelVw.h"
#include "shell/dwgwnd/ShellDwgWnd.h"

#include <QCursor>

#include <memory>

namespace {

// The bar, created on the frame; null when it cannot be made.
template <class Bar>
std::unique_ptr<Bar> MakeBar(CMainFrame& frame)
{
    auto bar = std::make_unique<Bar>();
    return bar->Create(&frame) ? std::move(bar) : nullptr;
}

// The measurement bar checks a chosen area quantity for a negative value and gives the focus
// back to the main drawing window.
std::unique_ptr<CSbvBarTko> MakeTkoBar(CMainFrame& frame)
{
    std::unique_ptr<CSbvBarTko> bar = MakeBar<CSbvBarTko>(frame);
    if (!bar)
        return nullptr;
    bar->SetNegCheck([](CRXComboMeas& combo) {
        if (const CSbvTkoQty* qty = combo.GetQty(combo.currentIndex()))
            WarnNegArea(combo.GetBound(), qty->Code, &combo);
    });
    bar->SetFocusTarget([]() -> QWidget* { return GetMainDwgWnd(); });
    return bar;
}

// The annotation bar's choices go to the main drawing window's editor through the frame's
// command routing; the focus goes back to that window.
std::unique_ptr<CSbvBarAno> MakeAnoBar(CMainFrame& frame)
{
    std::unique_ptr<CSbvBarAno> bar = MakeBar<CSbvBarAno>(frame);
    if (!bar)
        return nullptr;
    const CSorbelVw* view = frame.GetActiveView();
    RDwgViewWnd* wnd = view ? view->GetDwgWnd() : nullptr;
    bar->SetTarget(wnd ? wnd->GetWidget() : nullptr, [frame = &frame](int command) { frame->PostCommand(UINT(command)); });
    return bar;
}

// The editing tools' bars and the worksheet's item assignment bar.
QToolBar* CreateBar(int id, CMainFrame& frame)
{
    switch (id) {
    case CSbvCmdMgrBar::BarTko:
        return MakeTkoBar(frame).release();
    case CSbvCmdMgrBar::BarAno:
        return MakeAnoBar(frame).release();
    case CSbvCmdMgrBar::BarPSrch:
        return MakeBar<CRToolBarPSrch>(frame).release();
    case CSbvCmdMgrBar::BarItem:
        return CreateItemBar(frame);
    default:
        return nullptr;
    }
}

}  // namespace

void InstallShellServices()
{
    RShellHooks& hooks = GetShellHooks();
    // The frame owns the bars it is given.
    hooks.createBar = CreateBar;
    hooks.brkdnSetProject = [](const QString& projId) { CSbvBrkdnMgr::Get().SetProject(projId); };
    hooks.freeBrkdnMgr = DestroyBrkdnMgr;
    // The templates go before the standards database that holds them closes.
    hooks.releaseExtMgr = [] { CSbvExtMgr::Release(); };
    // The project defaults of the extension variables are the opened project's.
    hooks.extSetProject = [](const QString& projId) { CSbvExtMgr::Get().LoadProjDflts(projId); };
    hooks.freePtSymLib = FreePtSymLib;
    hooks.freeGuiSkin = FreeGuiSkin;
    InstallImportServices();
    InstallPSrchServices();
    InstallDwgCmpServices();

    // The drawing windows keep the cursor on the image point under it through the platform.
    RDwgWndHooks& wnd = GetDwgWndHooks();
    wnd.cursorPos = [] { return QCursor::pos(); };
    wnd.setCursorPos = [](QPoint screen) { QCursor::setPos(screen); };
}

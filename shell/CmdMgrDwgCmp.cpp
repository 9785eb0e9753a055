// The drawing comparison in the program: the comparison list of the drawing window's page, the
// alignment dialog of a comparison started there, and Escape during a two-point alignment.
#include "shell/CmdMgr.h"

#include "drawing/window/WndDwg.h"
#include "search/cmp/DlgDwgCmpAlign.h"
#include "search/cmp/DlgDwgCmpList.h"
#include "shell/DwgViewWnd.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"

namespace {

CRWndDwg* ActiveDwgWnd()
{
    CSorbelDoc* doc = GetSorbelDoc();
    RDwgViewWnd* wnd = doc ? doc->GetView().GetDwgWnd() : nullptr;
    auto* dwgWnd = wnd ? dynamic_cast<CRWndDwg*>(wnd->GetWidget()) : nullptr;
    return dwgWnd && dwgWnd->GetDwg() ? dwgWnd : nullptr;
}

}  // namespace

void CMainFrame::AddDwgCmpCmds()
{
    // "Compare to New Drawing...": the comparison list of the open page, once the drawing
    // window let go of its edit.
    m_cmds.On(
        RCmd::CompareToNewDwg,
        [this](UINT) {
            if (!CanLeaveDwgView())
                return;
            if (CRWndDwg* wnd = ActiveDwgWnd()) {
                CDlgDwgCmpList list(*wnd, this);
                list.Run();
            }
        },
        [](RCmdUI& ui) { ui.Enable(ViewCanEdit() && ActiveDwgWnd()); });
}

void InstallDwgCmpServices()
{
    GetShellHooks().openDwgCmpAlign = [] {
        if (CRWndDwg* wnd = ActiveDwgWnd())
            CDlgDwgCmpAlign::Open(*wnd);
    };
    GetDwgToolWndHooks().endDwgCmpPick = [] {
        if (CDlgDwgCmpAlign* align = CDlgDwgCmpAlign::Current())
            align->CancelTwoPoint();
    };
}

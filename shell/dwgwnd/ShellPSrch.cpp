// The pattern search's view of the program: the main drawing window, the main window as the
// parent of its dialogs, and the pattern-search panel.
#include "shell/dwgwnd/ShellDwgWnd.h"

#include "search/mgr/PSrchMgr.h"
#include "shell/MainFrame.h"
#include "shell/ViewNotify.h"

void InstallPSrchHost()
{
    RPSrchHost host;
    host.dwgWnd = [] { return GetMainDwgWnd(); };
    host.frame = []() -> QWidget* { return GetMainFrame(); };
    host.showPanel = [] { return ShowPSrchPane(); };
    CPSrchMgr::SetHost(std::move(host));
}

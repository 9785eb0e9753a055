// The frame's commands "User Preferences..." (the sheet, and after OK what changed settings need
// at once: the trace panes, the open drawing, the restart), "Network Proxy Settings..." and
// "Download Multiple Drawings".
#include "shell/MainFrame.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "online/http/ProxySet.h"
#include "shell/DlgPrefs.h"
#include "shell/DnldMultOwner.h"
#include "shell/DwgViewWnd.h"
#include "shell/ShellIds.h"
#include "shell/SorbelApp.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"

void CMainFrame::AddPrefCmds()
{
    m_cmds.On(RCmd::UserPrefs, [this](UINT) { OnUserPrefs(); }, [](RCmdUI& ui) { ui.Enable(ViewNoBlockingDlg()); });
    m_cmds.On(RCmd::ProxySettings, [this](UINT) { GetProxySet().Edit(this); });
    m_cmds.On(RCmd::DnldMultDwgs, [this](UINT) { ToggleDnldMult(this); });
}

void CMainFrame::OnUserPrefs()
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return;
    int treeBefore = 1;
    prefs->ReadBool(RPref::TraceUseTree, treeBefore);
    bool restart = false;
    {
        CDlgPrefs sheet(this);
        if (sheet.DoModal() != IDOK)
            return;
        restart = sheet.GetRestart();
    }
    int treeAfter = 1;
    prefs->ReadBool(RPref::TraceUseTree, treeAfter);
    if (treeAfter != treeBefore)
        NotifyTracesChanged();
    // The drawing shows what it draws from the settings at once.
    if (RDwgViewWnd* wnd = m_view->GetDwgWnd())
        wnd->Repaint();
    if (restart) {
        if (auto* app = dynamic_cast<CSorbelApp*>(m_app))
            app->SetRestart(true);
        PostCommand(RCmd::Exit);
    }
}

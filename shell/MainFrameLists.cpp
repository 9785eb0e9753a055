// The frame's grid dialogs of the open project's records: the drawing list, and the services
// the dialogs ask of the command manager.
#include "shell/MainFrame.h"

#include "panels/dialogs/DlgDwgLst.h"
#include "panels/dialogs/DwgLstHooks.h"
#include "shell/CmdMgr.h"
#include "shell/ListDlgHooks.h"
#include "shell/ShellIds.h"
#include "shell/ViewNotify.h"

namespace {

bool HasOpenProject()
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    return mgr && mgr->IsProjOpen() && !mgr->GetCurProjId().isEmpty();
}

void ShowDwgList(CMainFrame& frame)
{
    if (!CanLeaveDwgTool())
        return;
    {
        CRGuiDlgMgrDwg dialog;
        dialog.DoModal(CRGuiDlgMgrDwg::TemplateId, &frame);
    }
    // Drawings may have gone, moved or changed their flags.
    frame.PostCommand(RCmd::RefreshAll);
}

}  // namespace

void CMainFrame::AddListCmds()
{
    m_cmds.On(RCmd::DwgListWnd, [this](UINT) { ShowDwgList(*this); },
              [](RCmdUI& ui) { ui.Enable(ViewNoDlgOpen() && HasOpenProject()); });
}

void InstallListDlgHooks()
{
    RDwgLstHooks& dwgs = GetDwgLstHooks();
    dwgs.deleteDwg = [](const QString& docId) {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
        return mgr && mgr->DeleteDwg(docId, false) != 0;
    };
}

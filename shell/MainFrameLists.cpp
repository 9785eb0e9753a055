// The frame's grid dialogs: the drawing list of the open project and the project list, and the
// services the dialogs ask of the command manager.
#include "shell/MainFrame.h"

#include "panels/dialogs/DlgDwgLst.h"
#include "panels/dialogs/DwgLstHooks.h"
#include "panels/dialogs/DlgProjLst.h"
#include "panels/dialogs/DlgQCmp.h"
#include "panels/dialogs/ProjLstHooks.h"
#include "shell/CmdMgr.h"
#include "shell/ListDlgHooks.h"
#include "shell/ShellIds.h"
#include "shell/ViewNotify.h"

#include <QApplication>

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

void ShowProjList(CMainFrame& frame)
{
    if (!CanLeaveDwgTool())
        return;
    CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
    // The list shows the open project's last opening and change as of now.
    mgr->LeaveProject(false);
    {
        CRGuiDlgMgrProj dialog;
        dialog.DoModal(CRGuiDlgMgrProj::TemplateId, &frame);
    }
    mgr->RefreshProjList();
}

}  // namespace

void CMainFrame::AddListCmds()
{
    m_cmds.On(RCmd::ProjListWnd, [this](UINT) { ShowProjList(*this); }, [](RCmdUI& ui) { ui.Enable(ViewNoDlgOpen()); });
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
    dwgs.moveDwgs = MoveProjDwgs;
    GetProjLstHooks().moveProj = MoveProject;
    GetProjLstHooks().compareProjs = [](const QString& baseProjId, const QStringList& projIds) {
        CRGuiDlgMgrQCmp dialog(baseProjId, projIds);
        dialog.DoModal(CRGuiDlgMgrQCmp::TemplateId, QApplication::activeWindow());
    };
    GetProjLstHooks().projDeleted = [](const QString& projId) {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
        if (!mgr)
            return;
        if (mgr->GetCurProjId() == projId)
            mgr->CloseProjectAndDwg(true);
        else
            mgr->RefreshProjList();
    };
}

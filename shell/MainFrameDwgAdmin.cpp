// The frame's commands of drawing upkeep: the rename window of drawings and pages (F2), the
// drawing dimensions, the purge of unused drawings and the move of the project's folder.
#include "shell/MainFrame.h"

#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvProj.h"
#include "stores/SbvProjDBMgr.h"
#include "projects/dialogs/DlgDocDim.h"
#include "projects/dialogs/DlgDwgPgRename.h"
#include "projects/dialogs/DlgProjMove.h"
#include "projects/dialogs/PShtDocPrg.h"
#include "shell/CmdMgr.h"
#include "shell/DwgHistory.h"
#include "shell/ListDlgHooks.h"
#include "shell/ShellHooks.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/ViewNotify.h"

#include <QPointer>

namespace {

CSorbelDwg* OpenDwg()
{
    const CSorbelDoc* doc = GetSorbelDoc();
    return doc ? doc->GetDwg() : nullptr;
}

// The project's lists and the panes follow a new name of a drawing or of one of its pages.
void OnDwgDescChanged(const QString& docId, int page, const QString& text)
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    if (!mgr)
        return;
    if (page < 0) {
        if (CSbvDwgTag* record = mgr->FindDwgById(docId))
            record->Desc = text;
        mgr->ClearTreeCaches(true, false);
        mgr->RefreshCurDwgText();
        NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
    } else {
        mgr->UpdatePageInfo();
        NotifyCtrlPanels(CSbvViewNotify::PageChanged);
    }
}

QPointer<CDlgDwgPgRename>& RenameWnd()
{
    static QPointer<CDlgDwgPgRename> wnd;
    return wnd;
}

void OpenRenameWnd(CMainFrame& frame)
{
    if (CDlgDwgPgRename* open = RenameWnd()) {
        open->raise();
        open->activateWindow();
        return;
    }
    CDlgDwgPgRename::RHost host;
    host.openDwg = [] { return OpenDwg(); };
    host.gotoNext = [] { return CSbvCmdMgr::Get()->StepToNextPage() != 0; };
    host.renamed = OnDwgDescChanged;
    host.setDlgOpen = [](bool open) {
        if (CSbvViewNotify* notify = CSbvViewNotify::GetHead())
            notify->SetDlgOpen(open, CSbvViewNotify::DlgRename);
    };
    auto* wnd = new CDlgDwgPgRename(std::move(host), &frame);
    RenameWnd() = wnd;
    wnd->LoadCurrent();
    wnd->show();
}

void PurgeUnusedDwgs(CMainFrame& frame)
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
    CSorbelDoc* doc = frame.GetActiveDocument();
    if (!mgr->IsProjOpen() || (doc && !doc->SaveModified()))
        return;
    CPShtDocPrg::RHost host;
    // A purged drawing that is open closes first; the lists follow with "Refresh all".
    host.dwgDeleting = [mgr](const QString& docId) {
        mgr->OnDwgTagChanged(docId);
        if (const CSorbelDwg* dwg = OpenDwg(); dwg && dwg->GetID() == docId)
            mgr->CloseCurDwg();
    };
    host.dwgDeleted = [doc](const QString& docId) {
        if (doc)
            doc->GetHistory().RemoveDwgEntries(docId);
        if (const auto& selector = GetShellHooks().selectorDwgDeleted)
            selector(docId);
    };
    host.refreshAll = [&frame] { frame.PostCommand(RCmd::RefreshAll); };
    CPShtDocPrg sheet(mgr->GetCurProjId(), mgr->GetDwgs(), std::move(host), &frame);
    sheet.exec();
}

// The open project closes while its files move, and opens again afterwards.
CDlgProjMove::RHost ProjMoveHost()
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
    CDlgProjMove::RHost host;
    host.curProjId = [mgr] { return mgr->GetCurProjId(); };
    host.suspend = [mgr](QString& docId, QString& view) { mgr->SuspendProject(docId, view); };
    host.resume = [mgr](const QString& docId, const QString& view, const QString& projId) {
        mgr->ResumeProject(docId, view, projId);
    };
    return host;
}

void MoveProjFolder(CMainFrame& frame)
{
    CSorbelDoc* doc = frame.GetActiveDocument();
    CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
    if (!doc || !doc->SaveModified() || !mgr->IsProjOpen())
        return;
    // The dialog works on a copy: the project closes while its files move.
    const CSbvProj proj = mgr->GetCurProj();
    CDlgProjMove dialog(ProjMoveHost(), &frame);
    dialog.RunMove(proj, nullptr);
}

}  // namespace

namespace {

bool RunProjMove(const QString& projId, const QStringList* docIds)
{
    CMainFrame* frame = GetMainFrame();
    CSorbelDoc* doc = frame ? frame->GetActiveDocument() : nullptr;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    CSbvProj proj;
    if ((doc && !doc->SaveModified()) || !db || !db->IsOpen() || !db->GetProj(projId, proj))
        return false;
    CDlgProjMove dialog(ProjMoveHost(), frame);
    return dialog.RunMove(proj, docIds);
}

}  // namespace

bool MoveProjDwgs(const QString& projId, const QStringList& docIds) { return RunProjMove(projId, &docIds); }

bool MoveProject(const QString& projId) { return RunProjMove(projId, nullptr); }

void CMainFrame::AddDwgAdminCmds()
{
    // A key press reaches the command whatever its state: the open window comes to the front.
    auto canRename = [] {
        const CSorbelDwg* dwg = OpenDwg();
        return dwg && !dwg->GetID().isEmpty();
    };
    m_cmds.On(RCmd::RenameDwg, [this, canRename](UINT) {
        if (RenameWnd() || (ViewNoDlgOpen() && canRename()))
            OpenRenameWnd(*this);
    }, [canRename](RCmdUI& ui) { ui.Enable(ViewNoDlgOpen() && canRename()); });
    m_cmds.On(RCmd::DwgDimensions, [this](UINT) {
        CDlgDocDim dialog(OpenDwg(), this);
        dialog.exec();
    }, [](RCmdUI& ui) {
        const CSbvViewNotify* notify = CSbvViewNotify::GetHead();
        ui.Enable(!notify || (notify->GetDlgMask() & ~0x18) == 0);
    });
    m_cmds.On(RCmd::PurgeDwgs, [this](UINT) { PurgeUnusedDwgs(*this); }, [](RCmdUI& ui) {
        const CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
        ui.Enable(ViewCanEdit() && mgr && mgr->IsProjOpen());
    });
    m_cmds.On(RCmd::MoveProjFolder, [this](UINT) { MoveProjFolder(*this); }, [](RCmdUI& ui) {
        const CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
        ui.Enable(ViewNoBlockingDlg() && mgr && mgr->IsProjOpen());
    });
}

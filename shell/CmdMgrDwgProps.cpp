// The command manager's commands on a drawing's identity: a new drawing of the project and the
// properties of the open drawing.
#include "shell/CmdMgr.h"

#include "shell/ShellIds.h"
#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/MsgBox.h"
#include "projects/dialogs/DlgDocDlt.h"
#include "projects/dialogs/DlgDocument.h"
#include "shell/DwgHistory.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"

namespace {

// Null both without a document and with a document that holds no drawing, so callers test one
// pointer for either case.
CSorbelDwg* OpenDwgOfDoc()
{
    const CSorbelDoc* doc = GetSorbelDoc();
    return doc ? doc->GetDwg() : nullptr;
}

// An empty text falls back to the general server message. NewDwg arrives here with one when the
// database is missing or closed, because AddDwg never ran to fill it.
void ShowDbError(const QString& error)
{
    RMessageBox(error.isEmpty() ? CSbvProjDBMgr::ServerNotResponding() : error, MB_OK | MB_ICONERROR);
}

}  // namespace

// Brings the list, the trees and the panes in line with a row just stored. If its project is open,
// only the list is read again; otherwise that project is opened, after the project list is
// refreshed when the dialog created it. The reload replaces records, so callers must find theirs
// again afterwards.
void CSbvCmdMgr::FollowStoredDwg(const QString& projId, const QString& docId, bool projListChanged)
{
    if (IsProjOpen() && projId == GetCurProjId()) {
        ReloadDwgList();
    } else {
        if (projListChanged)
            RefreshProjList();
        OpenProject(projId, true, false, true, true);
    }
    ClearTreeCaches(true, false);
    CSbvDwgTag* record = FindDwgById(docId);
    if (record && m_labelMgr)
        m_labelMgr->OnDwgChanged(*record);
    // A drawing stored for the first time is already open while the current record does not yet
    // point to its row. The ID of the open drawing decides, so storing another drawing does not
    // move the current record here.
    if (record && record != m_curDwg && OpenDwgOfDoc() && OpenDwgOfDoc()->GetID() == docId)
        SetCurDwgRec(record);
    RefreshPanes();
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
}

void CSbvCmdMgr::NewDwg()
{
    CSorbelDoc* doc = GetSorbelDoc();
    if (!doc || !CanLeaveDwgView())
        return;
    CSorbelDwg* open = OpenDwgOfDoc();
    // An empty ID means the open drawing has no row yet. Yes stores that drawing and ends the
    // command, No goes on to the dialog for a separate one, and Cancel does nothing.
    if (open && open->GetID().isEmpty()) {
        const int answer = RMessageBox(QStringLiteral("Do you want to create a new document for the drawing you're viewing?"),
                                       MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            if (open->GetMaySave())
                doc->OnSaveDocument(doc->GetPathName());
            else
                RMessageBox(QStringLiteral("The drawing must be purchased before it can be saved"),
                            MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    if (!doc->SaveModified())
        return;
    CDlgDocument dialog(GetMainFrame());
    dialog.LoadFromDwg(nullptr);
    dialog.SetProj(GetCurProjId());
    if (dialog.exec() != QDialog::Accepted)
        return;
    CSorbelDwg dwg(CSbvProjDBMgr::Get());
    dialog.StoreToDwg(dwg);
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    QString error;
    // The order matters: AddDwg is called only on a database that exists and is open.
    if (!db || !db->IsOpen() || !db->AddDwg(dwg, &error)) {
        ShowDbError(error);
        return;
    }
    const QString docId = dwg.GetID();
    FollowStoredDwg(dwg.GetProjID(), docId, dialog.WasProjCreated());
    if (CSbvDwgTag* record = FindDwgById(docId))
        doc->GetHistory().OpenAndAdd(*record);
}

void CSbvCmdMgr::EditDwgProps()
{
    CSorbelDoc* doc = GetSorbelDoc();
    CSorbelDwg* dwg = OpenDwgOfDoc();
    if (!doc || !dwg || !CanLeaveDwgView())
        return;
    CDlgDocument dialog(GetMainFrame());
    dialog.SetShowDelete(!dwg->GetID().isEmpty());
    dialog.LoadFromDwg(dwg);
    // Taken before the dialog runs, to recognise an OK that changed nothing and to name the
    // drawing in the delete confirmation.
    const QString oldDesc = dwg->GetVals().Desc;
    const QString oldType = dwg->GetVals().Type;
    const int result = dialog.exec();
    if (result == CDlgDocument::ResultDelete) {
        CDlgDocDlt confirm(oldDesc, GetMainFrame());
        if (confirm.exec() == QDialog::Accepted)
            DeleteCurDwg(confirm.GetDeleteFile());
        return;
    }
    // A drawing without a record is stored by the window's OK: the user named its project.
    if (result != QDialog::Accepted ||
        (!dwg->GetID().isEmpty() && dialog.GetDesc() == oldDesc && dialog.GetType() == oldType))
        return;
    dialog.StoreToDwg(*dwg);
    QString error;
    if (!doc->StoreDwg(error)) {
        ShowDbError(error);
        return;
    }
    FollowStoredDwg(dwg->GetProjID(), dwg->GetID(), dialog.WasProjCreated());
    // Read only now, because the call above may have replaced the record m_curDwg pointed to. The
    // ID check keeps the text from going to another drawing's record.
    if (CSbvDwgTag* record = m_curDwg; record && record->DocID == dwg->GetID()) {
        record->Desc = dwg->GetVals().Desc;
        RefreshCurDwgText();
    }
}

void CSbvCmdMgr::AddDwgPropCommands()
{
    // Also enabled without an open project when the open drawing has no row, since NewDwg can then
    // offer to store that drawing.
    m_rangeCmds.On(RCmd::NewDwg, [this](UINT) { NewDwg(); }, [this](RCmdUI& ui) {
        const CSorbelDwg* dwg = OpenDwgOfDoc();
        ui.Enable(ViewCanEdit() && (IsProjOpen() || (dwg && dwg->GetID().isEmpty())));
    });
    m_rangeCmds.On(RCmd::DwgProps, [this](UINT) { EditDwgProps(); }, [](RCmdUI& ui) {
        const CSorbelDwg* dwg = OpenDwgOfDoc();
        ui.Enable(ViewCanEdit() && dwg && dwg->GetMaySave());
    });
}

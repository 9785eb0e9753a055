// The project progress window.
#include "projects/dialogs/ProjProgDlg.h"

#include "stores/SbvProjDBMgr.h"

// Shows the project and the state of a backup in a progress window, adding fixed labels to both
// texts. CreateProjProgressDlg builds the window with its first texts and hands ownership to the
// caller.
CRProjProgDlg::CRProjProgDlg() : CRProgDlg(Idd, 0, QStringLiteral("Project Backup in Progress"), true) {}

// Callers pass the bare text: "Initializing..." for the status appears as "Status :
// Initializing...".
void CRProjProgDlg::SetItemText(int id, const QString& text)
{
    if (id == IdcProject)
        CRProgDlg::SetItemText(id, QStringLiteral("Project : ") + text);
    else if (id == IdcStatus)
        CRProgDlg::SetItemText(id, QStringLiteral("Status : ") + text);
    else
        CRProgDlg::SetItemText(id, text);
}

std::unique_ptr<CRProjProgDlg> CreateProjProgressDlg(const QString& projId)
{
    auto dlg = std::make_unique<CRProjProgDlg>();
    // Stays empty without a project ID or an open database, and the line then shows only its
    // label.
    QString desc;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!projId.isEmpty() && db && db->IsOpen())
        db->GetProjDesc(projId, desc);
    dlg->SetItemText(CRProjProgDlg::IdcProject, desc);
    dlg->SetItemText(CRProjProgDlg::IdcStatus, QStringLiteral("Initializing..."));
    // Sized last, so that the first texts count.
    dlg->adjustSize();
    return dlg;
}

// A project for a drawing viewed outside any project: the new-project wizard, the project's
// folder and row, and the drawing stored into it.
#include "shell/CmdMgr.h"

#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvProj.h"
#include "projects/dialogs/PShtPrjWz.h"
#include "shell/DwgHistory.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/SorbelDoc.h"
#include "shell/ViewNotify.h"

// Gives a drawing viewed outside any project a project of its own. SaveViewedDwgToNewProj builds a
// record from the drawing and passes it to MakeProjForDwg, which collects the project's data,
// creates its folder, adds the row and makes it the open project, so m_proj is ready when the
// drawing is stored. If a project is already open, MakeProjForDwg only sees that the folder
// exists. The manager's own state changes only after the row is added, so a cancel or failure
// before that leaves it as it was.
int CSbvCmdMgr::MakeProjForDwg(CSbvDwgTag& record)
{
    const CSbvDwgSource* source = record.GetSource();
    const bool isNew = GetCurProjId().isEmpty();
    CSbvProj proj = *m_proj;
    bool backup = false;
    if (isNew) {
        // Without a plan room nothing describes the new project but the drawing: the record
        // left by a closed project must not lend it its values.
        if (!source)
            proj.ResetTo(record.Desc, QString());
        CPShtPrjWz sheet(QStringLiteral("New Project"), GetMainFrame());
        sheet.LoadFromProj(proj, source);
        // Even when the wizard is skipped, its values are taken from the sheet below.
        if (!sheet.CanSkip() && sheet.exec() != QDialog::Accepted)
            return 0;
        sheet.StoreToProj(proj);
        backup = sheet.GetAutoBackup();
    }
    QString why;
    // The folder comes before the row, so no project is added whose folder cannot be made.
    const QString folder = proj.GetFolder(source ? source->GetSubFolder() : QString());
    if (!CreateFolderPath(folder, &why)) {
        RMessageBox(why + QStringLiteral(" (Project Folder)"), MB_OK | MB_ICONERROR, {}, GetMainFrame());
        return 0;
    }
    if (!isNew)
        return 1;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    QString error;
    if (!db->IsOpen() || !db->SetNewProjId(proj) || !db->AddProj(proj, &error)) {
        // An empty error means the add was never reached, because the database is closed or gave
        // no number.
        RMessageBox(error.isEmpty() ? CSbvProjDBMgr::ServerNotResponding() : error, MB_OK | MB_ICONERROR, {},
                    GetMainFrame());
        return 0;
    }
    CSbvProjAddlInfo info;
    info.Change(proj.ProjID, [&](CSbvProjAddlInfo& values) {
        values.Flag = backup ? 1 : 0;
        if (source)
            values.Text = source->GetName();
    });
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(RPref::LastProjID, proj.ProjID);
    AddRecent(proj.ProjID);
    *m_proj = proj;
    m_projOpen = 1;
    m_chgStamp.SetProject(proj.ProjID);
    if (const RShellHooks& hooks = GetShellHooks(); hooks.brkdnSetProject)
        hooks.brkdnSetProject(proj.ProjID);
    RefreshProjList();
    SetProjLabel(proj.Desc);
    OnProjectChanged(proj.ProjID);
    if (CSorbelDoc* doc = GetSorbelDoc())
        doc->GetHistory().SetProjId(proj.ProjID);
    return 1;
}

bool CSbvCmdMgr::IsDwgOutsideProj() const
{
    const CSorbelDoc* doc = GetSorbelDoc();
    const CSorbelDwg* dwg = doc ? doc->GetDwg() : nullptr;
    // A drawing without an ID is not enough: while a project is open this is false.
    return dwg && dwg->GetID().isEmpty() && GetCurProjId().isEmpty();
}

void CSbvCmdMgr::SaveViewedDwgToNewProj()
{
    CSorbelDoc* doc = GetSorbelDoc();
    CSorbelDwg* dwg = doc ? doc->GetDwg() : nullptr;
    if (!dwg || !IsDwgOutsideProj())
        return;
    if (!dwg->GetMaySave()) {
        RMessageBox(QStringLiteral("The drawing must be purchased before it can be saved"), MB_OK | MB_ICONINFORMATION,
                    {}, GetMainFrame());
        return;
    }
    CSbvDwgTag record;
    record.SetFromDwg(dwg->GetVals());
    // MakeProjForDwg describes the new project by this text, so a drawing without a description
    // lends its title.
    if (record.Desc.isEmpty())
        record.Desc = doc->GetTitle();
    if (!MakeProjForDwg(record))
        return;
    // MakeProjForDwg has put the new project into m_proj by now.
    doc->StoreIntoProj(*m_proj);
}

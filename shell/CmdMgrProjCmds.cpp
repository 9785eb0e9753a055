// The project commands of the command manager: new, edit and delete a project, refresh
// everything, the recent-projects menu, and following the project of an opened drawing.
#include "shell/CmdMgr.h"

#include "online/ftp/SbvFtpSite.h"

#include "data/DataLayer.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/GuidText.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "projects/dialogs/DlgProjDlt.h"
#include "projects/dialogs/DlgProject.h"
#include "search/mgr/PSrchMgr.h"
#include "model/projects/SbvProj.h"
#include "projects/widgets/DlgDocScan.h"
#include "shell/DwgHistory.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QMenu>

namespace {

// Whether the dialog ended with its "Scan for drawings" box shown and ticked.
bool ScanAsked(const CDlgProject& dialog)
{
    // A missing control, or one that is not a check box, gives null and counts as not asked.
    const auto* scan = qobject_cast<const QCheckBox*>(dialog.Control(3003));
    return scan && !scan->isHidden() && scan->isChecked();
}

// Removes the folder tree when no file is left in it; false when files remain.
bool RemoveEmptyFolderTree(const QString& folder)
{
    // Hidden and system files count as files left, so a folder holding only those is kept. Empty
    // subfolders do not count and go with the tree.
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    if (files.hasNext())
        return false;
    QDir(folder).removeRecursively();
    return true;
}

}  // namespace

// A drawing viewed outside any project is offered first: Yes saves it into a new project and ends
// here, Cancel ends with nothing made, and only No goes on to an empty project.
void CSbvCmdMgr::NewProject()
{
    if (!CanLeaveDwgView())
        return;
    if (IsDwgOutsideProj()) {
        const int answer = RMessageBox(QStringLiteral("Do you want to create a new project for the drawing you're viewing?"),
                                       MB_YESNOCANCEL | MB_ICONQUESTION, {}, GetMainFrame());
        if (answer == IDYES)
            SaveViewedDwgToNewProj();
        if (answer != IDNO)
            return;
    }
    NewProjectFor(QString(), QString(), nullptr, true);
}

// The arguments only fill in the dialog; what the user leaves in it is what gets stored. The
// result is 1 once the row is added, whether or not the project could then be opened.
int CSbvCmdMgr::NewProjectFor(const QString& desc, const QString& guid, const CSbvFtpSite* site, bool openDwg)
{
    CDlgProject dialog(GetMainFrame());
    dialog.SetProj(nullptr);
    // A GUID given by the caller is kept, so a later FTP link with the same GUID can lead
    // OpenFtpInfo back to this project.
    dialog.SetProjGuid(guid.isEmpty() ? NewGuidText() : guid);
    if (!desc.isEmpty())
        dialog.GetProj().Desc = desc;
    if (site) {
        RProjFtpSite given;
        site->WriteText(given.settings, true);
        given.address = site->Address;
        given.lastRefresh = site->LastRefresh;
        dialog.SetFtpSite(given);
    }
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    CSbvProj proj;
    proj = dialog.GetProj();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    QString error;
    // The number comes first, because both the RemoteID below and the data saved after the row are
    // built on the project's ID.
    const bool numbered = db->IsOpen() && db->SetNewProjId(proj);
    // A project set up with an FTP site takes its drawings from there.
    if (numbered && dialog.GetFtpSite())
        proj.RemoteID = QStringLiteral("FTP-") + proj.ProjID;
    if (!numbered || !db->AddProj(proj, &error)) {
        // With the database closed or no number given, AddProj never ran and error is empty, hence
        // the general text.
        RMessageBox(error.isEmpty() ? QStringLiteral("Unable to add the project") : error, MB_OK | MB_ICONERROR);
        return 0;
    }
    // Site settings, backup flag and extension defaults are stored under the project's ID, so they
    // wait until the row has been added.
    if (dialog.GetFtpSite())
        SaveFtpSite(proj.ProjID, *dialog.GetFtpSite());
    CSbvProjAddlInfo info;
    info.SetFlag(proj.ProjID, dialog.GetAutoBackup());
    // The extension defaults edited in the dialog wait for the project's ID.
    dialog.SaveExtProjDflts(proj.ProjID);
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(RPref::LastProjID, proj.ProjID);
    AddRecent(proj.ProjID);
    // The scan runs before the project is opened, so the drawings it adds are there when
    // OpenProject reads the list.
    if (ScanAsked(dialog))
        CDlgDocScan::ScanAndAdd(proj, GetMainFrame());
    RefreshProjList();
    OpenProject(proj.ProjID, true, openDwg, true, true);
    // A project made for an FTP site lists its drawings now unless it does so on opening.
    if (site && !proj.AutoRef)
        if (CMainFrame* frame = GetMainFrame())
            frame->PostCommand(RCmd::RefreshPlanroom);
    return 1;
}

// Edits a fresh copy of the row instead of m_proj. Accepting saves and reopens the project,
// EndMove saves and hands over to the move command, EndDelete closes and deletes it, and a plain
// cancel changes nothing.
void CSbvCmdMgr::EditProjectProps()
{
    if (!CanLeaveDwgView() || GetCurProjId().isEmpty())
        return;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    CSbvProj stored;
    std::unique_ptr<CRDataRec> row;
    if (!db->IsOpen() || !db->GetProj(GetCurProjId(), stored, &row))
        return;
    CDlgProject dialog(GetMainFrame());
    dialog.SetProj(&stored);
    // Kept as text, because reopening the project reloads the list and the current record may not
    // survive that.
    const QString curFile = m_curDwg ? m_curDwg->DocFile : QString();
    const int result = dialog.exec();
    // A reference into the dialog and not a copy, so the RemoteID filled in further down is part
    // of what rewrite saves.
    const CSbvProj& edited = dialog.GetProj();
    const auto rewrite = [&](bool withExtDefaults) -> bool {
        QString error;
        // The flag, defaults and site settings follow only when the row itself was updated, so a
        // failed save does not leave them changed alone.
        if (!db->UpdateProj(edited, row.get(), error, &stored)) {
            RMessageBox(error, MB_OK | MB_ICONERROR);
            return false;
        }
        CSbvProjAddlInfo info;
        info.SetFlag(edited.ProjID, dialog.GetAutoBackup());
        if (withExtDefaults)
            dialog.SaveExtProjDflts(edited.ProjID);
        if (dialog.GetFtpSite())
            SaveFtpSite(edited.ProjID, *dialog.GetFtpSite());
        return true;
    };
    // A project that gets an FTP site takes its drawings from there.
    if (result == QDialog::Accepted && dialog.GetFtpSite() && !dialog.GetFtpSite()->address.isEmpty() &&
        dialog.GetProj().RemoteID.isEmpty())
        dialog.GetProj().RemoteID = QStringLiteral("FTP-") + dialog.GetProj().ProjID;
    if (result == QDialog::Accepted) {
        if (!rewrite(true))
            return;
        RefreshProjList();
        // No drawing is opened here: the one on view stays, and the next line finds its record in
        // the reloaded list by file name.
        OpenProject(edited.ProjID, true, false, true, true);
        SetCurDwgRecByFile(curFile);
    } else if (result == CDlgProject::EndMove) {
        rewrite(false);
        // The command is posted, so the move starts after this method has returned and its dialog
        // is gone.
        if (CMainFrame* frame = GetMainFrame())
            frame->PostCommand(RCmd::MoveProjFolder);
    } else if (result == CDlgProject::EndDelete) {
        const CSbvProj proj = stored;
        // The project is closed before DeleteProject asks for confirmation, so declining there
        // leaves the project in place but closed. The list is refreshed once, after the deletion.
        CloseProjectAndDwg(false);
        DeleteProject(proj);
        RefreshProjList();
    }
}

int CSbvCmdMgr::DeleteProject(const CSbvProj& proj)
{
    CDlgProjDlt dialog(proj.Desc, GetMainFrame());
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    const bool withFiles = dialog.GetDeleteFiles();
    // The drawing files go before the row. If they cannot all be deleted the row is still removed,
    // but the project folder is then left alone.
    const bool filesDeleted = withFiles && db->DeleteProjDwgFiles(proj);
    QString error;
    if (!db->DeleteProj(proj.ProjID, error)) {
        RMessageBox(error, MB_OK | MB_ICONERROR);
        return 0;
    }
    // Only the list in memory changes here. The stored one catches up at the next AddRecent, and
    // LoadRecent skips an ID whose project is gone.
    m_recent.removeAll(proj.ProjID);
    // The folder is removed only when no file at all is left in its tree; otherwise it stays as it
    // is and the user is told.
    if (filesDeleted && !proj.Folder.isEmpty() && QDir(proj.Folder).exists() && !RemoveEmptyFolderTree(proj.Folder))
        RMessageBox(QStringLiteral("All drawing files have been deleted but the project folder contains other "
                                   "files and will NOT be deleted"),
                    MB_OK);
    return 1;
}

void CSbvCmdMgr::CloseProjectAndDwg(bool refreshList)
{
    CloseProject();
    CloseCurDwg();
    if (refreshList)
        RefreshProjList();
}

void CSbvCmdMgr::RefreshAll()
{
    CSorbelDoc* doc = GetSorbelDoc();
    if (doc && !doc->SaveModified())
        return;
    // Project, drawing and view are noted as text, because the records and the open drawing they
    // come from are released before they are needed again.
    const QString projId = GetCurProjId();
    const QString docId = m_curDwg ? m_curDwg->DocID : QString();
    const QString view = doc && doc->GetDwg() ? doc->GetView().GetViewText(true) : QString();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (db->IsOpen())
        db->ReloadItemBrkdns();
    RefreshProjList();
    ClearTreeCaches(true, true);
    CloseCurDwg();
    if (doc)
        doc->GetHistory().ClearHistory();
    if (db->IsOpen() && !projId.isEmpty())
        db->RecalcItemTreeIfFlagged(projId);
    const RShellHooks& hooks = GetShellHooks();
    if (hooks.brkdnSetProject)
        hooks.brkdnSetProject(projId);
    // The project opens without its last drawing, since the drawing that was on view is brought
    // back through the history instead.
    if (!projId.isEmpty() && OpenProject(projId, true, false, true, false)) {
        // The old view is applied only when the same drawing opened again; on another drawing it
        // would have no meaning.
        if (doc && !docId.isEmpty() && doc->GetHistory().GoToDwg(docId, QString(), QString(), false) && !view.isEmpty())
            doc->GetView().SetViewText(view);
        if (CPSrchMgr* psrch = CPSrchMgr::Get(false))
            psrch->Refresh();
    } else {
        // Either no project was open or it can no longer be read, so both the project and the
        // drawing end up closed.
        CloseProject();
        CloseCurDwg();
    }
    QApplication::restoreOverrideCursor();
    NotifyCtrlPanels(CSbvViewNotify::AllReloaded);
    // The keys belong to the drawing again, wherever the focus was when the command was given.
    if (doc)
        doc->GetView().FocusDwg();
}

// Brings the project into line with a drawing that has just been opened. The switch is done here
// and not through OpenProject, which would ask to save the document and could open another
// drawing.
void CSbvCmdMgr::OnDwgOpened(const CSbvDwgTag* record)
{
    // The record may be an element of the list that a project switch frees.
    const QString docId = record ? record->DocID : QString();
    const QString file = record ? record->DocFile : QString();
    const QString projId = record ? record->ProjID : QString();
    CSbvDwgTag* found = nullptr;
    if (record) {
        m_dwgShown = 1;
        if (!projId.isEmpty() && projId != GetCurProjId()) {
            if (!GetCurProjId().isEmpty())
                LeaveProject(true);
            auto read = std::make_unique<CSbvProj>();
            CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
            if (db->IsOpen() && db->GetProj(projId, *read)) {
                m_proj = std::move(read);
                m_projOpen = 1;
                m_chgStamp.SetProject(projId);
                if (const RShellHooks& hooks = GetShellHooks(); hooks.brkdnSetProject)
                    hooks.brkdnSetProject(projId);
                ReloadDwgList();
                OnProjectChanged(projId);
            } else {
                // The drawing stays open without a project, and the label set below comes out
                // empty.
                m_projOpen = 0;
            }
        }
        // Looked up after the possible reload, when the list holds the drawing's own project. A
        // drawing without an ID can only be found by its file.
        found = docId.isEmpty() ? FindDwgByFile(file) : FindDwgById(docId);
    } else {
        m_dwgShown = 0;
    }
    RefreshProjList();
    // The name appears only when the drawing belongs to the open project; for a drawing outside it
    // the label is empty even while a project is open.
    SetProjLabel(IsProjOpen() && !projId.isEmpty() && projId == GetCurProjId() ? m_proj->Desc : QString());
    if (found) {
        SetCurDwgRec(found);
    } else {
        // A drawing outside the project is shown alone.
        if (record && projId.isEmpty())
            FreeDwgs();
        ClearCurDwgRec();
    }
}

QString CSbvCmdMgr::GetRecentDesc(int n)
{
    const QStringList& recent = GetRecent();
    QString desc;
    // A position outside the list gives an empty text, so callers need no range check of their
    // own.
    if (n >= 0 && n < recent.size())
        CSbvProjDBMgr::Get()->GetProjDesc(recent[n], desc);
    return desc;
}

bool CSbvCmdMgr::IsRecentCurrent(int n)
{
    const QStringList& recent = GetRecent();
    return n >= 0 && n < recent.size() && !GetCurProjId().isEmpty() && recent[n] == GetCurProjId();
}

bool CSbvCmdMgr::FillRecentMenu(QMenu& popup)
{
    const QList<QAction*> items = popup.actions();
    // The menu is recognised by the command its first item carries; other menus are left as they
    // are.
    if (items.isEmpty() || items.constFirst()->data().toUInt() != RCmd::RecentFirst)
        return false;
    CMainFrame* frame = GetMainFrame();
    const int count = GetRecentCount();
    if (!frame || count == 0)
        return false;
    // Cleared only now that there are entries to put in, so with no recent project the menu keeps
    // its original item.
    popup.clear();
    for (int n = 0; n < count; ++n) {
        // The command number carries the position: the third entry, n = 2, gets RecentFirst + 2.
        QAction* action = frame->CommandAction(RCmd::RecentFirst + UINT(n), GetRecentDesc(n));
        action->setText(GetRecentDesc(n));
        popup.addAction(action);
    }
    return true;
}

void CSbvCmdMgr::OnRecentProj(int n)
{
    const QStringList& recent = GetRecent();
    if (n < 0 || n >= recent.size())
        return;
    // This must be a copy: OpenProject calls AddRecent, which reorders the very list that recent
    // refers to.
    const QString projId = recent[n];
    OpenProject(projId, true, true, true, true);
}

void CSbvCmdMgr::AddProjCommands()
{
    // Each entry pairs a handler with the test that enables it. Project properties need an open
    // project as well as no open dialog, while the other two commands need only the latter.
    m_rangeCmds.On(
        RCmd::ProjProps, [this](UINT) { EditProjectProps(); },
        [this](RCmdUI& ui) { ui.Enable(ViewNoDlgOpen() && IsProjOpen() && !GetCurProjId().isEmpty()); });
    m_rangeCmds.On(RCmd::NewProject, [this](UINT) { NewProject(); }, [](RCmdUI& ui) { ui.Enable(ViewNoDlgOpen()); });
    m_rangeCmds.On(RCmd::RefreshAll, [this](UINT) { RefreshAll(); }, [](RCmdUI& ui) { ui.Enable(ViewNoDlgOpen()); });
}

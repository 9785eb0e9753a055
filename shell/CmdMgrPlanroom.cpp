// Plan-room download links, the drawing list of a project's FTP site, and the drawings the
// download queue fetches for the open project.
#include "shell/CmdMgr.h"

#include "foundation/LogSet.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/TextFile.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "online/dnld/DnldDoc.h"
#include "online/box/BoxLink.h"
#include "online/dnld/DnldReq.h"
#include "online/dnld/PWell.h"
#include "online/ftp/DnldDocFtp.h"
#include "online/ftp/FtpSiteOps.h"
#include "online/ftpdlg/DlgFtpSite.h"
#include "online/ftpdlg/DlgFtpUpd.h"
#include "projects/dialogs/DlgProject.h"
#include "shell/LinkFileHooks.h"
#include "shell/ViewNotify.h"
#include "shell/MainFrame.h"
#include "stores/SbvProjDBMgr.h"

#include <QDateTime>

#include <map>

// Turns download link files and FTP site settings into drawing records of the open project.
// OpenDnldLink sorts a link by its content: FTP site text goes through OpenFtpInfoText to
// OpenFtpInfo, which finds or makes the site's project, while listed documents become records in
// m_dwgs with a download source attached. A record with such a source and an empty DocFile is
// still to be fetched: ListDwgsToDownload hands out copies of those sources, and DnldDwgRegistered
// swaps the record for its database row. RefreshFromFtp compares the site's listing with both
// m_dwgs and the database.
bool CSbvCmdMgr::OpenFtpInfoText(const QString& path, const QString& hex, QString& error)
{
    RFtpInfo info;
    if (!ReadFtpInfoScrambled(hex, info)) {
        error = QStringLiteral("Invalid data in \"%1\":\n    %2").arg(path, hex.left(200));
        return false;
    }
    OpenFtpInfo(info);
    return true;
}

// The special kinds of link are tried first and return before any drawing record is made. A link
// that reads well but lists no documents still counts as success.
bool CSbvCmdMgr::OpenDnldLink(const QString& path, QString& error)
{
    // FTP information: the project of the site is updated or made.
    if (path.endsWith(QLatin1String(".vnxftp"), Qt::CaseInsensitive)) {
        QString text;
        if (!ReadTextFile(path, text)) {
            error = QStringLiteral("Unable to read file \"%1\"").arg(path);
            return false;
        }
        const QString hex = LinkFilePayload(text, QStringLiteral("VNXFTP"));
        if (hex.isEmpty()) {
            error = QStringLiteral("Invalid data in \"%1\":\n    %2").arg(path, text);
            return false;
        }
        return OpenFtpInfoText(path, hex, error);
    }
    CSbvDnldReq request;
    if (!request.ReadLinkFile(path, error))
        return false;
    // A Box link names one file: its folder's files come from Box.
    if (request.HasBoxLink)
        BoxReadLink(request);
    // A plan-well start document is read and has no further use.
    if (request.HasPlanWellData()) {
        request.TakePlanWellData();
        return true;
    }
    if (!request.FtpInfoText.isEmpty())
        return OpenFtpInfoText(path, request.FtpInfoText, error);
    // The documents are owned here from now on, and each is moved into its record below.
    std::vector<std::unique_ptr<CSbvDnldDoc>> docs = request.TakeDocs();
    if (docs.empty())
        return true;
    QString projName;
    docs.front()->GetProjectName(projName);
    // The first document's remote project speaks for the whole link. The project ID is read only
    // after the selection, so new records carry the project in force by then.
    const bool found = SelectProjForRemoteId(docs.front()->RemoteProjectID, projName, nullptr) != 0;
    const QString projId = GetCurProjId();
    CSbvDwgTag* toOpen = nullptr;
    bool marked = false;
    for (std::unique_ptr<CSbvDnldDoc>& doc : docs) {
        CSbvDwgTag* record = nullptr;
        // An empty remote file ID is never matched, or a document without one would take over a
        // record that has no remote URL. The first match wins.
        for (const auto& listed : m_dwgs)
            if (found && !record && !doc->RemoteFileID.isEmpty() && listed->RemoteURL == doc->RemoteFileID)
                record = listed.get();
        if (!record) {
            auto added = std::make_unique<CSbvDwgTag>();
            added->ProjID = projId;
            SetDwgTagFromDnld(*added, *doc);
            // The list holds its records through smart pointers, so this pointer stays valid after
            // the move and later insertions.
            record = added.get();
            InsertDwgTagSorted(m_dwgs, std::move(added));
        }
        // Read now, because the document is gone from here once it becomes the record's source.
        const bool preselected = doc->Preselected != 0;
        doc->DrawingID = record->DocID;
        record->SetSource(std::move(doc));
        // The last preselected document wins, and without one the first stays. With A, B and C
        // where only B is preselected, toOpen goes from A to B and stays there, and marked ends
        // true.
        if (preselected || !toOpen)
            toOpen = record;
        marked = marked || preselected;
    }
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
    // An offered RFI is imported; otherwise the drawing the plan room marked opens (fetched
    // first), or for a project still to be made the first one; else the list waits for the
    // download queue.
    if (const CSbvDnldRfi* rfi = request.FindImportRfi())
        ImportRfiFromLink(rfi->ID, found);
    else if (toOpen && (marked || !found))
        OpenDwgRecord(*toOpen);
    return true;
}

// With docs null this only counts, so the number can be asked for without copying anything.
int CSbvCmdMgr::ListDwgsToDownload(std::vector<std::unique_ptr<CSbvDnldDoc>>* docs) const
{
    if (!IsProjOpen())
        return 0;
    int count = 0;
    for (const auto& record : m_dwgs) {
        // The cast gives null for a missing source and for one of another type, so both are passed
        // over.
        const auto* source = dynamic_cast<const CSbvDnldDoc*>(record->GetSource());
        if (!source || !record->DocFile.isEmpty())
            continue;
        ++count;
        if (!docs)
            continue;
        // The list keeps the original source; the caller owns a clone that stays usable when the
        // record is replaced or freed.
        std::unique_ptr<CSbvDnldDoc> copy = source->Clone();
        copy->DrawingID = record->DocID;
        copy->LocalFolder = m_proj->GetFolder(source->GetSubFolder());
        docs->push_back(std::move(copy));
    }
    return count;
}

// The record passed in serves as a key: its DocID finds the database row and its RemoteURL the
// entry to replace. A drawing of a project that is not open changes nothing here.
void CSbvCmdMgr::DnldDwgRegistered(const CSbvDwgTag& record)
{
    if (!IsProjOpen() || record.ProjID != GetCurProjId())
        return;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    auto stored = std::make_unique<CSbvDwgTag>();
    if (!db || !db->LoadDwgTag(record.DocID, *stored))
        stored.reset();
    // The record without a file gives way to the stored one, in the folders too.
    for (auto it = m_dwgs.begin(); it != m_dwgs.end(); ++it) {
        // The current drawing is left alone, because m_curDwg would point at a freed record after
        // the erase.
        if ((*it)->DocFile.isEmpty() && (*it)->RemoteURL == record.RemoteURL && it->get() != m_curDwg) {
            if (m_labelMgr) {
                // The folders are redirected before the erase destroys the old record. The new one
                // keeps its address when it moves into the list below.
                const CSbvDwgTag* gone = it->get();
                m_labelMgr->ReplaceDwgs([&](CSbvDwgTag* dwg) { return dwg == gone ? stored.get() : dwg; });
            }
            m_dwgs.erase(it);
            break;
        }
    }
    if (stored)
        InsertDwgTagSorted(m_dwgs, std::move(stored));
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
}

bool CSbvCmdMgr::SaveFtpSite(const QString& projId, const RProjFtpSite& site)
{
    CSbvFtpSite settings;
    settings.ReadText(site.settings);
    // Without a settings text only the plain address is known. The refresh time comes from its own
    // field in both cases and replaces one read from the text.
    if (site.settings.isEmpty())
        settings.Address = site.address;
    settings.LastRefresh = site.lastRefresh;
    return ::SaveFtpSite(settings, projId);
}

// Returns 1 only after the listing was compared with the records. No project, no site, a failed or
// empty listing and a closed database all give 0. Without force, the project's AutoRef decides
// whether the site is asked.
int CSbvCmdMgr::RefreshFromFtp(bool force, bool openFirst)
{
    if (!IsProjOpen())
        return 0;
    const QString projId = GetCurProjId();
    CSbvFtpSite site;
    if (!LoadFtpSite(projId, site))
        return 0;
    if (!force && !m_proj->AutoRef)
        return 0;
    // Taken before the listing starts, so a file that arrives while it runs is not older than the
    // stored time and is looked at again next time.
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    // Kept aside because site.LastRefresh is overwritten before the files are compared with it.
    const std::int64_t lastRefresh = site.LastRefresh;
    CRLogSet log;
    std::vector<RFtpListedFile> files;
    if (!ListFtpDrawingsShown(site, files, log, false, GetMainFrame())) {
        QString last;
        for (const CRLog& line : log.Lines())
            if (line.kind == CRLogSet::Error)
                last = line.text;
        if (last != QLatin1String("Canceled by User"))
            RMessageBox(QStringLiteral("Unable to list the drawings of the FTP site:\n    %1").arg(last),
                        MB_OK | MB_ICONERROR);
        return 0;
    }
    // Stopping here keeps the old refresh time, and keeps an empty listing from being read as
    // every drawing having left the site.
    if (files.empty())
        return 0;
    site.LastRefresh = now;
    SaveFtpLastRefresh(site, projId);

    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    if (!db || !db->IsOpen())
        return 0;
    // Only the drawings that came from the site are matched with it.
    std::map<QString, CSbvDwgTag*> onSite;
    for (const auto& record : m_dwgs)
        if (!record->RemoteURL.isEmpty() && record->Source == QLatin1String("Ftp"))
            onSite[record->RemoteURL] = record.get();
    QString error;
    for (std::unique_ptr<CSbvDnldDoc>& doc : MakeFtpDocs(site, files)) {
        CSbvDwgTag* record = nullptr;
        if (auto it = onSite.find(doc->RemoteFileID); it != onSite.end()) {
            record = it->second;
            // Taken out even if the file is skipped as old below, so what remains after the loop
            // is what the site no longer lists.
            onSite.erase(it);
        }
        // Older than the last refresh: already known, unless its record lost its source.
        if (doc->Time < lastRefresh && !(record && !record->GetSource() && record->DocFile.isEmpty()))
            continue;
        // With a last refresh of 1000, a file of time 1000 gets here and one of 999 does not,
        // unless its record has neither source nor file.
        if (record) {
            doc->DrawingID = record->DocID;
            record->SetSource(std::move(doc));
            db->UpdateDwgTag(*record, &record->ProjRelPath, error);
            continue;
        }
        auto added = std::make_unique<CSbvDwgTag>();
        added->ProjID = projId;
        SetDwgTagFromDnld(*added, *doc);
        // The row is added before the record joins the list, so a failed add leaves no entry on
        // show that the database lacks.
        if (!db->AddDwgTag(*added, nullptr, &error))
            continue;
        doc->DrawingID = added->DocID;
        added->SetSource(std::move(doc));
        InsertDwgTagSorted(m_dwgs, std::move(added));
    }
    // Gone from the site: a drawing with its file is marked, one without is dropped.
    for (const auto& [remoteId, record] : onSite) {
        // The current drawing is only marked even when it has no file, since m_curDwg still points
        // at its record.
        if (!record->DocFile.isEmpty() || record == m_curDwg) {
            record->RemDelete = 1;
            db->UpdateDwgTag(*record, &record->ProjRelPath, error);
            continue;
        }
        const QString docId = record->DocID;
        // The row goes first: if that fails, the record stays listed as well.
        if (!db->DeleteDwg(docId, error, true))
            continue;
        for (auto it = m_dwgs.begin(); it != m_dwgs.end(); ++it) {
            if (it->get() == record) {
                m_dwgs.erase(it);
                break;
            }
        }
    }
    // A drawing still on the site only has nothing to show until it is fetched.
    if (!m_curDwg && openFirst) {
        for (const auto& record : m_dwgs) {
            if (!record->DocFile.isEmpty()) {
                OpenDwgRecord(*record);
                break;
            }
        }
    }
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
    return 1;
}

// The GUID ties a site to its project. Without one, or when it is unknown or not of type "P", the
// new-project dialog opens with the site filled in; otherwise the user picks what to update.
void CSbvCmdMgr::OpenFtpInfo(const RFtpInfo& info)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    if (!db || !db->IsOpen())
        return;
    QString type, projId;
    if (info.Guid.isEmpty() || !db->FindGuid(info.Guid, &type, &projId) || type != QLatin1String("P")) {
        NewProjectFor(info.Desc, info.Guid, &info.Site, true);
        return;
    }
    const bool isOpen = IsProjOpen() && GetCurProjId() == projId;
    CDlgFtpUpd dialog(info.Desc, isOpen, GetMainFrame());
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (dialog.UpdateInfo()) {
        // The link's settings replace the stored ones, but the stored refresh time is carried
        // over, so the next refresh still passes over files already known.
        CSbvFtpSite site = info.Site;
        CSbvFtpSite stored;
        if (LoadFtpSite(projId, stored))
            site.LastRefresh = stored.LastRefresh;
        ::SaveFtpSite(site, projId);
        CSbvProj proj;
        QString error;
        // A RemoteID already set is kept. An empty one is built from the project ID, so project 42
        // gets FTP-42.
        if (db->GetProj(projId, proj) && proj.RemoteID.isEmpty()) {
            proj.RemoteID = QStringLiteral("FTP-") + projId;
            db->UpdateProj(proj, nullptr, error);
        }
    }
    if (!dialog.RefreshList())
        return;
    if (!isOpen && dialog.OpenProject() && !OpenProject(projId, true, false, true, true))
        return;
    // Tested again because the user may have chosen not to open the project, and RefreshFromFtp
    // works on whichever one is open.
    if (IsProjOpen() && GetCurProjId() == projId)
        RefreshFromFtp(true, true);
}

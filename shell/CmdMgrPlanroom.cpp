// Plan-room download links, the drawing list of a project's FTP site, and the drawings the
// download queue fetches for the open project.
#include "shell/CmdMgr.h"

#include "foundation/LogSet.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "online/dnld/DnldDoc.h"
#include "online/dnld/DnldReq.h"
#include "online/ftp/DnldDocFtp.h"
#include "online/ftp/FtpSiteOps.h"
#include "projects/dialogs/DlgProject.h"
#include "shell/LinkFileHooks.h"
#include "shell/ViewNotify.h"
#include "shell/MainFrame.h"
#include "stores/SbvProjDBMgr.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProgressDialog>

#include <algorithm>
#include <map>

bool CSbvCmdMgr::OpenDnldLink(const QString& path, QString& error)
{
    // FTP information links wait for the FTP sites' import.
    if (path.endsWith(QLatin1String(".vnxftp"), Qt::CaseInsensitive)) {
        TellLinkKindUnavailable(path, QStringLiteral("FTP information links (.vnxftp)"));
        return true;
    }
    CSbvDnldReq request;
    if (!request.ReadLinkFile(path, error))
        return false;
    std::vector<std::unique_ptr<CSbvDnldDoc>> docs = request.TakeDocs();
    if (docs.empty())
        return true;
    QString projName;
    docs.front()->GetProjectName(projName);
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    QString projId;
    if (!db || !db->IsOpen() || docs.front()->RemoteProjectID.isEmpty() ||
        !db->FindProjByRemoteId(docs.front()->RemoteProjectID, &projId, 0)) {
        error = QString::asprintf("Unable to find or create project \"%s\"", projName.toUtf8().constData());
        return false;
    }
    if (!(IsProjOpen() && GetCurProjId() == projId) && !OpenProject(projId, true, false, true, true))
        return false;
    for (std::unique_ptr<CSbvDnldDoc>& doc : docs) {
        CSbvDwgTag* record = FindDwgByRemoteId(doc->RemoteFileID);
        if (!record) {
            auto added = std::make_unique<CSbvDwgTag>();
            added->ProjID = projId;
            added->Desc = doc->Title;
            added->RemoteURL = doc->RemoteFileID;
            added->Source = doc->GetServiceName();
            added->DocType = doc->GetFileType();
            added->DrawingNum = doc->DrawingNum;
            record = added.get();
            InsertDwgTagSorted(m_dwgs, std::move(added));
        }
        doc->DrawingID = record->DocID;
        record->SetSource(std::move(doc));
    }
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
    return true;
}

int CSbvCmdMgr::ListDwgsToDownload(std::vector<std::unique_ptr<CSbvDnldDoc>>* docs) const
{
    if (!IsProjOpen())
        return 0;
    int count = 0;
    for (const auto& record : m_dwgs) {
        const auto* source = dynamic_cast<const CSbvDnldDoc*>(record->GetSource());
        if (!source || !record->DocFile.isEmpty())
            continue;
        ++count;
        if (!docs)
            continue;
        std::unique_ptr<CSbvDnldDoc> copy = source->Clone();
        copy->DrawingID = record->DocID;
        copy->LocalFolder = m_proj->GetFolder(source->GetSubFolder());
        docs->push_back(std::move(copy));
    }
    return count;
}

void CSbvCmdMgr::DnldDwgRegistered(const CSbvDwgTag& record)
{
    if (!IsProjOpen() || record.ProjID != GetCurProjId())
        return;
    // The record without a file gives way to the stored one.
    for (auto it = m_dwgs.begin(); it != m_dwgs.end(); ++it) {
        if ((*it)->DocFile.isEmpty() && (*it)->RemoteURL == record.RemoteURL && it->get() != m_curDwg) {
            m_dwgs.erase(it);
            break;
        }
    }
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Find()) {
        auto stored = std::make_unique<CSbvDwgTag>();
        if (db->LoadDwgTag(record.DocID, *stored))
            InsertDwgTagSorted(m_dwgs, std::move(stored));
    }
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
}

bool CSbvCmdMgr::SaveFtpSite(const QString& projId, const RProjFtpSite& site)
{
    CSbvFtpSite settings;
    settings.ReadText(site.settings);
    if (site.settings.isEmpty())
        settings.Address = site.address;
    settings.LastRefresh = site.lastRefresh;
    return ::SaveFtpSite(settings, projId);
}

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
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    const std::int64_t lastRefresh = site.LastRefresh;
    CRLogSet log;
    std::vector<RFtpListedFile> files;
    bool listed = false;
    {
        QProgressDialog progress(QStringLiteral("Connecting..."), QStringLiteral("Cancel"), 0, 100, GetMainFrame());
        progress.setWindowTitle(QStringLiteral("Downloading FTP File List"));
        progress.setMinimumDuration(500);
        listed = ListFtpDrawings(site, files, &log, false, [&](const RFtpListProgress& at) {
            progress.setValue(int((at.foldersDone * 100.0) / std::max(1, at.foldersKnown) + 0.5));
            progress.setLabelText(QStringLiteral("%1\n%2\n%3 Files Found, %4 Skipped")
                                      .arg(at.step, at.folder)
                                      .arg(at.filesFound)
                                      .arg(at.filesSkipped));
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
    }
    if (!listed) {
        QString last;
        for (const CRLog& line : log.Lines())
            if (line.kind == CRLogSet::Error)
                last = line.text;
        if (last != QLatin1String("Canceled by User"))
            RMessageBox(QStringLiteral("Unable to list the drawings of the FTP site:\n    %1").arg(last),
                        MB_OK | MB_ICONERROR);
        return 0;
    }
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
            onSite.erase(it);
        }
        // Older than the last refresh: already known, unless its record lost its source.
        if (doc->Time < lastRefresh && !(record && !record->GetSource() && record->DocFile.isEmpty()))
            continue;
        if (record) {
            doc->DrawingID = record->DocID;
            record->SetSource(std::move(doc));
            db->UpdateDwgTag(*record, &record->ProjRelPath, error);
            continue;
        }
        auto added = std::make_unique<CSbvDwgTag>();
        added->ProjID = projId;
        added->Desc = doc->Title;
        added->RemoteURL = doc->RemoteFileID;
        added->Source = doc->GetServiceName();
        added->DocType = doc->GetFileType();
        if (!db->AddDwgTag(*added, nullptr, &error))
            continue;
        doc->DrawingID = added->DocID;
        added->SetSource(std::move(doc));
        InsertDwgTagSorted(m_dwgs, std::move(added));
    }
    // Gone from the site: a drawing with its file is marked, one without is dropped.
    for (const auto& [remoteId, record] : onSite) {
        if (!record->DocFile.isEmpty() || record == m_curDwg) {
            record->RemDelete = 1;
            db->UpdateDwgTag(*record, &record->ProjRelPath, error);
            continue;
        }
        const QString docId = record->DocID;
        if (!db->DeleteDwg(docId, error, true))
            continue;
        for (auto it = m_dwgs.begin(); it != m_dwgs.end(); ++it) {
            if (it->get() == record) {
                m_dwgs.erase(it);
                break;
            }
        }
    }
    if (!m_curDwg && openFirst && !m_dwgs.empty())
        OpenDwgRecord(*m_dwgs.front());
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
    return 1;
}

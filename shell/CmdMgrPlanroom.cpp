// Plan-room download links and the drawings the download queue fetches for the open project.
#include "shell/CmdMgr.h"

#include "foundation/PathFns.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "online/dnld/DnldDoc.h"
#include "online/dnld/DnldReq.h"
#include "shell/LinkFileHooks.h"
#include "shell/ViewNotify.h"
#include "stores/SbvProjDBMgr.h"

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

// The download queue.
#include "online/dnlddlg/DnldMgr.h"

#include "foundation/DwgDesc.h"
#include "foundation/PathFns.h"
#include "model/projects/SbvDwgTag.h"
#include "online/dnld/DnldDoc.h"
#include "stores/SbvProjDBMgr.h"

CSbvDnldMgr::~CSbvDnldMgr() = default;

std::unique_ptr<CSbvDnldDoc> CSbvDnldMgr::TakeAt(int index)
{
    if (index < 0 || index >= Count())
        return nullptr;
    std::unique_ptr<CSbvDnldDoc> doc = std::move(m_docs[size_t(index)]);
    m_docs.erase(m_docs.begin() + index);
    return doc;
}

CSbvDnldDoc* CSbvDnldMgr::Find(const QString& remoteFileId, const QString& remoteProjId, int* index) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_docs[size_t(i)]->RemoteFileID == remoteFileId && m_docs[size_t(i)]->RemoteProjectID == remoteProjId) {
            if (index)
                *index = i;
            return m_docs[size_t(i)].get();
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

void CSbvDnldMgr::Move(int from, int to)
{
    if (from < 0 || from >= Count() || to < 0 || to > Count() || from == to)
        return;
    std::unique_ptr<CSbvDnldDoc> doc = std::move(m_docs[size_t(from)]);
    m_docs.erase(m_docs.begin() + from);
    if (to > from)
        --to;
    m_docs.insert(m_docs.begin() + to, std::move(doc));
}

int CSbvDnldMgr::CountPending() const
{
    int n = 0;
    for (const auto& doc : m_docs)
        n += doc->QueueStat == CSbvDnldDoc::StQueued || doc->QueueStat == CSbvDnldDoc::StReuse ||
             doc->QueueStat == CSbvDnldDoc::StInProgress;
    return n;
}

std::unique_ptr<CSbvDwgTag> CSbvDnldMgr::RegisterDownload(const CSbvDnldDoc& doc, QString& error)
{
    error.clear();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    QString projId, folder;
    if (!db || !db->IsOpen() || !db->FindProjByRemoteId(doc.RemoteProjectID, &projId, 0, &folder))
        return nullptr;
    auto record = std::make_unique<CSbvDwgTag>();
    const QString path = doc.GetLocalPath();
    SetDwgTagFromDnld(*record, doc);
    MakeDwgDescForFile(folder, path, record->Desc, record->ProjRelPath);
    record->DocFile = path;
    record->ProjID = projId;
    record->DocID = doc.DrawingID;
    const int written = record->DocID.isEmpty() ? db->AddDwgTag(*record, &record->ProjRelPath, &error)
                                                : db->UpdateDwgTag(*record, &record->ProjRelPath, error);
    if (!written)
        return nullptr;
    // The web site's texts a Sub-Hub link brought go with the stored drawing to the project.
    doc.SavePrefs(projId);
    return record;
}

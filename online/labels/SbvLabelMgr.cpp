// The folder synchroniser's shared work: loading, filing, counting, marking and storing.
#include "online/labels/SbvLabelMgr.h"

#include "online/labels/SbvLabelLink.h"
#include "online/labels/SbvLabelMgrMHC.h"
#include "online/labels/SbvLabelMgrPL.h"
#include "online/labels/SbvLabelMgrPntra.h"

#include "foundation/MsgBox.h"
#include "foundation/TreeNode.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "model/records/CompoundId.h"
#include "online/dnld/DnldDoc.h"
#include "stores/SbvProjDBMgr.h"

#include <QSet>

namespace {

// Builds a folder tree from the database or from a plan room's drawings, compares it with the
// drawing records and writes the result back. A synchronisation empties the state, maps the
// records by plan-room reference, files the drawings into folders and marks the records it did not
// meet; storing the tree is a separate step. The tree, the lookup map and the set of seen records
// hold plain pointers to records the caller owns, so a record has to leave all three before it is
// freed. Store failures gather in StoreErrors while the storing steps carry on.
bool IsSpecType(const QString& type) { return type.compare(QLatin1String("spec"), Qt::CaseInsensitive) == 0; }

}  // namespace

CSbvLabelMgr::CSbvLabelMgr(CSbvProjDBMgr* db) : m_db(db ? db : CSbvProjDBMgr::Get()) {}

// Defined here, where CSbvLabelLink is complete, because the unique_ptr in m_top needs the full
// type to delete the tree.
CSbvLabelMgr::~CSbvLabelMgr() = default;

// A single attempt: a wish for a new sign-in counts as a failure like any other.
bool CSbvLabelMgr::Download(const FetchFn& fetch, QString& error) { return fetch(error) == CSbvDnldDoc::DnldOk; }

// The records belong to the caller and stay; so do ProjID, StoreErrors and the project
// information.
void CSbvLabelMgr::Reset()
{
    CountChanged = CountDeleted = CountNew = CountUnchanged = 0;
    m_dwgMap.clear();
    m_seen.clear();
    m_top.reset();
}

CSbvLabelLink* CSbvLabelMgr::GetRootLink(bool create)
{
    if (!m_top && create)
        m_top = std::make_unique<CSbvLabelLink>();
    return m_top.get();
}

void CSbvLabelMgr::FillDwgMap(const CSbvDwgTagArray& dwgs, bool byRemoteUrl, bool reset)
{
    // Empties only the seen set; entries already in the map stay unless a key below replaces them.
    if (reset)
        m_seen.clear();
    for (const auto& dwg : dwgs) {
        const QString& key = byRemoteUrl ? dwg->RemoteURL : dwg->DocID;
        // Records without a key are left out, or they would share one entry. Of two records with
        // the same key the later one wins.
        if (!key.isEmpty())
            m_dwgMap[key] = dwg.get();
    }
}

// The map is keyed by DocID just for this load, since the database lists a folder's drawings by
// ID. It is cleared afterwards because AddDnldDoc looks up plan-room references in the same map.
// Folders are added to a tree that is already there, so Reset has to come first when it is to be
// replaced.
int CSbvLabelMgr::LoadFolders(const CSbvDwgTagArray& dwgs)
{
    CSbvLabelLink* top = GetRootLink(true);
    m_dwgMap.clear();
    FillDwgMap(dwgs, false, false);
    LoadLink(*top, ProjID, 0);
    m_dwgMap.clear();
    return 0;
}

void CSbvLabelMgr::LoadLink(CSbvLabelLink& link, const QString& contId, int depth)
{
    if (link.Label) {
        QStringList ids;
        m_db->ListDwgsOfLabel(link.Label->LabelID, ids);
        for (const QString& id : ids) {
            // IDs without a record in the caller's array are passed over.
            if (const auto it = m_dwgMap.find(id); it != m_dwgMap.end())
                link.InsertDwgSorted(it->second);
        }
    }
    // A label chain that loops ends at the cap.
    if (depth >= kMaxTreeDepth)
        return;
    CSbvLabelPtrArray children;
    m_db->ListChildLabels(contId, children);
    for (auto& label : children) {
        // Copied before the label is moved into the child; the recursion needs it as the container
        // ID.
        const QString id = label->LabelID;
        auto child = std::make_unique<CSbvLabelLink>(std::move(label));
        LoadLink(*child, id, depth + 1);
        link.AddChildSorted(std::move(child));
    }
}

void CSbvLabelMgr::SaveFolders()
{
    if (ProjID.isEmpty() || !m_top)
        return;
    CSbvLabelPtrArray labels;
    m_db->ListLabels(ProjID, labels);
    // SaveLink takes out each entry it matches, so what is left has no counterpart in the tree.
    // With A and B stored and B and C in the tree, B is updated, C is added and A is deleted.
    std::map<QString, std::unique_ptr<CSbvLabel>> stored;
    for (auto& label : labels)
        stored[label->RemoteID] = std::move(label);
    SaveLink(*m_top, ProjID, stored, 0);
    for (const auto& [remoteId, label] : stored) {
        QString error;
        if (!m_db->DeleteLabel(label->LabelID, false, error))
            StoreErrors.append(error);
    }
}

// Stores a parent before its children, because a new sub-folder's ContID is the parent's LabelID.
// The root has no label, so its children hang from the project ID.
void CSbvLabelMgr::SaveLink(CSbvLabelLink& link, const QString& parentId,
                            std::map<QString, std::unique_ptr<CSbvLabel>>& stored, int depth)
{
    QString childParent = parentId;
    if (link.Label) {
        CSbvLabel& label = *link.Label;
        QString error;
        if (const auto it = stored.find(label.RemoteID); it != stored.end()) {
            if (CSbvLabel::UpdateFrom(label, *it->second) && !m_db->UpdateLabel(*it->second, nullptr, error))
                StoreErrors.append(error);
            stored.erase(it);
        } else {
            label.ContID = parentId;
            if (!m_db->AddLabel(label, &error))
                StoreErrors.append(error);
        }
        SaveLinkDwgs(link);
        childParent = label.LabelID;
    }
    if (depth >= kMaxTreeDepth)
        return;
    for (const auto& child : link.Children)
        SaveLink(*child, childParent, stored, depth + 1);
}

// With drawings 1 and 2 linked and 2 and 3 in the tree, 2 is struck from the set, 3 gets a link
// and 1 remains for the removal loop.
void CSbvLabelMgr::SaveLinkDwgs(CSbvLabelLink& link)
{
    const QString labelId = link.Label->LabelID;
    // Drawings cannot be linked to a folder that has no ID.
    if (labelId.isEmpty())
        return;
    QString projPart;
    SplitCompoundId(labelId, &projPart, nullptr);
    QStringList linked;
    m_db->ListDwgsOfLabel(labelId, linked);
    QSet<QString> left(linked.begin(), linked.end());
    for (CSbvDwgTag* dwg : link.Dwgs) {
        if (!dwg->DocID.isEmpty()) {
            // remove returns true for a drawing that is already linked, which spares it a second
            // link.
            if (!left.remove(dwg->DocID) && !m_db->AddDwgLabelAsn(labelId, dwg->DocID))
                StoreErrors.append(QStringLiteral("Unable to file drawing \"%1\"").arg(dwg->Desc));
            continue;
        }
        dwg->ProjID = projPart;
        const QString noPath;
        QString error;
        // The order matters: the link needs the DocID the record has after AddDwgTag, and a
        // failure there skips the link. AddDwgLabelAsn gives no text of its own, hence the
        // fallback message.
        if (!m_db->AddDwgTag(*dwg, &noPath, &error) || !m_db->AddDwgLabelAsn(labelId, dwg->DocID))
            StoreErrors.append(error.isEmpty() ? QStringLiteral("Unable to file drawing \"%1\"").arg(dwg->Desc) : error);
    }
    for (const QString& id : left) {
        const std::unique_ptr<CSbvDwgTag> dwg = m_db->FetchDwgTag(id);
        QString error;
        // A drawing that was never downloaded has nothing of the user's: it goes.
        if (!dwg || !dwg->DocFile.isEmpty())
            m_db->DeleteDwgLabelAsn(labelId, id);
        else if (!m_db->DeleteDwg(id, error, true))
            StoreErrors.append(error);
    }
}

void CSbvLabelMgr::StoreNewDrawings(const CSbvProj& proj)
{
    if (proj.ProjID.isEmpty() || !m_top)
        return;
    StoreNewLink(*m_top, proj.ProjID, proj.ProjID, 0);
}

// Unlike SaveLink, this leaves folders that have an ID as they are and removes nothing; it only
// adds folders, records and links.
void CSbvLabelMgr::StoreNewLink(CSbvLabelLink& link, const QString& parentId, const QString& projId, int depth)
{
    QString childParent = parentId;
    bool isNew = false;
    if (link.Label) {
        CSbvLabel& label = *link.Label;
        QString error;
        if (label.LabelID.isEmpty()) {
            label.ContID = parentId;
            // Remembered because a folder added a moment ago has no links yet, which spares the
            // IsDwgInLabel query for its drawings.
            isNew = m_db->AddLabel(label, &error) != 0;
            if (!isNew)
                StoreErrors.append(error);
        }
        childParent = label.LabelID;
        for (CSbvDwgTag* dwg : link.Dwgs) {
            if (dwg->DocID.isEmpty()) {
                // Stored without a file: the record keeps the one it names.
                const QString file = dwg->DocFile;
                dwg->DocFile.clear();
                dwg->ProjID = projId;
                if (!m_db->AddDwgTag(*dwg, nullptr, &error) || !m_db->AddDwgLabelAsn(label.LabelID, dwg->DocID))
                    StoreErrors.append(error);
                // Put back after a failure as well, so the record in memory still names its file.
                dwg->DocFile = file;
            } else if ((isNew || !m_db->IsDwgInLabel(dwg->DocID, label.LabelID)) &&
                       !m_db->AddDwgLabelAsn(label.LabelID, dwg->DocID)) {
                StoreErrors.append(QStringLiteral("Unable to file drawing \"%1\"").arg(dwg->Desc));
            }
        }
    }
    if (depth >= kMaxTreeDepth)
        return;
    for (const auto& child : link.Children)
        StoreNewLink(*child, childParent, projId, depth + 1);
}

// A reference met twice, as for a drawing filed in two folders, finds the record made the first
// time, so one record hangs in both.
void CSbvLabelMgr::AddDnldDoc(CSbvLabelLink& link, std::unique_ptr<CSbvDnldDoc> doc, CSbvDwgTagArray& dwgs)
{
    CSbvDwgTag* record = nullptr;
    if (const auto it = m_dwgMap.find(doc->RemoteFileID); it != m_dwgMap.end()) {
        record = it->second;
        // Has to come before SetSource, which takes the document over.
        UpdateDwgFromDoc(*record, *doc);
        record->SetSource(std::move(doc));
    } else {
        auto added = std::make_unique<CSbvDwgTag>();
        added->ProjID = ProjID;
        added->Desc = doc->Title;
        added->RemoteURL = doc->RemoteFileID;
        added->Source = doc->GetServiceName();
        added->DrawingNum = doc->DrawingNum;
        added->PostDate = doc->GetPostDate();
        added->DocType = doc->GetFileType();
        added->IsSpec = IsSpecType(added->DocType) ? 1 : 0;
        added->SetSource(std::move(doc));
        record = added.get();
        // The record lives on the heap, so the pointers kept in the map, the set and the folder
        // stay valid when the array grows.
        dwgs.push_back(std::move(added));
        if (!record->RemoteURL.isEmpty())
            m_dwgMap[record->RemoteURL] = record;
        ++CountNew;
    }
    m_seen.insert(record);
    link.InsertDwgSorted(record);
}

void CSbvLabelMgr::UpdateDwgFromDoc(CSbvDwgTag& record, const CSbvDnldDoc& doc)
{
    if (record.DocID.isEmpty())
        return;
    const QString type = doc.GetFileType();
    bool save = false;
    if ((record.IsSpec != 0) != IsSpecType(type) || record.DocType.compare(type, Qt::CaseInsensitive) != 0) {
        record.DocType = type;
        record.IsSpec = IsSpecType(type) ? 1 : 0;
        save = true;
    }
    const std::int64_t posted = doc.GetPostDate();
    // Take PostDate 100, no newer date noted and a document posted at 200. With a file the record
    // gets NewPostDate 200 and counts as changed; without one PostDate becomes 200 and nothing is
    // counted. On the next run 200 matches either way, so the change is reported once.
    if (record.PostDate != posted && record.NewPostDate != posted) {
        // A drawing the user has keeps its post and learns of the new one.
        if (!record.DocFile.isEmpty()) {
            record.NewPostDate = posted;
            ++CountChanged;
        } else {
            record.PostDate = posted;
        }
        // Writes a type change made above as well, so the record is saved once.
        SaveDwg(record);
        return;
    }
    if (!record.DocFile.isEmpty())
        ++CountUnchanged;
    if (save)
        SaveDwg(record);
}

void CSbvLabelMgr::FillCurProj()
{
    if (CSbvProj* proj = CurProj ? CurProj() : nullptr) {
        proj->BidDate = BidDate;
        proj->Customer = Owner;
        proj->Desc = Title;
        proj->Location = Location;
    }
}

QString CSbvLabelMgr::FirstDwgOfFolder(const QString& folder) const
{
    const CSbvLabelLink* link = folder.isEmpty() || !m_top ? nullptr : m_top->FindLinkByName(folder);
    const CSbvDwgTag* first = link ? link->FirstDwg() : nullptr;
    return first ? first->RemoteURL : QString();
}

void CSbvLabelMgr::MarkRemoved(const CSbvDwgTagArray& dwgs)
{
    for (const auto& dwg : dwgs) {
        // Relies on m_seen being complete, so filing has to be finished. A mark already set is not
        // counted again.
        if (m_seen.count(dwg.get()) || dwg->RemDelete || dwg->RemoteURL.isEmpty())
            continue;
        dwg->RemDelete = 1;
        SaveDwg(*dwg);
        ++CountDeleted;
    }
}

void CSbvLabelMgr::SaveDwg(CSbvDwgTag& record)
{
    QString error;
    // A record without an ID has no row to update and is skipped without an error.
    if (!record.DocID.isEmpty() && !m_db->UpdateDwgTag(record, nullptr, error))
        StoreErrors.append(error);
}

QString CSbvLabelMgr::SummaryText() const
{
    QString text;
    if (CountNew)
        text += QString::asprintf("%4d New drawings were added to the planroom\n", CountNew);
    if (CountDeleted)
        text += QString::asprintf("%4d Drawings stored locally were DELETED from the planroom\n", CountDeleted);
    if (CountChanged)
        text += QString::asprintf("%4d Drawings stored locally were CHANGED in the planroom\n", CountChanged);
    // The unchanged count only accompanies deletions or changes: with 2 new and 5 unchanged the
    // text has just the line for the new ones, and with 5 unchanged alone it is empty and
    // ShowSummary stays silent.
    if (CountDeleted || CountChanged)
        text += QString::asprintf("%4d Drawings stored locally were unchanged in the planroom\n", CountUnchanged);
    return text;
}

void CSbvLabelMgr::ShowSummary() const
{
    const QString text = SummaryText();
    if (!text.isEmpty())
        RMessageBox(text, MB_OK | MB_ICONINFORMATION);
}

void CSbvLabelMgr::OnDwgRemoved(const CSbvDwgTag& record)
{
    ReplaceDwgs([&](CSbvDwgTag* dwg) { return dwg == &record ? nullptr : dwg; });
}

// The replacement is asked anew for each place that holds a record, so it must give the same
// answer for the same record throughout. A swapped record keeps its position; the folder is not
// sorted again.
void CSbvLabelMgr::ReplaceDwgs(const std::function<CSbvDwgTag*(CSbvDwgTag*)>& replacement)
{
    const std::function<void(CSbvLabelLink&, int)> swap = [&](CSbvLabelLink& link, int depth) {
        for (CSbvDwgTag*& dwg : link.Dwgs)
            dwg = replacement(dwg);
        std::erase(link.Dwgs, nullptr);
        if (depth < kMaxTreeDepth)
            for (const auto& child : link.Children)
                swap(*child, depth + 1);
    };
    if (m_top)
        swap(*m_top, 0);
    // Elements of a set cannot be altered in place, so a new set is built.
    std::set<CSbvDwgTag*> seen;
    for (CSbvDwgTag* dwg : m_seen)
        if (CSbvDwgTag* now = replacement(dwg))
            seen.insert(now);
    m_seen = std::move(seen);
    for (auto it = m_dwgMap.begin(); it != m_dwgMap.end();) {
        it->second = replacement(it->second);
        it = it->second ? std::next(it) : m_dwgMap.erase(it);
    }
}

CSbvDwgTag* CSbvLabelMgr::FindStartDwg() const
{
    return m_top && !StartDwg.isEmpty() ? m_top->FindDwgByRemoteUrl(StartDwg) : nullptr;
}

void CSbvLabelMgr::BuildTree(CRTreeNode& node, const std::function<int(const CSbvDwgTag&)>& icon) const
{
    node.Clear();
    node.name = GetRootName();
    node.userValue = 1;
    if (!m_top)
        return;
    for (const auto& child : m_top->Children) {
        node.children.push_back(std::make_unique<CRTreeNode>());
        child->FillTreeNode(*node.children.back(), icon);
    }
}

std::unique_ptr<CSbvLabelMgr> CreateLabelMgr(const QString& projId, CSbvProjDBMgr* db)
{
    CSbvProjDBMgr* store = db ? db : CSbvProjDBMgr::Get();
    if (!store || projId.isEmpty())
        return nullptr;
    std::unique_ptr<CSbvLabelMgr> mgr = CreateMhcLabelMgr(projId, *store);
    if (!mgr)
        mgr = CreatePlanLinkMgr(projId, *store);
    if (!mgr)
        mgr = CreatePntraLabelMgr(projId, *store);
    if (!mgr)
        return nullptr;
    // LoadProjPrefs reads the preferences of ProjID, so the ID has to be set first.
    mgr->ProjID = projId;
    mgr->LoadProjPrefs();
    return mgr;
}

// The work-breakdown manager: categories, the project's state, the change counter and the
// default values of the standards and of the project.
#include "model/records/BrkdnMgr.h"

#include "data/DBaseCtr.h"
#include "foundation/CNum.h"
#include "foundation/GuidText.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjSlot.h"
#include "foundation/PrefNames.h"
#include "foundation/ValueList.h"
#include "model/records/BrkdnStore.h"
#include "model/records/ProjPrefStore.h"
#include "model/records/StdsFmt.h"

#include <algorithm>

// The three project values of a set of categories: lock and use for all users, the last values
// for the current user.
struct RProjState {
    // The IDs stay a list rather than joined text so that SaveProjState can compare them with
    // m_base and MergeProjIds can look up single IDs.
    QStringList locks;
    QStringList used;
    // Already in stored form, with ID and value taking turns, because this text is written whole
    // and never merged.
    QString mru;
};

namespace {

// Get and DestroyBrkdnMgr share this one pointer; null means there is no manager now, and the next
// Get builds one.
std::unique_ptr<CSbvBrkdnMgr>& Instance()
{
    static std::unique_ptr<CSbvBrkdnMgr> mgr;
    return mgr;
}

// The project's defaults and the standards' categories, installed by the stores above.
struct RBrkdnServices {
    RObjSlot<CSbvBrkdnProjDflts> projDflts{"RBrkdnServices.projDflts"};
    RObjSlot<RBrkdnStore> stdsStore{"RBrkdnServices.stdsStore"};
};

RBrkdnServices& Services() { return RSlotTableOf<RBrkdnServices>::Get(); }
CSbvBrkdnProjDflts* ProjDflts() { return Services().projDflts.Get(); }
RBrkdnStore* StdsStore() { return Services().stdsStore.Get(); }

RProjPrefStore* ProjDb() { return GetProjPrefStore(); }

// The caller passes in the loop over its categories, so the manager's own list and the map of an
// import give the same lists. The ID comes as a separate argument because an imported category may
// have none of its own.
template <class Each>
RProjState BuildProjState(const Each& each)
{
    RProjState state;
    each([&](const QString& id, const CSbvBrkdnCat& cat) {
        if (cat.ProjLock)
            state.locks.append(id);
        if (cat.ProjUsed)
            state.used.append(id);
        // Behind its ID an empty value still takes its place in the list.
        AppendCommaStr(state.mru, id);
        AppendCommaStr(state.mru, cat.MRU);
    });
    return state;
}

QString IdListText(const QStringList& ids)
{
    QString list;
    for (const QString& id : ids)
        AppendCommaStr(list, id);
    return list;
}

// ReadCommaStr moves pos past the entry it read, which is what ends the loop; an empty text gives
// an empty list.
QStringList ReadIdList(const QString& list)
{
    QStringList ids;
    for (qsizetype pos = 0; pos < list.size();)
        ids.append(ReadCommaStr(list, pos));
    return ids;
}

// A project-wide list that other users may have changed since it was read: this user's
// additions and removals since then go into the list as it now stands, so that both users'
// changes are kept.
void MergeProjIds(RProjPrefStore& db, const QString& projId, const QString& key, const QStringList& base,
                  const QStringList& now)
{
    // The merge runs inside the change callback, on the value as stored at that moment and not on
    // the one read in SetProject. With base 1,2 and now 2,3, a stored 1,2,4 loses 1 and gains 3,
    // giving 2,4,3: the other user's 4 stays.
    ChangeProjPref(db, projId, key, false, [&](QString& value, bool found) {
        // With no stored list there is nothing to merge into, so this user's state goes in whole.
        if (!found) {
            value = IdListText(now);
            return;
        }
        QStringList ids = ReadIdList(value);
        for (const QString& id : base) {
            if (!now.contains(id))
                ids.removeAll(id);
        }
        for (const QString& id : now) {
            // The second test keeps an ID single when another user has added the same one
            // meanwhile.
            if (!base.contains(id) && !ids.contains(id))
                ids.append(id);
        }
        value = IdListText(ids);
    });
}

int ChgCntOf(const QString& text) { return RAtoL(text.toLatin1().constData()); }

}  // namespace

CSbvBrkdnProjDflts::~CSbvBrkdnProjDflts() = default;

void CSbvBrkdnMgr::SetProjDflts(CSbvBrkdnProjDflts* dflts) { Services().projDflts.Set(dflts); }
CSbvBrkdnProjDflts* CSbvBrkdnMgr::GetProjDflts() { return ProjDflts(); }

RBrkdnStore::~RBrkdnStore() = default;

void CSbvBrkdnMgr::SetStdsStore(RBrkdnStore* store) { Services().stdsStore.Set(store); }
RBrkdnStore* CSbvBrkdnMgr::GetStdsStore() { return StdsStore(); }

CSbvBrkdnMgr& CSbvBrkdnMgr::Get()
{
    std::unique_ptr<CSbvBrkdnMgr>& mgr = Instance();
    if (!mgr) {
        // The constructor is private, so std::make_unique cannot be used here. The pointer is set
        // before the categories load.
        mgr.reset(new CSbvBrkdnMgr);
        mgr->LoadCats();
    }
    return *mgr;
}

// The destructor saves the project state, so the project preference store must still be set at
// this point; without it SaveProjState writes nothing.
void DestroyBrkdnMgr() { Instance().reset(); }

CSbvBrkdnMgr::~CSbvBrkdnMgr()
{
    if (!m_projId.isEmpty())
        SaveProjState();
}

// Drops the project ID without saving. A caller that wants to keep lock, use and last-value
// changes must call SaveProjState first, as SetProject does.
void CSbvBrkdnMgr::Clear()
{
    // The map holds plain pointers to the categories that m_cats owns, so it is emptied before
    // they are deleted.
    m_map.clear();
    DeleteBrkdnCats(m_cats);
    m_projId.clear();
}

void CSbvBrkdnMgr::LoadCats()
{
    Clear();
    // With no standards store set the list stays empty, and lookups then answer as for unknown
    // categories.
    if (RBrkdnStore* stds = StdsStore())
        stds->ListBrkdnCats(m_cats);
    for (const auto& cat : m_cats)
        MapCat(cat.get());
}

// Reads for m_projId, so that must be set first. A false answer means the setting is missing,
// which SetProject treats differently from a list that is there but empty.
bool CSbvBrkdnMgr::ReadProjIdSet(const QString& key, QSet<QString>& ids) const
{
    QString list;
    RProjPrefStore* db = ProjDb();
    if (!db || !db->GetProjPref(m_projId, key, list, false))
        return false;
    for (qsizetype pos = 0; pos < list.size();)
        ids.insert(ReadCommaStr(list, pos));
    return true;
}

bool CSbvBrkdnMgr::ReadProjIdMap(const QString& key, QHash<QString, QString>& values) const
{
    QString list;
    RProjPrefStore* db = ProjDb();
    if (!db || !db->GetProjPref(m_projId, key, list, true))
        return false;
    for (qsizetype pos = 0; pos < list.size();) {
        // The ID is read in a statement of its own because both reads advance pos: as two
        // arguments of one call their order would not be fixed, and ID and value could change
        // places.
        const QString id = ReadCommaStr(list, pos);
        values.insert(id, ReadCommaStr(list, pos));
    }
    return true;
}

// Saves the old project, reloads the categories and lays the new project's state over them.
// AddCat, UpdateCat and DeleteCat raise the counter without touching m_lastChgCnt, so this
// program's own changes also lead to a reload at the next call, even for the same project.
void CSbvBrkdnMgr::SetProject(const QString& projId)
{
    const int count = ReadBrkdnChgCnt();
    if (projId == m_projId && count <= m_lastChgCnt)
        return;
    // Remembered for every load, so that setting the same project again reloads only after a
    // change made since.
    m_lastChgCnt = count;
    // Must come before LoadCats, whose Clear drops both the project ID and the categories holding
    // the unsaved state.
    if (!m_projId.isEmpty())
        SaveProjState();
    LoadCats();
    // Set only after LoadCats, which empties it, and before the reads below, which use it as their
    // key.
    m_projId = projId;
    QSet<QString> locks, used;
    QHash<QString, QString> mru;
    const bool hasLocks = ReadProjIdSet(RProjPref::WorkBrkdnLock, locks);
    const bool hasUsed = ReadProjIdSet(RProjPref::WorkBrkdnUsed, used);
    const bool hasMru = ReadProjIdMap(RProjPref::WorkBrkdnMRU, mru);
    for (const auto& cat : m_cats) {
        // A project without a lock list of its own starts from the standards' lock. An existing
        // list decides alone, so a category locked in the standards but absent from it gets 0.
        cat->ProjLock = hasLocks ? (locks.contains(cat->ID) ? 1 : 0) : cat->Locked;
        if (!hasUsed)
            cat->ProjUsed = cat->NewProj;
        else if (used.contains(cat->ID))
            cat->ProjUsed = 1;
        cat->MRU = hasMru ? mru.value(cat->ID) : QString();
    }
    // The base is taken from the categories, not from the stored lists. A stored ID that has no
    // category here is therefore missing from both base and current state, and a later merge
    // leaves it in place.
    const RProjState loaded = OwnProjState();
    m_base = {loaded.locks, loaded.used, hasLocks, hasUsed};
}

RProjState CSbvBrkdnMgr::OwnProjState() const
{
    return BuildProjState([this](const auto& visit) {
        for (const auto& cat : m_cats)
            visit(cat->ID, *cat);
    });
}

// Needs m_projId and the m_base that SetProject recorded. An ID in the base whose category
// DeleteCat has since removed counts as a removal and leaves the stored list.
void CSbvBrkdnMgr::SaveProjState()
{
    RProjPrefStore* db = ProjDb();
    if (!db)
        return;
    const RProjState state = OwnProjState();
    // A list this program did not change is not written: another user may have changed it.
    if (!m_base.hasLocks || state.locks != m_base.locks)
        MergeProjIds(*db, m_projId, RProjPref::WorkBrkdnLock, m_base.locks, state.locks);
    if (!m_base.hasUsed || state.used != m_base.used)
        MergeProjIds(*db, m_projId, RProjPref::WorkBrkdnUsed, m_base.used, state.used);
    // Kept per user, so there are no other users' changes to merge and it is simply replaced.
    db->SetProjPref(m_projId, RProjPref::WorkBrkdnMRU, state.mru, true);
}

// Unlike SaveProjState this replaces the project-wide lists outright, without merging. The
// import's state is meant as the whole state, so IDs that are not in the map drop out of the
// lists.
void SaveBrkdnProjState(const QString& projId, const CSbvBrkdnCatMap& cats)
{
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    const RProjState state = BuildProjState([&](const auto& visit) {
        for (const auto& [key, cat] : cats) {
            QString id = cat->ID;
            if (id.isEmpty()) {
                const CSbvBrkdnCat* own = mgr.FindCatByGuid(cat->Guid);
                if (!own)
                    continue;
                id = own->ID;
            }
            visit(id, *cat);
        }
    });
    RProjPrefStore* db = ProjDb();
    if (!db)
        return;
    db->SetProjPref(projId, RProjPref::WorkBrkdnLock, IdListText(state.locks), false);
    db->SetProjPref(projId, RProjPref::WorkBrkdnUsed, IdListText(state.used), false);
    db->SetProjPref(projId, RProjPref::WorkBrkdnMRU, state.mru, true);
}

int CSbvBrkdnMgr::FindCatIndex(const QString& id) const
{
    int pos = -1;
    FindCatByID(id, &pos);
    return pos;
}

// Scans the list because it must also report the position, which the map behind LookupCat does not
// know. That position holds only until the list changes.
CSbvBrkdnCat* CSbvBrkdnMgr::FindCatByID(const QString& id, int* pos) const
{
    for (size_t i = 0; i < m_cats.size(); ++i) {
        if (m_cats[i]->ID == id) {
            if (pos)
                *pos = int(i);
            return m_cats[i].get();
        }
    }
    if (pos)
        *pos = -1;
    return nullptr;
}

CSbvBrkdnCat* CSbvBrkdnMgr::FindCatByGuid(const QString& guid) const
{
    for (const auto& cat : m_cats) {
        if (cat->Guid == guid)
            return cat.get();
    }
    return nullptr;
}

int CSbvBrkdnMgr::IsCaseSpec(const QString& id) const
{
    const CSbvBrkdnCat* cat = LookupCat(id);
    return cat ? cat->CaseSpec : 1;
}

// Leaves m_cats in place and sorts positions only. Bytes are compared, so capital letters come
// before small ones: the descriptions "b", "A", "b" give 1, 0, 2, with the equal ones in list
// order.
void CSbvBrkdnMgr::SortCatIndex(std::vector<int>& index) const
{
    index.clear();
    for (int i = 0; i < int(m_cats.size()); ++i)
        index.push_back(i);
    std::stable_sort(index.begin(), index.end(), [this](int a, int b) {
        return m_cats[size_t(a)]->Desc.toUtf8() < m_cats[size_t(b)]->Desc.toUtf8();
    });
}

// The row is stored first and the list, map and counter follow only on success, so a failure
// leaves the manager as it was. The standards assign the ID, replacing one the caller had set.
CSbvBrkdnCat* CSbvBrkdnMgr::AddCat(const CSbvBrkdnCat& cat)
{
    auto copy = std::make_unique<CSbvBrkdnCat>(cat);
    if (copy->Guid.isEmpty())
        copy->Guid = NewGuidText();
    RBrkdnStore* stds = StdsStore();
    QString message;
    if (!stds || !stds->NewStdId(copy->ID))
        message = QStringLiteral("Unable to get a new standards ID");
    else if (stds->AddBrkdnCat(*copy, message)) {
        // Taken before the move empties copy. The pointer stays good when m_cats grows, since each
        // category is allocated on its own.
        CSbvBrkdnCat* added = copy.get();
        m_cats.push_back(std::move(copy));
        MapCat(added);
        BumpBrkdnChgCnt();
        return added;
    }
    RMessageBox(message);
    return nullptr;
}

CSbvBrkdnCat* CSbvBrkdnMgr::UpdateCat(const CSbvBrkdnCat& cat, const CRDataRec* record)
{
    CSbvBrkdnCat* own = LookupCat(cat.ID);
    if (!own)
        return nullptr;
    // The new values go into the list's category before the store writes them; this copy brings
    // the old ones back if the rewrite fails.
    const CSbvBrkdnCat backup = *own;
    *own = cat;
    RBrkdnStore* stds = StdsStore();
    QString message;
    bool stored = false;
    // Declared outside the block below because record points into it until the rewrite is done.
    std::unique_ptr<CRDataRec> read;
    if (!record && stds) {
        // Without the caller's row the current one is read and locked here. The comparison then
        // covers only changes made from now on, not those since the user began editing.
        read = stds->FindBrkdnCat(cat.ID, TRUE);
        record = read.get();
    }
    if (!record || !stds) {
        message = QStringLiteral("Work Breakdown Category not found");
    } else {
        stored = stds->UpdateBrkdnCat(*own, record, message);
        BumpBrkdnChgCnt();
    }
    if (!stored) {
        RMessageBox(message);
        *own = backup;
    }
    return own;
}

// Database first, memory second: the category leaves the list only once its row is gone.
bool CSbvBrkdnMgr::DeleteCat(const QString& id)
{
    int pos = -1;
    if (!FindCatByID(id, &pos))
        return false;
    RBrkdnStore* stds = StdsStore();
    if (!stds || !stds->Open())
        return false;
    // The cast is not checked at run time, so a store must return a CRDBaseCtr or null here. With
    // null the steps run without a unit of work.
    auto* db = static_cast<CRDBaseCtr*>(stds->GetDatabase());
    QString message;
    // The category row is locked first; its defaults and the row then go together or not at all.
    if (db)
        db->BeginWork();
    bool gone = false;
    bool deleted = false;
    if (!stds->SeekBrkdnCat(id, TRUE)) {
        message = StdsFmt("Breakdown category \"%s\" already deleted", id);
        gone = true;
    } else if (const int r = stds->DeleteBrkdnDflts(id); r != DataOk) {
        message = StdsFmt("Unable to delete breakdown category \"%s\" (%d)", id, r);
    } else {
        deleted = stds->DeleteBrkdnCat(id, message);
    }
    const int end = db ? db->EndWork(deleted) : DataOk;
    // A failed end of the unit turns the deletion into a failure, so the category stays in the
    // list.
    if (deleted && end != DataOk) {
        message = StdsFmt("Unable to delete breakdown category \"%s\" (%d)", id, end);
        deleted = false;
    }
    if (!message.isEmpty())
        RMessageBox(message);
    // A row another user deleted is gone here too.
    if (!deleted && !gone)
        return false;
    // The id argument may refer to the category's own ID text, so its last use must come before
    // the erase that frees the category.
    m_map.remove(id);
    m_cats.erase(m_cats.begin() + pos);
    BumpBrkdnChgCnt();
    // Still false when the row was already gone, although the category has left the list by now;
    // callers should refresh their view in that case too.
    return deleted;
}

// The standards are asked first, so a value found in both places answers DfltStds with the
// standards' ID. The category's CaseSpec decides how values compare, and without a project ID only
// the standards are searched.
int CSbvBrkdnMgr::LookupDflt(const CSbvBrkdnDflt& dflt, QString* dfltId) const
{
    const CSbvBrkdnCat* cat = LookupCat(dflt.CatID);
    if (!cat)
        return DfltNone;
    const bool caseSens = cat->CaseSpec != 0;
    if (RBrkdnStore* stds = StdsStore(); stds && stds->FindBrkdnDfltByKey(dflt, caseSens, dfltId))
        return DfltStds;
    CSbvBrkdnProjDflts* proj = ProjDflts();
    if (!dflt.ProjID.isEmpty() && proj && proj->FindProjDflt(dflt, caseSens, dfltId))
        return DfltProj;
    return DfltNone;
}

// Tells whether the category accepts the value: an unlocked one takes anything, a locked one only
// values that are already defaults. With checkProject off, both the project's lock and its
// defaults are left out.
bool CSbvBrkdnMgr::IsValueFree(const QString& catId, const QString& value, bool checkProject) const
{
    const CSbvBrkdnCat* cat = LookupCat(catId);
    if (!cat)
        return false;
    if (!cat->Locked && (!checkProject || !cat->ProjLock))
        return true;
    return LookupDflt(CSbvBrkdnDflt(catId, value, checkProject ? m_projId : QString())) != DfltNone;
}

int CSbvBrkdnMgr::AddValueIfNew(const QString& catId, const QString& value, const QString& projId)
{
    // Without a project the value would become a default of the standards, which only the
    // standards dialogs may add; a locked category takes no typed values as new defaults.
    if (value.trimmed().isEmpty() || projId.isEmpty() || !IsValueFree(catId, value, true))
        return 0;
    CSbvBrkdnDflt dflt(catId, value, projId);
    // Still needed after IsValueFree, which accepts anything for an unlocked category and, for a
    // locked one, just the existing defaults. The latter end here with 0.
    if (LookupDflt(dflt) != DfltNone)
        return 0;
    QString error;
    return AddBrkdnDflt(dflt, error) ? 1 : 0;
}

void CSbvBrkdnMgr::ListDflts(const QString& projId, const QString& catId, CSbvBrkdnDfltPtrArray& dflts) const
{
    if (RBrkdnStore* stds = StdsStore())
        stds->ListBrkdnDflts(catId, dflts);
    if (CSbvBrkdnProjDflts* proj = ProjDflts(); proj && !projId.isEmpty())
        proj->ListProjDflts(projId, catId, dflts);
}

void CSbvBrkdnMgr::ListDfltsByPrefix(const QString& projId, const QString& catId, const QString& prefix, bool exact,
                                     CSbvBrkdnDfltPtrArray& dflts, int limit) const
{
    // The caller's array may already hold entries; only those added here count against the limit.
    const size_t before = dflts.size();
    if (RBrkdnStore* stds = StdsStore())
        stds->ListBrkdnDfltsByPrefix(catId, prefix, exact, dflts, limit);
    const int found = int(dflts.size() - before);
    // Returning here matters because a remainder of 0 would mean "no limit" to the project's list.
    // With limit 10 and 4 found in the standards, the project may add 6.
    if (limit > 0 && found >= limit)
        return;
    if (CSbvBrkdnProjDflts* proj = ProjDflts(); proj && !projId.isEmpty())
        proj->ListProjDfltsByPrefix(projId, catId, prefix, exact, dflts, limit > 0 ? limit - found : 0);
}

void CSbvBrkdnMgr::SetMRU(const QString& catId, const QString& value)
{
    // Changes memory only; the value reaches the preferences with the next SaveProjState.
    if (CSbvBrkdnCat* cat = LookupCat(catId))
        cat->MRU = value;
}

bool AddBrkdnDflt(CSbvBrkdnDflt& dflt, QString& error)
{
    if (dflt.ProjID.isEmpty()) {
        RBrkdnStore* stds = StdsStore();
        return stds && stds->AddBrkdnDflt(dflt, error);
    }
    CSbvBrkdnProjDflts* proj = ProjDflts();
    if (!proj) {
        error = QStringLiteral("Project breakdown defaults cannot be stored");
        return false;
    }
    return proj->AddProjDflt(dflt, error);
}

// A standards default is read with a lock under its old values, then rewritten against that row.
// The store's message is dropped, so the caller learns only that it failed.
bool ChangeBrkdnDflt(const CSbvBrkdnDflt& dflt, const QString& value, const QString& toolTip)
{
    if (!dflt.ProjID.isEmpty()) {
        CSbvBrkdnProjDflts* proj = ProjDflts();
        return proj && proj->ChangeProjDflt(dflt, value, toolTip);
    }
    RBrkdnStore* stds = StdsStore();
    const std::unique_ptr<CRDataRec> earlier = stds ? stds->FindBrkdnDflt(dflt, TRUE) : nullptr;
    if (!earlier)
        return false;
    CSbvBrkdnDflt changed = dflt;
    changed.Value = value;
    changed.ToolTip = toolTip;
    QString message;
    return stds->UpdateBrkdnDflt(changed, earlier.get(), message);
}

// Each call overwrites the same text, so copy the result before calling again: references from
// calls with 3 and 5 both read "5".
const QString& FormatIntStatic(int number)
{
    static QString text;
    text = QString::number(number);
    return text;
}

// Stored under an empty project ID, as it belongs to no single project. Without a store or a
// setting it is 0, so SetProject sees no change.
int ReadBrkdnChgCnt()
{
    QString text;
    RProjPrefStore* db = ProjDb();
    if (!db || !db->GetProjPref(QString(), RProjPref::WorkBrkdnChgCnt, text, false))
        return 0;
    return ChgCntOf(text);
}

int BumpBrkdnChgCnt()
{
    RProjPrefStore* db = ProjDb();
    if (!db)
        return 1;
    // Programs that change categories at the same time each count their change.
    int count = 0;
    ChangeProjPref(*db, QString(), RProjPref::WorkBrkdnChgCnt, false, [&](QString& value, bool) {
        // Read and raised within one change of the preference, so the new count builds on the
        // value stored then: "7" becomes "8" and 8 is returned.
        count = ChgCntOf(value) + 1;
        value = QString::number(count);
    });
    return count;
}

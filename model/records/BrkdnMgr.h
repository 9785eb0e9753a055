// The work-breakdown manager: the one process-wide holder of the breakdown categories, with the
// current project's lock, use and last-value state applied, and the lookups and additions of
// default values.
#pragma once

#include "model/records/BrkdnCat.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class CRDataRec;
class RBrkdnStore;
struct RProjState;

// The defaults a project keeps of its own (the project database's WBProjDflt rows). The projects
// subsystem sets it at start-up; until then projects have no defaults of their own, and adding
// one fails with a message.
class CSbvBrkdnProjDflts {
public:
    virtual ~CSbvBrkdnProjDflts();
    // Gives the default a new ID; false with the error text.
    virtual bool AddProjDflt(CSbvBrkdnDflt& dflt, QString& error) = 0;
    // A default of the default's project and category with its value.
    virtual bool FindProjDflt(const CSbvBrkdnDflt& dflt, bool caseSensitive, QString* dfltId) = 0;
    virtual void ListProjDflts(const QString& projId, const QString& catId, CSbvBrkdnDfltPtrArray& dflts) = 0;
    // At most max of them when max is above 0.
    virtual void ListProjDfltsByPrefix(const QString& projId, const QString& catId, const QString& prefix, bool exact,
                                       CSbvBrkdnDfltPtrArray& dflts, int max) = 0;
    // Rewrites value and tool tip of the stored default; false when it is gone or refused.
    virtual bool ChangeProjDflt(const CSbvBrkdnDflt& dflt, const QString& value, const QString& toolTip) = 0;
};

class CSbvBrkdnMgr {
public:
    // Answers of LookupDflt.
    enum : int { DfltNone = 0, DfltStds = 1, DfltProj = 2 };
    // A category as a field of a grid of traces: its position in the list with this flag.
    enum : int { CatFieldFlag = 0x1000 };
    static bool IsCatField(int field) { return field >= 0 && (field & CatFieldFlag) != 0; }

    // The first call creates the manager and loads the categories.
    static CSbvBrkdnMgr& Get();
    // Saves the project state when a project is set.
    ~CSbvBrkdnMgr();

    // Empties, then the standards' categories in their order.
    void LoadCats();
    void Clear();
    // Applies the project's state; reloads only for another project or when the shared change
    // counter has moved since it was last seen.
    void SetProject(const QString& projId);
    void SaveProjState();

    int FindCatIndex(const QString& id) const;
    CSbvBrkdnCat* FindCatByID(const QString& id, int* pos = nullptr) const;
    CSbvBrkdnCat* FindCatByGuid(const QString& guid) const;
    CSbvBrkdnCat* LookupCat(const QString& id) const { return m_map.value(id, nullptr); }
    // 1 for an unknown category.
    int IsCaseSpec(const QString& id) const;
    // Positions of all categories by description (bytes), equal descriptions in list order.
    void SortCatIndex(std::vector<int>& index) const;

    // Stored (new ID, a new GUID when it has none) and added, or null after telling the user.
    CSbvBrkdnCat* AddCat(const CSbvBrkdnCat& cat);
    // The list's category with the given values, or its old values after telling the user why
    // the rewrite failed; null for an unknown ID. The record, when given, is the row as read
    // before for a compared rewrite.
    CSbvBrkdnCat* UpdateCat(const CSbvBrkdnCat& cat, const CRDataRec* record);
    // The category and its defaults go as one unit; false after telling the user why, and the
    // category stays then.
    bool DeleteCat(const QString& id);

    // DfltStds, DfltProj or DfltNone (also for an unknown category), with the default's ID.
    int LookupDflt(const CSbvBrkdnDflt& dflt, QString* dfltId = nullptr) const;
    // Stores a typed value as a new default of the project; 1 when stored. Nothing is stored
    // for blank values, values that already are defaults, locked categories, and without a
    // project.
    int AddValueIfNew(const QString& catId, const QString& value, const QString& projId);
    bool IsValueFree(const QString& catId, const QString& value, bool checkProject) const;
    void ListDflts(const QString& projId, const QString& catId, CSbvBrkdnDfltPtrArray& dflts) const;
    // At most limit in all (0: no limit): the standards' first, then the project's.
    void ListDfltsByPrefix(const QString& projId, const QString& catId, const QString& prefix, bool exact,
                           CSbvBrkdnDfltPtrArray& dflts, int limit) const;
    void SetMRU(const QString& catId, const QString& value);

    const QString& GetProjectID() const { return m_projId; }
    const CSbvBrkdnCatPtrArray& Cats() const { return m_cats; }

    // Not owned; null detaches it.
    static void SetProjDflts(CSbvBrkdnProjDflts* dflts);
    static CSbvBrkdnProjDflts* GetProjDflts();
    // The standards' categories and defaults (not owned); null detaches them.
    static void SetStdsStore(RBrkdnStore* store);
    static RBrkdnStore* GetStdsStore();

private:
    CSbvBrkdnMgr() = default;
    CSbvBrkdnMgr(const CSbvBrkdnMgr&) = delete;
    CSbvBrkdnMgr& operator=(const CSbvBrkdnMgr&) = delete;
    friend void DestroyBrkdnMgr();

    void MapCat(CSbvBrkdnCat* cat) { m_map.insert(cat->ID, cat); }
    // A comma list of IDs, or of ID and value pairs; false when the setting is missing.
    bool ReadProjIdSet(const QString& key, QSet<QString>& ids) const;
    bool ReadProjIdMap(const QString& key, QHash<QString, QString>& values) const;
    RProjState OwnProjState() const;

    // The project-wide lists as the categories gave them when the project was set, and whether
    // the project had them: a save writes only what this program changed since.
    struct RStateBase {
        QStringList locks;
        QStringList used;
        bool hasLocks = false;
        bool hasUsed = false;
    };

    int m_lastChgCnt = 0;
    RStateBase m_base;
    QString m_projId;
    CSbvBrkdnCatPtrArray m_cats;
    QHash<QString, CSbvBrkdnCat*> m_map;
};

// Deletes the manager (at exit).
void DestroyBrkdnMgr();
// In the project's defaults when the default has a project ID, else in the standards; false
// with the error text.
bool AddBrkdnDflt(CSbvBrkdnDflt& dflt, QString& error);
// New value and tool tip of a stored default; false when it is gone or the rewrite failed.
bool ChangeBrkdnDflt(const CSbvBrkdnDflt& dflt, const QString& value, const QString& toolTip);
// The "%d" text of a category number, kept in one text of the function.
const QString& FormatIntStatic(int number);
// How many changes the categories have had, shared by every program instance.
int ReadBrkdnChgCnt();
int BumpBrkdnChgCnt();
// The project state of a map of categories (the standards import); a category without an ID
// takes that of the manager's category with its GUID, or is skipped.
void SaveBrkdnProjState(const QString& projId, const CSbvBrkdnCatMap& cats);

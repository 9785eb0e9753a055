// The project-database manager: the one object through which the project database is read
// and written, created and opened on first use. One source file per group of operations.
#pragma once

#include "foundation/ServiceSlot.h"
#include "stores/SbvProjColumns.h"
#include "model/drawing/DwgStore.h"
#include "model/itemcalc/ItemCalcStore.h"
#include "model/records/CompoundId.h"
#include "model/records/ProjPrefStore.h"
#include "platform/wintypes.h"
#include "model/projects/ProjFolderList.h"
#include "model/qty/VrnoQtyStore.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CRDataBase;
class CRDBaseCtr;
class CRDataSrc;
class CRDataFld;
class CRDataRec;
class CRDataKey;
class RProgress;
class CRVar;
class CRStrmOut;
class CRStrmStrIn;
class CSbvProj;
class CSbvItemNode;
class CSbvItemBrkdn;
class CSbvItemUser;
class CSbvItemTree;
class CSbvItemNodeLink;
class CSbvIssue;
class CSbvIssAsn;
class RIssStrmMap;
class CSbvLabel;
class CSbvDwgTag;
class CPSrchPatDef;
class CPSrchDwgSrch;
class CRScaleDet;
class CRScaleFlds;
class RScaleDetOwner;
class CSbvDox;
class CSbvDoxAsn;
class CSbvDoxCacheMapX;
class CSbvDoxTko;
class CSbvDoxUpd;
class CSorbelDwg;
class CSbvDwgCmp;
class CSbvBrkdnDflt;
class CRTrace;
class CSbvDwgPgUse;

// The change stamp of the open project: the time of the last change of one of its rows.
class CSbvProjChgStamp {
public:
    // An empty ID makes the stamp inactive; the last change time becomes 0.
    void SetProject(const QString& projId);
    // Records the current time when the ID is the project's or one of its records'.
    void Touch(const QString& recordId);

    int IsActive() const { return m_active; }
    std::int64_t GetLastChange() const { return m_lastChange; }
    const QString& GetProjId() const { return m_projId; }

private:
    int m_active = 0;
    std::int64_t m_lastChange = 0;
    QString m_projId;
};

// Services of other subsystems that the operations call. A manager takes the program's table
// (installed at start-up) when it is made; tests hand a manager their own. An operation whose
// hook is not set leaves that part undone, as its own comment says.
struct RProjDBHooks {
    // Stores the standards' extension change count as the project's setting.
    RSlot<void(const QString& projId)> storeStdExtChgCnt{"RProjDBHooks.storeStdExtChgCnt"};
    // Whether the standard extension has a variable of that name.
    RSlot<bool(const QString& extId, const QString& name)> hasExtVariable{"RProjDBHooks.hasExtVariable"};
    // The unit of a variable of the standard extension (-1 for none); false when the extension
    // or the variable is unknown.
    RSlot<bool(const QString& extId, const QString& name, int& uom)> extVariableUnit{"RProjDBHooks.extVariableUnit"};
};

RProjDBHooks& GetProjDBHooks();

using CSbvProjPtrArray = std::vector<std::unique_ptr<CSbvProj>>;
using CSbvItemNodePtrArray = std::vector<std::unique_ptr<CSbvItemNode>>;
using CSbvItemBrkdnPtrArray = std::vector<std::unique_ptr<CSbvItemBrkdn>>;
using CSbvItemUserPtrArray = std::vector<std::unique_ptr<CSbvItemUser>>;
using CSbvIssuePtrArray = std::vector<std::unique_ptr<CSbvIssue>>;
using CSbvIssAsnPtrArray = std::vector<std::unique_ptr<CSbvIssAsn>>;
using CSbvLabelPtrArray = std::vector<std::unique_ptr<CSbvLabel>>;
using CPSrchPatDefPtrArray = std::vector<std::unique_ptr<CPSrchPatDef>>;
using CPSrchDwgSrchPtrArray = std::vector<std::unique_ptr<CPSrchDwgSrch>>;
using CRScaleDetPtrArray = std::vector<std::unique_ptr<CRScaleDet>>;
using CSbvDwgCmpPtrArray = std::vector<std::unique_ptr<CSbvDwgCmp>>;
using CSbvDwgTagArray = std::vector<std::unique_ptr<CSbvDwgTag>>;
class CSbvDwgPgUse;
using CSbvDwgPgUseMap = QMap<QString, CSbvDwgPgUse*>;

// The manager is the store of the records it keeps: the open drawings it is handed to, the
// item calculators it makes, and (from when it is made until it goes) the project settings,
// the doxels and the quantity records.
class CSbvProjDBMgr : public RDwgStore, public RItemCalcStore, public RProjPrefStore, public RVrnoQtyStore {
public:
    // The project's tables, in the order they are looked up.
    enum Table : int { Doxels, DoxelAsn, Documents, DwgLabelAsn, DocDwgCmp, Label, Guids, ItemBrkdn, ItemNode,
                       SorbelInfo, Issue, IssueAsn, ItemUser, ProjPrefs, Projects, PSrchDwgSrch, PSrchPatDef,
                       DocScales, WBProjDflt, TableCount };

    // The manager, created (and the database opened) on the first call; also when opening
    // failed, which IsOpen tells.
    static CSbvProjDBMgr* Get();
    // The manager when one exists, without making one.
    static CSbvProjDBMgr* Find();
    // Deletes the manager; called once at exit.
    static void Release();
    // A manager of its own for a worker thread: a second session on the database of the
    // program's manager (which must be open), made on the interface thread and then used and
    // deleted by the worker alone. It is no store of the process (the drawings, doxels and
    // settings keep the program's manager). Null with the error text when it cannot open.
    static std::unique_ptr<CSbvProjDBMgr> OpenForWorker(QString* error);

    bool IsOpen() const override { return m_database != nullptr; }
    CRDataBase* GetDatabase() const override;
    CRDataSrc* GetTable(Table table) const { return m_tables[table]; }
    // Whether opening converted an older file, and the version it had.
    int IsConverted() const { return m_converted; }
    const QString& GetOldVersion() const { return m_oldVersion; }
    // After an upgrade from version "0008" or older, whose files kept no item-usage rows: every
    // item's formula is evaluated again, keeping the rows there are, so that each formula item
    // has one row per item it names. Get does it once when opening converted the file. The
    // number of items evaluated; 0 when nothing needed it.
    int FixUpAfterConversion();
    // A manager of its own on the project database at the path (made when missing), for the
    // conversion program after it upgraded the file from the old version; like a worker's, it
    // is no store of the process. None when it does not open (told).
    static std::unique_ptr<CSbvProjDBMgr> OpenConverted(const QString& path, const QString& oldVersion);

    ~CSbvProjDBMgr() override;

    // The stamp is not owned; null detaches it.
    void SetChgStamp(CSbvProjChgStamp* stamp) { m_stamp = stamp; }
    CSbvProjChgStamp* GetChgStamp() const { return m_stamp; }
    void SetHooks(RProjDBHooks hooks) { m_hooks = std::move(hooks); }
    const RProjDBHooks& GetHooks() const { return m_hooks; }
    // The extension hooks for the item readers; false while a hook is not set.
    bool HasExtVariable(const QString& extId, const QString& name) override;
    bool ExtVariableUnit(const QString& extId, const QString& name, int& uom) override;

    // While set, a text too long for its column (or holding a NUL) is still cut as the column
    // takes it, and the first one is kept as a message naming the column: a caller storing
    // outside input (an import) refuses the record with it instead of keeping a cut value.
    void SetRefuseCuts(bool refuse);
    // The message of the first cut value since the last call, cleared; empty when none.
    QString TakeCutText();

    // The bound column of that number from the current record of its table; 0 without one.
    int GetColumnValue(int column, CRVar& value);
    CRDataFld* GetColumn(int column) const { return column >= 0 && column < ProjColCount ? m_cols[column] : nullptr; }
    // The UTF-8 bytes a column of the open project database holds, for the edits that fill
    // it; 0 while none is open.
    static int ColumnSize(RProjCol column);
    // The same for a column that is not bound (the scale columns of DocScales).
    static int ColumnSize(Table table, const QString& field);

    // Identifiers. NextProjId: 1 with the new project ID. NewProjItemId: 1 with a record number
    // of the project that nobody else is given (alone, or "%s.%ld" with the project); 0 and the
    // text untouched when the project is missing or the counter could not be rewritten. On the
    // server numbers are taken from the counter a block at a time, so one session's numbers
    // follow each other and another's may lie between blocks; the counter is always at least
    // every number given out.
    int NextProjId(QString& id);
    int NewProjItemId(const QString& projId, QString& id, bool withProject);
    int SetProjLastSpecId(const QString& projId, long number);
    int SetNewProjId(CSbvProj& proj);

    // GUID register ("P" project, "I" item node, "R" issue, "D" measurement).
    int AddGuid(const QString& guid, const QString& type, const QString& id);
    void DeleteGuid(const QString& guid);
    int FindGuid(const QString& guid, QString* type, QString* id);
    int FindGuidById(const QString& id, QString* type, QString* guid);

    // Bulk deletion: rows whose first index field begins with "<project>." (with the GUID
    // column's Guids rows), or equals the value; the number deleted. The walk stops at the
    // first row that cannot be deleted; *complete tells whether every row went.
    int DeleteRowsWithPrefix(Table table, int index, const QString& projId, int guidColumn, bool* complete = nullptr);
    int DeleteRowsWithKey(Table table, int index, const QString& value, bool* complete = nullptr);

    // Projects (SbvProjDBMgrProjects.cpp). AddProj: 1 when stored (the folder list and GUID
    // follow only then); 0 with the message in *error.
    int AddProj(CSbvProj& proj, QString* error = nullptr);
    int SeekProj(const QString& projId, int lock, QString* folder = nullptr);
    int GetProj(const QString& projId, CSbvProj& proj, std::unique_ptr<CRDataRec>* copy = nullptr) override;
    void ReadProj(CSbvProj& proj);
    // 0 with a message when a path does not fit its column.
    int WriteProj(const CSbvProj& proj, CRDataRec& record, QString* error = nullptr);
    int UpdateProj(const CSbvProj& proj, const CRDataRec* old, QString& error, const CSbvProj* oldProj = nullptr);
    int FindProjByRemoteId(const QString& remoteId, QString* projId, int lock, QString* folder = nullptr);
    void ListProjs(CSbvProjPtrArray& projects, bool withHidden, int* hiddenCount = nullptr);
    int GetProjDesc(const QString& projId, QString& desc);
    int GetProjDescOfId(const QString& recordId, QString& desc);
    // The description and GUID of the project of a record ID, for a quantity record; 0 when
    // the project is missing.
    int GetProjDescGuid(const QString& recordId, QString& desc, QString& guid);
    int GetProjRemoteId(const QString& projId, QString& remoteId);
    int GetProjScale(const QString& projId, QString& scale);
    int GetProjTempFolder(const QString& projId, QString& folder, bool create);
    bool HasProjects();
    // Everything of the project in one unit: a failure leaves every row as it was.
    int DeleteProj(const QString& projId, QString& error);
    // Takes the ID off the folder's project list file; an emptied list deletes the file.
    void RemoveFromFolderList(const QString& folder, const QString& projId);

    // Per-project settings: project-wide (empty user) or the current user's ("UserID").
    int GetProjPref(const QString& projId, const QString& key, QString& value, bool perUser) override;
    int GetProjPrefBool(const QString& projId, const QString& key, int& flag, bool perUser);
    // The last writer's value is kept: for values each user sets as a whole.
    void SetProjPref(const QString& projId, const QString& key, const QString& value, bool perUser) override;
    int GetProjPrefVersion(const QString& projId, const QString& key, QString& value, bool perUser,
                           QByteArray& version) override;
    // A row another user wrote since the version was read answers "Project has been changed by
    // another user".
    int SetProjPrefIfVersion(const QString& projId, const QString& key, const QString& value, bool perUser,
                             QByteArray& version, QString& error) override;
    void SetProjPrefBool(const QString& projId, const QString& key, bool flag, bool perUser);
    int DeleteProjPref(const QString& projId, const QString& key, bool perUser) override;
    int DeleteProjPrefs(const QString& projId, bool* complete = nullptr);
    int SeekProjPref(const QString& projId, const QString& userId, const QString& key, int lock);
    void ExportProjPrefs(CRStrmOut& out, const QString& projId, const QString& objectName);
    static QString CurrentUserId();
    // The user part of a setting's key: empty project-wide, else the current user.
    static QString CurrentUserPart(bool perUser);

    // Item nodes (SbvProjDBMgrItems.cpp).
    int AddItemNode(const QString& projId, CSbvItemNode& node, QString* error = nullptr);
    int GetItemNode(const QString& nodeId, int lock, CSbvItemNode* node) override;
    void ReadItemNode(CSbvItemNode& node);
    void ReadCurItemNode(CSbvItemNode& node, std::unique_ptr<CRDataRec>* copy);
    void WriteItemNode(const CSbvItemNode& node, CRDataRec& record);
    int UpdateItemNode(const CSbvItemNode& node, const CRDataRec* old, QString& error);
    int SetItemNodeValue(const QString& nodeId, const QString& value) override;
    int DeleteItemNode(const QString& nodeId, QString& error);
    int DeleteChildNodes(const QString& nodeId, QString* error = nullptr);
    int CopyItemSubtree(const QString& projId, const QString& newParentId, const QString& sourceParentId);
    void ListChildNodes(const QString& nodeId, CSbvItemNodePtrArray& nodes);
    void ListChildNodeIds(const QString& nodeId, QStringList& ids) override;
    int CountChildNodes(const QString& nodeId, bool allLevels);
    void ListItemAncestors(const QString& nodeId, CSbvItemNodePtrArray& nodes);
    void ListAncestorIds(const QString& nodeId, QStringList& ids);
    int GetItemParentId(const QString& nodeId, QString& parentId);
    void GetItemFullCode(const CSbvItemNode& node, QString& code);
    bool FindChildByCode(const QString& parentId, const QString& code, QString* nodeId = nullptr) override;
    std::unique_ptr<CSbvItemNode> FetchChildByCode(const QString& parentId, const QString& code);
    bool IsChildCodeDup(const QString& parentId, const QString& code);
    bool FindItemByBidCode(const QString& projId, const QString& bidCode, QString& nodeId);
    int ListItemIdsByBidCode(const QString& projId, const QString& bidCode, QStringList& ids);
    bool IsItemUsed(const QString& nodeId);
    bool IsItemValued(const CSbvItemNode& node, bool deep);
    bool IsItemIdValued(const QString& nodeId, bool deep);
    int GetItemValue(const QString& nodeId, QString& value, int* dataType = nullptr) override;
    void CollectSubtreeUsers(const QString& nodeId, QMap<QString, int>& nodes, QMap<QString, int>& users);
    int ListOutsideUsers(const QString& nodeId, QStringList& users);
    void LoadItemTree(CSbvItemTree& entry);
    // Computes every item of the project and clears its recalculation flag.
    void RecalcItemTree(const QString& projId);
    int RecalcItemTreeIfFlagged(const QString& projId);
    bool IsItemTreeRecalcFlagged(const QString& projId);
    int FlagItemTreeRecalc(const QString& recordId);
    // Measurement assignments of an item (DoxelAsn).
    int DeleteItemDoxAsns(const QString& nodeId);
    bool HasItemDoxAsns(const QString& nodeId);

    // Breakdown levels, index = level number.
    void ListItemBrkdns(CSbvItemBrkdnPtrArray& levels);
    void ReloadItemBrkdns();
    const CSbvItemBrkdn* GetItemBrkdn(int level) const;
    int GetItemBrkdnCount() const { return int(m_brkdns.size()); }
    void SaveItemBrkdns(const CSbvItemBrkdnPtrArray& levels);
    void ReadItemBrkdn(CSbvItemBrkdn& level);
    void WriteItemBrkdn(const CSbvItemBrkdn& level, CRDataRec& record);

    // Item users: the item UserID's formula uses the item ItemID.
    void SetItemUser(const CSbvItemUser& user) override;
    void ListItemUsers(const QString& itemId, CSbvItemUserPtrArray& users) override;
    void ListItemUserIds(const QString& itemId, QStringList& ids);
    int DeleteItemUsersByUser(const QString& userId) override;
    int DeleteItemUsersByItem(const QString& itemId);
    void ReadItemUser(CSbvItemUser& user);

    // Issues and their assignments (SbvProjDBMgrIssues.cpp). AddIssue: 1 when stored (GUID and
    // assignments follow only then), else 0 with the message.
    int AddIssue(const QString& projId, CSbvIssue& issue, QString* error = nullptr);
    int SeekIssue(const QString& issueId, int lock);
    int GetIssue(const QString& issueId, CSbvIssue& issue);
    int GetIssueDesc(const QString& issueId, QString& desc);
    int GetIssueStatus(const QString& issueId, QString& status);
    void ListIssues(const QString& projId, CSbvIssuePtrArray& issues);
    int ReadIssue(CSbvIssue& issue);
    void WriteIssue(const CSbvIssue& issue, CRDataRec& record);
    int UpdateIssue(CSbvIssue& issue, QString& error);
    int DeleteIssue(const QString& issueId, QString& error);
    int AddIssueAsn(const CSbvIssAsn& asn, QString& error);
    int SeekIssueAsn(const QString& issueId, const QString& docDoxId, int lock, CSbvIssAsn* asn = nullptr);
    int UpdateIssueAsn(const CSbvIssAsn& asn, QString& error);
    // Update when the row is there, else add; 1 when stored.
    int SaveIssueAsn(const CSbvIssAsn& asn, QString& error);
    int DeleteIssueAsn(const QString& issueId, const QString& docDoxId, QString& error);
    int DeleteIssueAsnsOfObj(const QString& docDoxId);
    int DeleteIssueAsnsOfIssue(const QString& issueId);
    void ListIssueAsnsOfObj(const QString& docDoxId, CSbvIssAsnPtrArray& asns);
    void ListIssueAsnsOfIssue(const QString& issueId, CSbvIssAsnPtrArray& asns) override;
    int CountIssueAsnsOfObj(const QString& docDoxId, int* status = nullptr);
    void ReadIssueAsn(CSbvIssAsn& asn);
    void WriteIssueAsn(const CSbvIssAsn& asn, CRDataRec& record);

    // Labels, drawing searches and search patterns (SbvProjDBMgrLabels.cpp).
    int AddLabel(CSbvLabel& label, QString* error = nullptr);
    int SeekLabel(const QString& labelId, int lock, CSbvLabel* label = nullptr);
    int UpdateLabel(const CSbvLabel& label, const CRDataRec* old, QString& error);
    int DeleteLabel(const QString& labelId, bool withSubLabels, QString& error);
    int DeleteChildLabels(const QString& labelId, QString* error = nullptr);
    void ListChildLabels(const QString& contId, CSbvLabelPtrArray& labels);
    void ListChildLabelIds(const QString& contId, QStringList& ids);
    void ListLabels(const QString& projId, CSbvLabelPtrArray& labels);
    void ReadLabel(CSbvLabel& label);
    void WriteLabel(const CSbvLabel& label, CRDataRec& record);
    int DeleteLabelDwgLinks(const QString& labelId);

    int AddDwgSearch(const QString& projId, CPSrchDwgSrch& search, QString* error = nullptr);
    int SeekDwgSearch(const QString& searchId, int lock);
    int UpdateDwgSearch(const CPSrchDwgSrch& search, QString& error);
    int DeleteDwgSearch(const QString& searchId, QString& error);
    int DeleteDwgSearchesOfDwg(const QString& drawingId);
    int DeleteDwgSearchesOfPat(const QString& patDefId);
    void ListDwgSearchesOfPat(const QString& patDefId, const QString& userId, CPSrchDwgSrchPtrArray& searches);
    void ListPatDwgSearches(const QString& patDefId, QMap<QString, int>& keys);
    void ReadDwgSearch(CPSrchDwgSrch& search);
    void WriteDwgSearch(const CPSrchDwgSrch& search, CRDataRec& record);

    int AddPatDef(const QString& projId, CPSrchPatDef& pattern, QString* error = nullptr);
    int SeekPatDef(const QString& patDefId, int lock);
    int UpdatePatDef(const CPSrchPatDef& pattern, QString& error);
    int DeletePatDef(const QString& patDefId, QString& error);
    void ListPatDefs(const QString& projId, const QString& userId, CPSrchPatDefPtrArray& patterns);
    void ReadPatDef(CPSrchPatDef& pattern);
    void WritePatDef(const CPSrchPatDef& pattern, CRDataRec& record);

    // Doxels and their assignments to items (SbvProjDBMgrDoxels.cpp). Doxels come back
    // detached, owned by the caller; level 1 to 3 lets them recalculate after reading.
    // A walk over many rows hands in one body reader for all of them, which keeps its room
    // from row to row; without one a reader of the call's own is used.
    int SeekDox(const QString& doxId, int lock);
    std::unique_ptr<CSbvDox> ReadDox(int level, CRStrmStrIn* body = nullptr);
    // None when no row has the ID; with lock the row stays locked.
    std::unique_ptr<CSbvDox> LoadDox(const QString& doxId, int lock, int level) override;
    void ReadDoxRow(CSbvDox& dox, int level, CRStrmStrIn* body = nullptr);
    // The current row's columns into the measurement; its stored body, to be read into it.
    QByteArray ReadDoxCols(CSbvDox& dox);
    void WriteDoxRow(const CSbvDox& dox, CRDataRec& record);
    // The project part of the doxel's drawing ID and the project's next number; 0, and the ID
    // untouched, for a drawing that is not stored in a project.
    int NewDoxId(CSbvDox& dox) override;
    // Why a NewDoxId just now answered 0: the server does not respond, or no ID could be had.
    QString NewDoxIdFailure();
    // 1 when the row was added (a GUID given first when it has none, then registered); 0 with
    // the message otherwise.
    int AddDox(CSbvDox& dox, QString& error) override;
    int UpdateDox(const CSbvDox& dox, QString& error) override;
    // The doxel's assignments, issue links, GUID and row as one unit: a failure leaves them all.
    int DeleteDox(const QString& doxId, const QString& name, QString& error) override;
    // A multi-page measurement deletes its whole group; the items it was assigned to are
    // recomputed.
    int DeleteDoxObj(const CSbvDox& dox, QString& error);
    // Hands the locked row to the record and rewrites it when the record changed it; 0 only
    // when the row is gone.
    int ApplyDoxAct(CSbvDoxUpd& update);
    // The same for every doxel of the project; the last failure's text stays in the record.
    void ApplyDoxActAll(const QString& projId, CSbvDoxUpd& update);
    // Reads the row again into the doxel (level 3), with its issue summary when asked.
    int ReloadDox(CSbvDox& dox, bool withIssues) override;
    int GetDoxDocId(const QString& doxId, QString& docId);
    // Questions about single rows and the trace setters (SbvProjDBMgrDoxQuery.cpp). GetDoxDesc:
    // the stored description (a takeoff without one: its display description) and whether
    // the doxel is a takeoff. FindTkoByTrace: the first takeoff below the project (prefix)
    // whose trace has that description. CollectDoxPages: the page use of every doxel of the
    // project, by drawing.
    int GetDoxType(const QString& doxId, QString& type);
    int GetDoxDesc(const QString& doxId, QString& desc, bool* isTko = nullptr);
    int FindTkoByTrace(const QString& prefix, const QString& traceDesc, QString* doxId = nullptr);
    void CollectDoxPages(const QString& prefix, QMap<QString, CSbvDwgPgUse*>& pages);
    // Where a standard extension is still used (SbvProjDBMgrExtUse.cpp), over every project, with
    // the progress window kept up to date: 1 with the message naming the first measurement
    // whose trace names it (FindDoxUsingExt) or the first worksheet item of it
    // (FindExtensionUse); 0 when none does or the user cancelled. ResaveDwgTkos rewrites the
    // takeoffs of the project (prefix) that have an extension instance with what they compute
    // now; the number rewritten.
    int FindDoxUsingExt(const QString& extId, RProgress* progress, QString& message);
    int FindExtensionUse(const QString& extId, RProgress* progress, QString& message);
    int ResaveDwgTkos(const QString& prefix);
    // The trace, written against the row as found locked, unless the measurement has none or
    // (keepFrozen) keeps a frozen one; 1 when rewritten, else 0 with the message when the
    // write failed. SetItemDoxTraces: the same for each measurement of the item, keeping
    // frozen traces; the number rewritten.
    int SetDoxTrace(const QString& doxId, const CRTrace& trace, bool keepFrozen, QString* error = nullptr);
    int SetItemDoxTraces(const QString& nodeId, const CRTrace& trace);
    void LoadIssueSummary(CSbvDox& dox) override;
    int GetDocDescAndFile(const QString& docId, QString* desc, QString* file) override;
    // The outline points of the page's measurements whose trace kind is 2.
    void ListPageAreaOutlines(const QString& docId, int page, std::vector<POINT>& points);
    int AddDoxAsn(const CSbvDoxAsn& asn, QString& error);
    int DeleteDoxAsn(const QString& nodeId, const QString& doxId, QString& error);
    int DeleteDoxAsnsOfDox(const QString& doxId);
    // One object of the name per assignment of the doxel.
    void WriteDoxAsns(CRStrmOut& out, const QString& doxId, const QString& objectName);
    // The number of the doxel's assignments, their item IDs appended when asked.
    int ListDoxAsnNodeIds(const QString& doxId, QStringList* nodeIds);
    // Seen from the items (SbvProjDBMgrDoxAsns.cpp). UpdateDoxAsn rewrites the locked row:
    // "Assignment has been deleted by another user", "... changed by another user" or "Server
    // not responding". MarkItemsWithDoxes enters each item of the project (prefix) that has a
    // measurement, and with ancestors its parents up to the first one entered already.
    int UpdateDoxAsn(const CSbvDoxAsn& asn, QString& error);
    void ListItemDoxIds(const QString& nodeId, QStringList& doxIds);
    void MarkItemsWithDoxes(const QString& prefix, QMap<QString, int>& items, bool withAncestors);
    void ListItemDoxAsns(const QString& nodeId, std::vector<std::unique_ptr<CSbvDoxAsn>>& asns) override;
    // The item's measurements read at level 3 (other kinds are dropped).
    void ListItemTkos(const QString& nodeId, std::vector<std::unique_ptr<CSbvDoxTko>>& tkos) override;
    // The quantity of a numeric data type over the item's measurements, in the units that go
    // with the length unit (none: as measured); through the cache when one is given.
    double SumItemQty(const QString& nodeId, int dataType, const QString& noun, int lengthUom,
                      CSbvDoxCacheMapX* cache = nullptr) override;
    static double TkoQty(int dataType, const QString& noun, const CSbvDoxTko& tko, int lengthUom);

    // Drawings (SbvProjDBMgrDwgs.cpp).
    int SeekDwg(const QString& docId, int lock);
    void SetDwgRotation(const QString& docId, int rotation, QByteArray* version = nullptr) override;
    void SetAllDwgRotation(const QString& projId, int rotation, const QString& skipDocId, bool clearPageRotations);
    // Deletes the project's drawing files that lie inside its folder and no other project
    // uses; 0 when a file was kept because another project uses it.
    int DeleteProjDwgFiles(const CSbvProj& proj);
    // Whether the drawing has a measurement or annotation.
    bool HasDoxes(const QString& docId);
    // The kinds of measurement on each page of every drawing of the project, by drawing ID
    // (the caller frees the values).
    void CollectDoxKinds(const QString& projId, CSbvDwgPgUseMap& map);

    // Documents rows and the open drawing model (SbvProjDBMgrDwgModel.cpp): every column
    // through the drawing record's mapping (ReadDwgTag / WriteDwgTag), and the model's
    // sub-property block as the row's variable part. WriteDwgRow: 0 with a message when a path
    // does not fit its column.
    void ReadDwgRow(CSorbelDwg& dwg);
    int WriteDwgRow(const CSorbelDwg& dwg, CRDataRec& record, QString* error = nullptr);
    // 1 when found; the copy, when asked, is the row as read, for a later compared UpdateDwg.
    int ReadDwg(const QString& docId, CSorbelDwg& dwg, std::unique_ptr<CRDataRec>* copy = nullptr) override;
    // The drawing's doxels, detached, read at the level (SbvProjDBMgrDwgModel.cpp).
    void ListDwgDoxs(const QString& docId, std::vector<std::unique_ptr<CSbvDox>>& doxs, int level) override;
    // Appends the doxels whose ID begins with the prefix and '.' (a project ID), of exactly that
    // type when one is given, read at level 3, with their issue summaries when asked.
    void ListProjDoxes(const QString& prefix, std::vector<std::unique_ptr<CSbvDox>>& doxs, const QString& type,
                       bool withIssues);
    // The same doxels handed one at a time to visit, which may keep the object; one that it
    // leaves is freed before the next is read.
    void ForEachProjDox(const QString& prefix, const QString& type,
                        const std::function<void(std::unique_ptr<CSbvDox>& dox)>& visit);
    // A new ID from the counter of the drawing's project; 0 when the project is missing.
    int NewDwgId(CSorbelDwg& dwg);
    // A drawing without ID gets one first; 1 when stored, else 0 with the message.
    int AddDwg(CSorbelDwg& dwg, QString* error = nullptr) override;
    // Compared with the row read earlier (none: plain rewrite); 1, or 0 with the message.
    int UpdateDwg(const CSorbelDwg& dwg, const CRDataRec* old, QString& error) override;

    // Per-drawing values kept as project settings, named by the drawing's number within its
    // project (SbvProjDBMgrDwgPrefs.cpp). Page descriptions and rotations hold for the whole
    // project (a rotation of the user's own is found too); enhancement and last views are the
    // user's. A secondary reader (the drawing selector's preview) asks the "X" form first.
    int GetDwgPageDesc(const QString& docId, int page, QString& text);
    void SetDwgPageDesc(const QString& docId, int page, const QString& text);
    // Empty texts are passed over: an older description of that page stays.
    void SaveDwgPageDescs(const QString& docId, const QStringList& texts) override;
    // One text per page (empty where none is stored), or none when no page has one.
    std::optional<QStringList> LoadDwgPageDescs(const QString& docId, int pageCount) override;
    int GetDwgPageRotation(const QString& docId, int page, int& degrees) override;
    void SetDwgPageRotation(const QString& docId, int page, int degrees);
    void DeleteDwgRotations(const QString& docId, int pageCount);
    int GetDwgImgEnh(const QString& docId, int page, int& mode, int& level) override;
    void SetDwgImgEnh(const QString& docId, int page, int mode, int level) override;
    int GetDwgPageLastView(const QString& docId, int page, bool secondary, QString& text);
    int GetDwgLastView(const QString& docId, bool secondary, QString& text) override;
    // Single columns of a Documents row: 1 when rewritten; 0 for a missing row, a failed
    // write or a path too long for its column (the row then keeps its old values).
    int SetDwgFileTypePath(const QString& docId, const QString& file, const QString& type, const QString& relPath,
                           QByteArray* version = nullptr) override;
    // Not reported to the change stamp: counting pages is no change of the project.
    int SetDwgPageCount(const QString& docId, int count, QByteArray* version = nullptr) override;

    // Drawing records, one Documents row each, and the links of drawings to labels
    // (SbvProjDBMgrDwgTags.cpp). The variable part
    // holds the record's own stream form. ProjRelPath is written only when a relative path is
    // given.
    void ReadDwgTag(CSbvDwgTag& dwg);
    // 0 with a message when a path does not fit its column.
    int WriteDwgTag(const CSbvDwgTag& dwg, const QString* relPath, CRDataRec& record, QString* error = nullptr);
    // A record without an ID gets a new one from its project's counter; 1 when stored, else 0
    // with the message.
    int AddDwgTag(CSbvDwgTag& dwg, const QString* relPath, QString* error = nullptr);
    // Rewrites the record's row (its DocID); 1 when written, else 0 with the message.
    int UpdateDwgTag(const CSbvDwgTag& dwg, const QString* relPath, QString& error);
    int LoadDwgTag(const QString& docId, CSbvDwgTag& dwg) override;
    // Counts each record's assignment rows (those of its drawing's measurements) again; its
    // with-takeoff mark follows the count.
    void RefreshDwgTags(const std::vector<CSbvDwgTag*>& dwgs);
    // The IDs of the project's drawings that have a file, in ID order.
    void ListProjDwgIdsWithFile(const QString& projId, QStringList& ids);
    // Drawing-label links (DwgLabelAsn).
    int AddDwgLabelAsn(const QString& labelId, const QString& drawingId);
    // 1 when the drawing's link to that label was deleted.
    int DeleteDwgLabelAsn(const QString& labelId, const QString& drawingId);
    void ListDwgsOfLabel(const QString& labelId, QStringList& drawingIds);
    bool IsDwgInLabel(const QString& drawingId, const QString& labelId);
    // Every label link of the first drawing goes to the second, as one unit; the number
    // moved, or -1 when nothing was (the first drawing keeps its links).
    int MoveDwgLabels(const QString& fromDocId, const QString& toDocId);
    // Every issue of the project as an object of that name in the full stream form, its IDs
    // written through the map when one is given.
    void ExportProjIssues(CRStrmOut& out, const QString& projId, const QString& objectName, RIssStrmMap* map);

    // Detail scales of drawing pages (SbvProjDBMgrScales.cpp). A scale's drawing is its
    // GetDwgID; changes are reported with it. Add, Update and Delete: 1 when done, else 0 with
    // the message.
    void ReadDetailScale(CRScaleDet& scale);
    void WriteDetailScale(const CRScaleDet& scale, CRDataRec& record);
    int SeekDetailScale(const QString& docId, const QString& scaleId, int lock, CRScaleDet* scale = nullptr);
    int AddDetailScale(const CRScaleDet& scale, QString& error) override;
    int UpdateDetailScale(const CRScaleDet& scale, QString& error) override;
    int DeleteDetailScale(const CRScaleDet& scale, QString& error) override;
    int DeleteDrawingScales(const QString& docId);
    // The next record ID of the project of a project or drawing ID; 0 when there is none.
    int SetNewScaleId(const QString& id, CRScaleDet& scale) override;
    // The page's scale: its row without a detail description.
    int GetPageScale(const QString& docId, int page, CRScaleDet* scale) override;
    // Appends the page's detail scales; its page scale goes to pageScale (none: null).
    void ListPageScales(const QString& docId, int page, CRScaleDetPtrArray& details,
                        std::unique_ptr<CRScaleDet>* pageScale);
    // Appends the drawing's rows that have a scale ID.
    void ListDetailScales(const QString& docId, CRScaleDetPtrArray& details) override;
    // Appends every row of every drawing of the project.
    void ListProjectScales(const QString& projId, CRScaleDetPtrArray& scales);
    // Each of the drawing's scale rows that has an ID as one object of the name.
    void WriteDwgScalesToStream(CRStrmOut& out, const QString& docId, const QString& objectName) override;
    // Every scale row of the drawing, attached to it, goes to its AddScaleDet.
    void LoadDrawingScales(RScaleDetOwner& drawing) override;

    // Drawing comparisons (SbvProjDBMgrDwgCmps.cpp), each logged with its own ID. Add, Update
    // and Delete: 1 when done, else 0 with the message.
    int SeekDwgCmp(const QString& cmpId, int lock);
    void ReadDwgCmp(CSbvDwgCmp& cmp);
    void WriteDwgCmp(const CSbvDwgCmp& cmp, CRDataRec& record);
    // A new ID from the counter of the old drawing's project; 0 when that project is missing.
    int NewDwgCmpId(CSbvDwgCmp& cmp) override;
    int AddDwgCmp(const CSbvDwgCmp& cmp, QString* error = nullptr) override;
    int UpdateDwgCmp(const CSbvDwgCmp& cmp, QString& error);
    int DeleteDwgCmp(const QString& cmpId, QString& error) override;
    // Every comparison of the drawing's project whose old or new drawing it is; the number
    // deleted. The walk stops at a row that cannot be deleted (*complete false).
    int DeleteDwgCmps(const QString& docId, bool* complete = nullptr);
    // Appends the comparisons of the old drawing, of that page when it is 0 or more.
    void ListDwgCmps(const QString& oldDocId, int page, CSbvDwgCmpPtrArray& cmps);
    // The old drawing's comparisons with a new drawing of its own project, one object each.
    void WriteDwgCmpsToStream(CRStrmOut& out, const QString& oldDocId, const QString& objectName) override;

    // A project's own breakdown defaults (SbvProjDBMgrProjDflts.cpp), never reported to the
    // change stamp. AddProjDflt gives a default without ID the project's next bare number.
    int AddProjDflt(CSbvBrkdnDflt& dflt, QString* error = nullptr);
    int SeekProjDflt(const CSbvBrkdnDflt& dflt, int lock);
    // A copy of the found row for a later compared update, or none.
    std::unique_ptr<CRDataRec> FetchProjDfltRec(const CSbvBrkdnDflt& dflt, int lock);
    std::unique_ptr<CSbvBrkdnDflt> ReadProjDflt();
    void WriteProjDflt(const CSbvBrkdnDflt& dflt, CRDataRec& record);
    // Compared with the row read earlier, found by the key it had then.
    int UpdateProjDflt(const CSbvBrkdnDflt& dflt, const CRDataRec* old, QString& error);
    int DeleteProjDflt(const CSbvBrkdnDflt& dflt, QString& error);
    // Both append, in index order; by prefix at most that many when most is above 0.
    void ListProjDflts(const QString& projId, const QString& catId, std::vector<std::unique_ptr<CSbvBrkdnDflt>>& dflts);
    void ListProjDfltsByPrefix(const QString& projId, const QString& catId, const QString& prefix, bool exact,
                               std::vector<std::unique_ptr<CSbvBrkdnDflt>>& dflts, int most);
    int FindProjDfltByValue(const CSbvBrkdnDflt& dflt, bool caseSensitive, QString* dfltId);

    // Drawings by file (SbvProjDBMgrDwgFiles.cpp). FindDwgByFile: 1 when a row has exactly that
    // file (and that project when one is given); the row is left current.
    int FindDwgByFile(const QString& file, int lock, const QString* projId = nullptr);
    // A drawing row for a file of the project: a new ID (returned), the description from the
    // file name unless one is given, the type from its extension, the path relative to the
    // project folder. 1 when stored, else 0 with the message.
    int AddDwgFile(const QString& file, const CSbvProj& proj, QString& docId, const QString* desc = nullptr,
                   QString* error = nullptr);

    // Drawing records for the lists and dialogs (SbvProjDBMgrDwgList.cpp). ListDwgTags empties
    // the array and fills it with the project's records sorted by description (ignoring case;
    // equal ones in ID order), with their has-measurements marks when asked; hidden ones are
    // counted, and left out unless asked for.
    void ListDwgTags(CSbvDwgTagArray& dwgs, const QString& projId, bool withDoxes, bool withHidden,
                     int* hiddenCount = nullptr);
    // The record read anew; none when the row is gone.
    std::unique_ptr<CSbvDwgTag> FetchDwgTag(const QString& docId);
    // The flag written against the version the record was read as (none or empty: not
    // compared), which then follows the row. 1 when stored; 0 with "Drawing has been deleted
    // by another user", "Drawing has been changed by another user" or "Server not responding".
    int SetDwgHidden(const QString& docId, bool hidden, QByteArray* version, QString& error);
    int SetDwgIsSpec(const QString& docId, bool isSpec, QByteArray* version, QString& error);
    // The first record of the array whose file, ID or remote address is exactly the text, with
    // its index when asked; null when none.
    static CSbvDwgTag* FindDwgTagByFile(const CSbvDwgTagArray& dwgs, const QString& file, int* index = nullptr);
    static CSbvDwgTag* FindDwgTagById(const CSbvDwgTagArray& dwgs, const QString& docId, int* index = nullptr);
    static CSbvDwgTag* FindDwgTagByUrl(const CSbvDwgTagArray& dwgs, const QString& url, int* index = nullptr);
    // Whether an issue is linked to the drawing or measurement; whether the drawing has
    // detail-scale rows.
    bool HasIssueLinks(const QString& docDoxId);
    bool HasDetailScales(const QString& docId);

    // Deleting drawings (SbvProjDBMgrDwgDelete.cpp). DeleteDwgDoxes: the drawing's doxels; a
    // member of a multi-page group leaves its group (the root hands over to the next member)
    // unless all is set. The number handled; the walk stops at the first failure.
    int DeleteDwgDoxes(const QString& docId, bool all, bool* complete = nullptr);
    // The drawing's label links; their label IDs when asked. The number deleted.
    int DeleteDwgLabelAsns(const QString& docId, QStringList* labelIds = nullptr, bool* complete = nullptr);
    // The drawing and every row that depends on it as one unit: a failure leaves them all.
    int DeleteDwg(const QString& docId, QString& error, bool allDoxes) override;

    // Project upkeep of drawings (SbvProjDBMgrDwgAdmin.cpp). SetDwgDescRot: the description,
    // and the rotation when the degrees are 0 or more; with a version, refused ("changed by
    // another user") once the row is not the one read, and on success the version follows the
    // row. 1, or 0 with the message.
    int SetDwgDescRot(const QString& docId, const QString& desc, int degrees, QByteArray* version, QString& error);
    // A page's description with the version of its setting (empty while there is none), and
    // the description written only while the setting is still at that version.
    int GetDwgPageDescVersion(const QString& docId, int page, QString& text, QByteArray& version);
    int SetDwgPageDescIfVersion(const QString& docId, int page, const QString& text, QByteArray& version,
                                QString& error);
    // The drawings the project's drawing links ("AnoHLnk") lead to.
    QSet<QString> CollectHLnkTargets(const QString& projId);
    // Deletes the drawing's file unless another drawing (of any project, the path compared
    // canonically) names it, which is told in a message, or it lies outside the drawing's
    // project folder; 1 when the file is gone (or was never there).
    int DeleteDwgFileIfFree(const QString& docId, const QString& file);

    // Moving a project's drawing files (SbvProjDBMgrProjMove.cpp). Every drawing of the
    // project, with or without a file, in ID order.
    void ListProjDwgIds(const QString& projId, QStringList& ids);
    // LoadDwgTag with the version of the row.
    int LoadDwgTagVersion(const QString& docId, CSbvDwgTag& dwg, QByteArray& version);
    // The file and the path relative to the project folder, written while the row is at the
    // version (an empty one is not compared), which then follows the row; 1, or 0 with the
    // message.
    int SetDwgFileRow(const QString& docId, const QString& file, const QString& relPath, QByteArray& version,
                      QString& error);


private:
    CSbvProjDBMgr();
    explicit CSbvProjDBMgr(std::unique_ptr<CRDBaseCtr> database);
    CSbvProjDBMgr(const CSbvProjDBMgr&) = delete;
    CSbvProjDBMgr& operator=(const CSbvProjDBMgr&) = delete;
    int Open();
    // Takes an opened database: its tables and columns, the breakdown cache.
    void Attach(std::unique_ptr<CRDBaseCtr> database);
    void BindColumns();

    CRDataSrc* T(Table table) const { return m_tables[table]; }
    CRDataFld* C(RProjCol column) const { return m_cols[column]; }
    // Values of the current record of the column's table.
    QString CurText(RProjCol column) const;
    double CurNum(RProjCol column) const;
    int CurInt(RProjCol column) const;
    bool CurFlag(RProjCol column) const;
    // The variable part of the current record as text (up to its terminating zero).
    QString CurVarText(Table table) const;
    // Sets a column of a record; a text too long for the column is cut (and noted while cuts
    // are refused).
    void PutVar(CRDataRec& record, RProjCol column, const CRVar& value);
    void Put(CRDataRec& record, RProjCol column, const QString& text);
    void PutNum(CRDataRec& record, RProjCol column, double value);
    void PutFlag(CRDataRec& record, RProjCol column, bool flag);
    // A text that must be stored whole (a path): false when it does not fit the column.
    bool Fits(RProjCol column, const QString& text) const;
    // A name is stored whole or not at all: false, with the message, for a NUL in it (the
    // column would keep what comes before it) or more than the column holds.
    bool CheckName(RProjCol column, const QString& name, QString* error) const;
    // The file, remote address and folder of a Documents row fit their columns; else the error.
    bool FitsDocPaths(const QString& file, const QString& url, const QString& relPath, QString* error) const;
    // Exact find on an index with the first values of its segments; 1 when found.
    int SeekKey(Table table, int index, const QStringList& values, int lock);
    // The same find, answering the data layer's result: DataNotFound for a row that is not
    // there, DataChanged for one another user holds locked past the wait, DataNoServer.
    int SeekRow(Table table, int index, const QStringList& values, int lock);
    // The rows of AddDox inside its unit; the first failing result with its message. With
    // holdToEnd the drawing's refusal may come from EndWork instead (HoldForWorkToEnd).
    int AddDoxRows(CSbvDox& dox, QString& error, bool holdToEnd);
    // The message of a find that failed with that result: the table's missing (or deleted) text
    // only when the row is gone.
    static QString SeekFailText(int result, const QString& missing);
    // The message of a failed add: the duplicate text, "Server not responding" or none.
    static QString AddFailText(int result, const QString& duplicate);
    // A new buffer of the table, cleared.
    std::unique_ptr<CRDataRec> NewClearRec(Table table);
    void Report(const QString& id);
    // Rewrites the current row from a new buffer filled by write; the engine result.
    int RewriteCur(Table table, const std::function<void(CRDataRec&)>& change);
    // The message of a failed delete: the pattern takes the texts, then the engine's code.
    struct RDeleteFail {
        RDeleteFail() = default;
        RDeleteFail(const char* pattern) : pattern(pattern) {}
        RDeleteFail(const char* pattern, const QString& text) : pattern(pattern), texts{text} {}
        const char* pattern = nullptr;
        QStringList texts;
    };
    // The Delete family after the dependent rows: locked find, GUID, delete, messages.
    int DeleteRow(Table table, const QStringList& key, int guidColumn, const QString& id, const QString& missing,
                  const RDeleteFail& failed, QString& error);
    // The Update family: locked find, new buffer, compared or plain rewrite, messages.
    struct RUpdateTexts {
        QString deleted;
        QString changed;
        QString duplicate;
        // When set, every code but 2 and 3 (the server's silence too) gives this pattern with it.
        const char* failed = nullptr;
    };
    // With a version: the row must still be the one the editor read (an empty version is not
    // compared); on success it becomes the version of the row as written.
    int UpdateRow(Table table, const QStringList& key, const std::function<void(CRDataRec&)>& write,
                  const CRDataRec* old, const QString& id, const RUpdateTexts& texts, QString& error,
                  QByteArray* version = nullptr);
    // The version of the table's current row (a digest of its bytes); empty without one.
    QByteArray CurRowVersion(Table table) const;
    // Delete-all over an index with the first values: each matching row found anew and
    // deleted, stopping at the first that cannot be; the number deleted.
    int DeleteMatching(Table table, int index, const QStringList& values, int guidColumn, bool prefix,
                       bool* complete = nullptr);
    // DeleteMatching of the rows whose first index field is the value; the value is reported
    // once when any went.
    int DeleteReported(Table table, int index, const QString& value);
    // Whether a row of the index has the first values (the last as prefix when asked).
    bool AnyRow(Table table, int index, const QStringList& values, bool prefix);
    // Every row of the table in its first index's order, the position shown whenever its whole
    // percentage changes; false when visit stopped the walk or the user cancelled.
    bool ScanWithProgress(Table table, RProgress* progress, const std::function<bool()>& visit,
                          bool* cancelled = nullptr);
    // Rows of an index whose first values match (the last as prefix when asked).
    void Walk(Table table, int index, const QStringList& values, bool prefix, const std::function<bool()>& visit,
              int lock = 0);
    // Walk that reads each row into a new record at the end of rows.
    template <class Rec>
    void WalkRecords(Table table, int index, const QStringList& values, bool prefix, void (CSbvProjDBMgr::*read)(Rec&),
                     std::vector<std::unique_ptr<Rec>>& rows)
    {
        Walk(table, index, values, prefix, [&] {
            rows.push_back(std::make_unique<Rec>());
            (this->*read)(*rows.back());
            return true;
        });
    }
    // Walk that appends the column's text of each row to texts.
    void WalkTexts(Table table, int index, const QStringList& values, bool prefix, RProjCol column, QStringList& texts);

    // SetProjPref, compared with the version when one is given (it then becomes the new one).
    int PutProjPref(const QString& projId, const QString& key, const QString& value, bool perUser,
                    QByteArray* version, QString* error);
    // Rewrites the locked row of the drawing through change; reported when asked. The version,
    // when given, follows the row if it was at that version before.
    int SetDwgColumns(const QString& docId, const std::function<void(CRDataRec&)>& change, bool report,
                      const QString* path = nullptr, QByteArray* version = nullptr);
    // Rewrites the drawing's row through change when it is still at the version; the answers
    // of SetDwgHidden.
    int SetDwgColumnsIfVersion(const QString& docId, const std::function<void(CRDataRec&)>& change,
                               QByteArray* version, QString& error);
    void DeleteProjFolderEntry(const QString& folder, const QString& projId);
    void ReadItemNodeFrom(CSbvItemNode& node);
    void EvalFormula(CSbvItemNode& node, bool keepUsers);
    int DeleteItemNodeAt(const QString& nodeId, QString& error, int depth);
    int CopySubtree(const QString& projId, const QString& newParentId, const QString& sourceParentId, int depth);
    void CollectUsers(const QString& nodeId, QMap<QString, int>& nodes, QMap<QString, int>& users, int depth);
    int DeleteLabelAt(const QString& labelId, bool withSubLabels, QString& error, int depth);
    void LoadItemTreeAt(CSbvItemTree& entry, int depth);

    int m_converted = 0;
    QString m_oldVersion;
    std::unique_ptr<CRDBaseCtr> m_database;
    // A manager of its own (a worker's, the converter's): not the process's store of drawings,
    // doxels and settings.
    bool m_private = false;
    bool m_refuseCuts = false;
    QString m_cutText;
    CRDataFld* m_cols[ProjColCount] = {};
    std::unique_ptr<CRScaleFlds> m_scaleFlds;
    std::unique_ptr<CRDataRec> m_infoRec;
    std::unique_ptr<CRDataRec> m_projRec;
    // Record numbers taken from a project's counter on the server ahead of use: the next one
    // and the last one this manager holds. Nobody else is given them, and the counter never
    // goes below them.
    struct RNumberBlock {
        std::int64_t next = 0;
        std::int64_t last = -1;
    };
    QMap<QString, RNumberBlock> m_numberBlocks;
    CRDataSrc* m_tables[TableCount] = {};
    CSbvProjChgStamp* m_stamp = nullptr;
    std::vector<std::unique_ptr<CSbvItemBrkdn>> m_brkdns;
    RProjDBHooks m_hooks = GetProjDBHooks();
};

// Computes those items and their users with the item calculator.
void RecalcItemFormulas(const QString& nodeId);
void RecalcItemsFormulas(const QStringList& nodeIds);

// A drawing's password setting ("Dwg%s/Password"): never exported nor imported, as earlier
// versions kept the password itself in it.
bool IsDwgPasswordPref(const QString& key);
// One setting object of a transfer stream: "Key" and "Data".
void ReadProjPrefItem(class CRStrmIn& in, QString& key, QString& value);
void WriteProjPrefItem(CRStrmOut& out, const QString& key, const QString& value);

// Another existing project uses the folder; stale IDs are dropped from the lists on the way.
bool IsFolderUsed(const QString& folder);

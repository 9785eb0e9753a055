// The standards-database manager: the one object through which the standards database is
// read and written; opened at start-up right after the project database.
#pragma once

#include "model/extensions/ExtStdStore.h"
#include "model/records/BrkdnStore.h"
#include "model/records/PtSymStore.h"
#include "model/records/StdsFmt.h"
#include "model/records/Trace.h"

#include "foundation/BidCode.h"
#include "foundation/Layer.h"
#include "model/import/VrnoImpSubst.h"
#include "model/import/VrnoNmMap.h"
#include "platform/wintypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CRBidCodeFlds;
class CRLayerFlds;
class CRScale;
class CRScaleFlds;
class CRDataBase;
class CRDBaseCtr;
class CRDataRec;
class CRDataSrc;
class CRTraceCols;
class CRTraceUpd;
class CSbvExtStd;
class RProgress;

using CRScalePtrArray = std::vector<std::unique_ptr<CRScale>>;

// The manager is the breakdown manager's, the point-symbol library's and the extension
// manager's store: it hands itself to them when it is made and takes itself back when it goes.
class CSbvStdsDBMgr : public RBrkdnStore, public RPtSymStore, public RExtStdStore {
public:
    enum Table : int { StdInfo, StdBidCodes, StdExtensions, NameMapping, Substitution, StdLayers, StdScales,
                       StdTraces, PtSymbols, WBStdsCat, WBStdsDflt, TableCount };

    // The one manager of the process.
    static CSbvStdsDBMgr& Get();

    // Opens the database (creating or upgrading it as allowed); false after the user was told
    // why. Operations call it again while the database is not open.
    bool Open() override;
    void Close();
    bool IsOpen() const override { return m_database != nullptr; }
    CRDataBase* GetDatabase() const override;
    CRDataSrc* GetTable(Table table) const { return m_tables[table]; }
    // The UTF-8 bytes a column of the open standards database holds, for the edits that fill
    // it; 0 while it is not open or has no such column.
    int ColumnSize(Table table, const QString& field) const;

    // Looks the code up in the bid-code table (opening the database when needed); true and the
    // code and description filled when it is there.
    bool FindBidCode(const QString& code, CRBidCode& found);
    // Lets the foundation's bid-code check ask this manager for the standard list; called at
    // start-up.
    static void InstallStdBidCodeFinder();

    // Writes of the operations below report a failure by a false result and, where the table
    // has one, a message for the caller to show; they show nothing themselves.

    // Identifiers (SbvStdsDBMgrIds.cpp): the next ID of StdInfo's counter, read and rewritten
    // under a lock; false when the counter could not be taken.
    bool NewStdId(QString& id) override;

    // Point symbols (SbvStdsDBMgrPtSyms.cpp), keyed by their ID.
    bool SeekPtSymbol(const QString& id, BOOL lock);
    // A copy of the row for a later compared rewrite, or none (then no lock is kept).
    std::unique_ptr<CRDataRec> FindPtSymbol(const QString& id, BOOL lock);
    // Replaces the array's contents by one symbol per row.
    void ListPtSymbols(CSbvPtSymbolPtrArray& symbols) override;
    bool AddPtSymbol(const CSbvPtSymbol& symbol, QString& message) override;
    // Checked against the earlier row when one is given.
    bool UpdatePtSymbol(const CSbvPtSymbol& symbol, const CRDataRec* earlier, QString& message) override;
    bool DeletePtSymbol(const QString& id, QString& message) override;

    // Breakdown categories and their defaults (SbvStdsDBMgrBrkdn.cpp).
    bool SeekBrkdnCat(const QString& id, BOOL lock) override;
    std::unique_ptr<CRDataRec> FindBrkdnCat(const QString& id, BOOL lock) override;
    // Replaces the array's contents by one category per row, in index order.
    void ListBrkdnCats(CSbvBrkdnCatPtrArray& cats) override;
    // The row starts with last default ID "0".
    bool AddBrkdnCat(const CSbvBrkdnCat& cat, QString& message) override;
    // The category's default counter is kept.
    bool UpdateBrkdnCat(const CSbvBrkdnCat& cat, const CRDataRec* earlier, QString& message) override;
    bool DeleteBrkdnCat(const QString& id, QString& message) override;
    // The category's next default ID; the text stays unchanged when the category is missing
    // or its counter could not be rewritten.
    void NextBrkdnDfltId(const QString& catId, QString& id);
    // 0 when every default of the category went, else the result of the delete that failed
    // (the walk stops there).
    int DeleteBrkdnDflts(const QString& catId) override;
    // Gives the default the next ID of its category.
    bool AddBrkdnDflt(CSbvBrkdnDflt& dflt, QString& message) override;
    // A default of the category with the default's value; its ID when asked.
    bool FindBrkdnDfltByKey(const CSbvBrkdnDflt& dflt, bool caseSensitive, QString* dfltId) override;
    // Both append.
    void ListBrkdnDflts(const QString& catId, CSbvBrkdnDfltPtrArray& dflts) override;
    // Defaults whose key starts with the upper-cased prefix (with exact also whose value starts
    // with it byte for byte), at most max of them when max is above 0.
    void ListBrkdnDfltsByPrefix(const QString& catId, const QString& prefix, bool exact, CSbvBrkdnDfltPtrArray& dflts,
                                int max) override;
    // By its full key (category, key of its value, default ID).
    bool SeekBrkdnDflt(const CSbvBrkdnDflt& dflt, BOOL lock);
    std::unique_ptr<CRDataRec> FindBrkdnDflt(const CSbvBrkdnDflt& dflt, BOOL lock) override;
    // The row of the default's category and ID (found by the earlier row's key when given, as
    // a new value changes the key) is rewritten with the default's value and tool tip.
    bool UpdateBrkdnDflt(const CSbvBrkdnDflt& dflt, const CRDataRec* earlier, QString& message) override;
    // Rewrites a default found anew under a lock.
    bool EditBrkdnDflt(const CSbvBrkdnDflt& dflt, QString& message);
    // The default of the category with that ID.
    bool DeleteBrkdnDflt(const CSbvBrkdnDflt& dflt, QString& message);

    // Standard traces (SbvStdsDBMgrTraces.cpp), keyed by their description.
    bool SeekStdTrace(const QString& desc, BOOL lock);
    // A copy of the row for a later compared rewrite, or none (then no lock is kept).
    std::unique_ptr<CRDataRec> FindStdTrace(const QString& desc, BOOL lock);
    // Unlocked; a copy of the row for a later rewrite when asked.
    bool LoadStdTrace(const QString& desc, CRTrace& trace, std::unique_ptr<CRDataRec>* row = nullptr);
    bool AddStdTrace(const CRTrace& trace, QString& message);
    bool UpdateStdTrace(const CRTrace& trace, const CRDataRec* earlier, QString& message);
    bool DeleteStdTrace(const QString& desc, QString& message);
    // Empties the array, then one trace per row in the order of the descriptions; without
    // withExts the traces that name an extension are left out, and a data type of 0 or more
    // keeps only the traces whose first slot holds it. The final data-layer result of the walk.
    int ListStdTraces(CRTracePtrArray& traces, bool withExts, int dataType);
    // True with "Extension used by trace \"%s\"" when a standard trace names the extension.
    // The progress window, when given, follows the walk and is pumped whenever its percentage
    // changes.
    bool FindTraceUsingExt(const QString& extId, RProgress* progress, QString& message);
    // Reads the stored trace of the update's key under a lock into the update and rewrites the
    // record when the update changed it; false with the update's message set otherwise.
    bool ApplyTraceAct(CRTraceUpd& update);
    // The binding of the trace table; null while the database is closed.
    const CRTraceCols* GetTraceCols() const { return m_traceCols.get(); }

    // Bid codes (SbvStdsDBMgrBidCodes.cpp), keyed by their code.
    bool SeekBidCode(const QString& code, BOOL lock);
    bool GetBidCode(const QString& code, CRBidCode& found, std::unique_ptr<CRDataRec>* row = nullptr);
    bool GetBidCodeDesc(const QString& code, QString& desc);
    // Both empty the array first; the final data-layer result of the walk.
    int ListBidCodes(CRBidCodeArray& codes);
    // The codes whose key begins with the text, byte for byte.
    int ListBidCodesFrom(const QString& text, CRBidCodeArray& codes);
    // A duplicate gives false without a message; the lock's refusal with one.
    bool AddBidCode(const CRBidCode& code, QString* message = nullptr);
    bool UpdateBidCode(const CRBidCode& code, const CRDataRec* earlier, QString& message);
    bool DeleteBidCode(const QString& code, QString& message);

    // Standard layers (SbvStdsDBMgrLayers.cpp), keyed by their ID.
    bool SeekLayer(const QString& id, BOOL lock);
    bool GetLayer(const QString& id, CRLayer& layer, std::unique_ptr<CRDataRec>* row = nullptr);
    bool GetLayerDesc(const QString& id, QString& desc);
    // Empties the array, then one layer per row; with a drawing ID also the default
    // visibility from the settings and, for a non-empty one, that drawing's layer states.
    int ListLayers(CRLayerArray& layers, const QString* docId = nullptr);
    // The layer takes a new standards ID first; false with the message when it is not stored.
    bool AddLayer(CRLayer& layer, QString* message = nullptr);
    bool UpdateLayer(const CRLayer& layer, const CRDataRec* earlier, QString& message);
    bool DeleteLayer(const QString& id, QString& message);

    // Standard scales (SbvStdsDBMgrScales.cpp), keyed by their description.
    bool SeekStdScale(const QString& desc, BOOL lock);
    bool LoadStdScale(const QString& desc, CRScale& scale, std::unique_ptr<CRDataRec>* row = nullptr);
    int ListStdScales(CRScalePtrArray& scales);
    bool AddStdScale(const CRScale& scale, QString& message);
    bool UpdateStdScale(const CRScale& scale, const CRDataRec* earlier, QString& message);
    bool DeleteStdScale(const QString& desc, QString& message);
    // The descriptions grouped by drawing unit as the setting "ScaleUseImpMet" asks: 0 those
    // not in feet first, 1 only those, 2 those in feet first, 3 only those; else all.
    void ListStdScaleDescs(QStringList& descs);

    // Substitutions (SbvStdsDBMgrScales.cpp), keyed by their ID.
    bool SeekSubst(const QString& id, BOOL lock);
    // Every row, sorted by text ignoring case (rows of equal texts in index order).
    int ListSubsts(CVrnoImpSubstArray& substs);
    // The rule takes a new standards ID first.
    bool AddSubst(CVrnoImpSubst& subst, QString* message = nullptr);
    bool DeleteSubst(const QString& id, QString& message);

    // Standard extension templates (SbvStdsDBMgrStdExts.cpp), keyed by their ID; a row of no
    // known kind reads as none.
    bool SeekStdExt(const QString& id, BOOL lock);
    std::unique_ptr<CRDataRec> FindStdExt(const QString& id, BOOL lock);
    // Unlocked; a copy of the row for a later compared rewrite when asked.
    std::unique_ptr<CSbvExtStd> GetStdExt(const QString& id, std::unique_ptr<CRDataRec>* row = nullptr) override;
    // Empties the array, then one template per row; a template without a GUID gets one and
    // its row is rewritten, unless the row could not be read whole. The final data-layer
    // result of the walk.
    int ListStdExts(CSbvExtStdArray& stds) override;
    // A template without an ID takes a new standards ID, one without a GUID a new GUID.
    bool AddStdExt(CSbvExtStd& std, QString* message = nullptr) override;
    // A stored rewrite also counts a change of the templates; a template read with errors is
    // refused, so that what could not be read stays in its row.
    bool UpdateStdExt(const CSbvExtStd& std, const CRDataRec* earlier, QString& message) override;
    bool DeleteStdExt(const QString& id, QString& message) override;
    // The change count of the templates plus one, read without a lock and not stored.
    int NextStdExtChgCnt() override;
    bool IncStdExtChgCnt();

    // Name mappings of drawing import (SbvStdsDBMgrNmMaps.cpp), keyed by their ID.
    bool SeekNmMap(const QString& id, BOOL lock);
    // Unlocked; a copy of the row for a later compared rewrite when asked.
    bool GetNmMap(const QString& id, CVrnoNmMap& map, std::unique_ptr<CRDataRec>* row = nullptr);
    // Empties the array, then one mapping per row; the final data-layer result of the walk.
    int ListNmMaps(CVrnoNmMapArray& maps);
    // The mapping takes a new standards ID first.
    bool AddNmMap(CVrnoNmMap& map, QString* message = nullptr);
    // A duplicate or a server failure gives false without a message.
    bool UpdateNmMap(const CVrnoNmMap& map, const CRDataRec* earlier, QString& message);
    bool DeleteNmMap(const QString& id, QString& message);

    // Called at start-up: a standards database that holds neither traces nor point symbols was
    // never used, and gets the standard traces of the quick measurements ("Area", "Count",
    // "Length", "Perimeter") so that measuring can start from a trace. The standard point
    // symbols come with them; as they cannot be deleted, deleted traces never come back.
    void AddInitialStdTraces();

private:
    // Adds one to a counter field of StdInfo, locked from the read to the rewrite; the new
    // value when asked. False when the counter could not be taken.
    bool BumpInfoCounter(const QString& field, QString* value);
    std::unique_ptr<CSbvExtStd> ReadStdExtRow() const;
    void WriteStdExtRow(const CSbvExtStd& std, CRDataRec& row) const;
    // Whether the standards editing lock lets this computer change the table's kind; false with
    // the lock's message otherwise. Every write goes through it.
    static bool Writable(Table table, QString* message);
    // Texts of the Update family for result codes 1, 2, 3 and 5.
    struct RUpdateTexts {
        QString duplicate;
        QString deleted;
        QString changed;
        QString noServer = QStringLiteral("Server not responding");
    };
    // Keeps the data layer's answer for the Update and Delete families: a row another user
    // holds locked is not reported as deleted.
    bool SeekKey(Table table, const QString& key, BOOL lock);
    // The message of a locked find that failed as the last SeekKey did.
    QString SeekFailText(const QString& missing, const QString& noServer) const;
    // The default row of the category with that ID, by its key or by a walk of the category.
    bool SeekDfltRow(const QString& catId, const QString* dfltKey, const QString& dfltId, BOOL lock);
    std::unique_ptr<CRDataRec> NewClearRec(Table table);
    // A copy of the current row when a find succeeded; else none, and the find's lock goes.
    std::unique_ptr<CRDataRec> FoundRec(Table table, bool found);
    // Locked find by seek, the current row changed by fill, compared or plain rewrite, unlock,
    // messages.
    bool UpdateRow(Table table, const std::function<bool()>& seek, const std::function<void(CRDataRec&)>& fill,
                   const CRDataRec* earlier, const RUpdateTexts& texts, QString& message);
    // Locked find ("already deleted" text when missing), delete ("%d" failure text), unlock.
    bool DeleteRow(Table table, const QString& key, const QString& missing, const QString& failed, QString& message);
    // The message of a failed add: the duplicate text, "Server not responding", else the
    // failure text with the result.
    static QString AddFailText(int result, const QString& duplicate, const QString& failed);

    CSbvStdsDBMgr();
    ~CSbvStdsDBMgr() override;
    CSbvStdsDBMgr(const CSbvStdsDBMgr&) = delete;
    CSbvStdsDBMgr& operator=(const CSbvStdsDBMgr&) = delete;

    std::unique_ptr<CRDBaseCtr> m_database;
    CRDataSrc* m_tables[TableCount] = {};
    int m_seekResult = 0;
    std::unique_ptr<CRBidCodeFlds> m_bidCodeFlds;
    std::unique_ptr<CRTraceCols> m_traceCols;
    std::unique_ptr<CRLayerFlds> m_layerFlds;
    std::unique_ptr<CRScaleFlds> m_scaleFlds;
    CVrnoNmMapFlds m_nmMapFlds;
    CRDataFlds3 m_extFlds;
    CRDataFlds2 m_catFlds;
    CRDataFlds3 m_dfltFlds;
};

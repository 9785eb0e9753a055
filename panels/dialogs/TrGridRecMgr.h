// The rows of the standard trace grid: a copy of each stored standard trace, sorted by a column,
// its cells the trace's properties and work breakdown values; every accepted cell is written to
// the stored trace at once through an update record.
#pragma once

#include "guikit/GuiDSrc.h"
#include "guikit/GuiGRecMgr.h"
#include "model/records/Trace.h"
#include "model/records/TraceNode.h"

#include <memory>

class CRGuiGRecMgrTrGrid;
class CRTraceDSrc;
class CSbvBrkdnDSrc;

// One cell's text applied to the stored trace: a property through the trace fields, a category
// as the trace's value of it. The text as stored, or why it was refused, is kept.
class CRTraceUpdDSrcTr : public CRTraceUpd {
public:
    CRTraceUpdDSrcTr(const CRTrace& trace, int field, const QString& text);
    bool Apply() override;

    int Field;
    QString Text;
    QString NewText;
};

// The non-mixed values of a work breakdown values dialog applied to the stored trace.
class CRTraceUpdBrkdn : public CRTraceUpd {
public:
    CRTraceUpdBrkdn(const QString& key, const CSbvBrkdnDSrc& values) : CRTraceUpd(key), m_values(values) {}
    bool Apply() override;

private:
    const CSbvBrkdnDSrc& m_values;
};

// Whether the text may go into the field: every property may; a category that is locked in the
// standards takes only its existing codes (and no value), with the message when one is asked
// for.
bool CheckBrkdnLock(int field, const QString& text, QString* message);
// The text a field of the trace sorts by.
QString MakeTraceSortKey(int field, const CRTrace& trace);

class CRGuiDSrcTrGrid : public CRGuiDSrc {
public:
    // The context menu's commands.
    enum : int { CmdEditBrkdn = 100, CmdCopy = 101, CmdPaste = 102, CmdEditTrace = 103, CmdUndo = 104 };

    explicit CRGuiDSrcTrGrid(CRGuiGRecMgrTrGrid& records);
    ~CRGuiDSrcTrGrid() override;

    void FillLookup(CRGui* element, CRLkupLst& list) override;
    int GetMaxLength(CRGui* element) override;
    int GetSortState(int fieldId) override;
    bool OnContextMenu(CRGui* element, int x, int y) override;
    void GetText(CRGui* element, QString& text) override;
    bool PutText(CRGui* element, const QString& text, QString& message, QString& stored) override;

private:
    CRGuiGRecMgrTrGrid& m_records;
    std::unique_ptr<CRTraceDSrc> m_pTraceDSrc;
};

class CRGuiGRecMgrTrGrid : public CRGuiGRecMgrArr {
public:
    CRGuiGRecMgrTrGrid();
    ~CRGuiGRecMgrTrGrid() override;

    // Every standard trace in description order, sorted again when a column was.
    void LoadTraces();
    void Sort(int field, bool ascending);
    void Sort(CRGui* cell, bool ascending, bool addKey, int focusRow) override;
    bool CanSort() override { return true; }
    bool IsSorted() override { return m_nSortField >= 0; }
    void ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save) override;
    void GetCellText(int fieldId, int record, QString& text, int flags) override;
    // The stored trace takes the text (a locked category's new code is skipped); nonzero when
    // stored.
    int PasteValue(int fieldId, int record, const QString& text) override;
    int GetRecordCount() override { return int(m_traces.size()); }
    // Only the grid's copy goes; the stored trace stays.
    void DeleteRecord(int row) override;

    // The update applied to the stored trace of the record; on success the record's copy is
    // the stored trace as written.
    bool ApplyToRecord(int record, CRTraceUpd& update);
    CRTrace* At(int record) const;
    int GetSortField() const { return m_nSortField; }
    bool IsAscending() const { return m_bAscending != 0; }

private:
    CRTracePtrArray m_traces;
    int m_nSortField = -1;
    int m_bAscending = 1;
    std::unique_ptr<CRGuiDSrcTrGrid> m_pOwnDSrc;
};

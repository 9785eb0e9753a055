// The grid of the import's drawing list: one row per import record of the session, thirteen
// read-only columns, sorting by any of them, marked rows to delete or move, and the row menu.
// Rows name their records by number; a record that left the session loses its row.
#pragma once

#include "guikit/GuiDSrc.h"
#include "guikit/GuiGRecMgr.h"
#include "guikit/GuiGrid.h"

#include <memory>
#include <vector>

class CVrnoImpDwgTag;
class CVrnoImpMgr;

// The field ids of the columns.
namespace RImpDwgField {
enum : int {
    Complete = 1, Error = 2, Sequence = 3, SourceFile = 4, SourceSub = 5, Page = 6, PageDesc = 7, SourcePath = 8,
    Desc = 9, OutputFile = 10, Rotation = 11, OutputSub = 12, UserInput = 13
};
}

// What a cell of the field shows, and the key the field sorts by (not yet upper-cased).
QString ImpDwgCellText(const CVrnoImpDwgTag& record, int field, int seqBase);
QString ImpDwgSortKey(const CVrnoImpDwgTag& record, int field, int seqBase);

// One row: its mark and the number of the record it shows.
struct CRGuiGRecImpDwg {
    bool Mark = false;
    int Record = 0;
};

class CRGuiGRecMgrImpDwg;

class CRGuiDSrcImpDwg : public CRGuiDSrc {
public:
    explicit CRGuiDSrcImpDwg(CRGuiGRecMgrImpDwg& records) : m_records(records) {}

    // 0 for a field outside the columns.
    int GetMaxLength(CRGui* element) override;
    bool GetToolTipText(CRGui* element, int x, int y, QString& text) override;
    void GetText(CRGui* element, QString& text) override;
    // Every column is refused with "Read Only".
    bool PutText(CRGui* element, const QString& text, QString& message, QString& stored) override;

private:
    CRGuiGRecMgrImpDwg& m_records;
};

class CRGuiGRecMgrImpDwg : public CRGuiGRecMgrArr {
public:
    explicit CRGuiGRecMgrImpDwg(CVrnoImpMgr& session);
    ~CRGuiGRecMgrImpDwg() override;

    // The sort field and direction as "field;ascending" under key + "/RecMgr".
    void ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save) override;
    void Sort(CRGui* cell, bool ascending, bool addKey, int focusRow) override;
    int GetRecordCount() override { return int(m_rows.size()); }
    // Only the grid's row goes; the record stays in the session.
    void DeleteRecord(int visibleRow) override;
    void ClearMarks() override;
    int CountMarked() override;
    void DeleteMarked() override;
    bool IsMarked(int index) override;
    bool AnyMarked() override { return CountMarked() > 0; }
    // The marked rows, in their order, go before the row at index (the end: the row count);
    // answers where the first of them now stands.
    int MoveMarked(int index) override;
    void SetMarks(int first, int last, bool marked) override;
    bool CanSort() override { return true; }
    bool IsSorted() override { return m_sortField > 0; }

    // A row for the record at the end.
    void AddRow(int record);
    // Rows of records that left the session go, new records get rows at the end (and the rows
    // are sorted again when a sort is set).
    void Sync();
    // A field id above 0 becomes the sort; equal keys keep their order.
    void SortBy(int field, bool ascending);
    // The record shown at that visible row (top index plus row); null outside the list.
    CVrnoImpDwgTag* GetRowDwgTag(int visibleRow) const;
    // The record of the row at that index; null outside the list.
    CVrnoImpDwgTag* RecordAt(int index) const;
    // The records' numbers, top to bottom, and those of the marked rows.
    std::vector<int> RowRecords() const;
    std::vector<int> MarkedRecords() const;
    int GetSortField() const { return m_sortField; }
    bool IsAscending() const { return m_ascending != 0; }
    CVrnoImpMgr& Session() const { return m_session; }

private:
    void SortAgain();

    CVrnoImpMgr& m_session;
    std::vector<std::unique_ptr<CRGuiGRecImpDwg>> m_rows;
    int m_sortField = -1;
    int m_ascending = 1;
    std::unique_ptr<CRGuiDSrcImpDwg> m_pOwnDSrc;
};

class CRGuiGridImpDwg : public CRGuiGrid {
public:
    // Posted to the window: delete the record at the row index in the argument, delete the
    // marked rows' records, the focus moved (the commands follow).
    enum : int { NotifyDeleteRow = 1414, NotifyDeleteMarked = 1415, NotifyFocus = 33261 };
    // The row menu's choices.
    enum : int { MenuDeleteRow = 1, MenuDeleteMarked = 2, MenuMoveBefore = 3, MenuMoveToEnd = 4 };

    CRGuiGridImpDwg();

    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override;
    void OnRowHeaderMenu(int x, int y, int row) override;
    // The choice of the row menu on the row at that index.
    void RunRowCommand(int id, int index);
    // Moves the marked rows before the row at position and puts the focus on the first of them.
    void MoveMarkedRows(int position);
    CRGuiGRecMgrImpDwg* Records() const;
};

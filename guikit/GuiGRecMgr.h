// Record managers: the model behind a grid. They count the records, keep the record shown in the
// grid's first row, and read, store, sort, mark, delete and copy records for it.
#pragma once

#include <QString>

#include <cstdint>
#include <map>

class CRGui;
class CRGuiCnfg;
class CRGuiDSrc;
class CRGuiGrid;
class QMimeData;
struct RECT;

// A range of cells: positions among the displayed columns and record indexes, both ends
// included; empty is (0, 0, -1, -1).
struct RGridRange {
    std::int32_t firstCol = 0;
    std::int32_t firstRec = 0;
    std::int32_t lastCol = -1;
    std::int32_t lastRec = -1;

    bool IsEmpty() const { return lastCol < firstCol || lastRec < firstRec; }
    int Columns() const { return lastCol - firstCol + 1; }
    int Records() const { return lastRec - firstRec + 1; }
    bool Contains(int col, int rec) const
    {
        return col >= firstCol && col <= lastCol && rec >= firstRec && rec <= lastRec;
    }
    void Order();
    friend bool operator==(const RGridRange&, const RGridRange&) = default;
};

class CRGuiGRecMgr {
public:
    CRGuiGRecMgr() = default;
    virtual ~CRGuiGRecMgr();
    CRGuiGRecMgr(const CRGuiGRecMgr&) = delete;
    CRGuiGRecMgr& operator=(const CRGuiGRecMgr&) = delete;

    // The manager's own state (sort keys) under keys below the grid's key.
    virtual void ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save) = 0;
    // flags 0 ask for the plain value; the text is left as it is when the manager has none.
    virtual void GetCellText(int fieldId, int record, QString& text, int flags) {}
    // Formats of the manager's own for cells dragged out of the grid.
    virtual void AddClipboardFormats(QMimeData& data, const RGridRange& range) {}
    virtual void PaintSortMark(int displayedColumn, CRGuiGrid& grid, const RECT& cell) {}
    virtual void Sort(CRGui* cell, bool ascending, bool addKey, int focusRow) = 0;
    // The data source with its record set to the element's row record, or -1 when the element
    // is not a cell of a grid row; null without a data source.
    virtual CRGuiDSrc* GetRowDSrc(CRGui* element);
    // Nonzero when the text was stored.
    virtual int PasteValue(int fieldId, int record, const QString& text) { return 0; }
    // The data source's kind code of the field; -1 without a data source.
    virtual int GetFieldKind(int fieldId);
    virtual int GetRecordCount() = 0;
    virtual int GetTopIndex() = 0;
    virtual void SetTopIndex(int index) = 0;
    // The grid reports how many rows it shows; the manager may pull its top index back.
    virtual void SetVisibleRows(int rows) = 0;
    virtual void DeleteRecord(int row) = 0;
    virtual void ClearMarks() {}
    virtual int CountMarked() { return 0; }
    virtual void DeleteMarked() {}
    virtual bool IsMarked(int record) { return false; }
    virtual bool AnyMarked() { return false; }
    // Moves the marked records as a block to index (adjusted for those taken from before it).
    virtual int MoveMarked(int index) { return index; }
    virtual void SetMarks(int first, int last, bool marked) {}
    virtual bool CanSort() { return false; }
    virtual bool IsSorted() { return false; }

    void SetName(const QString& name, void* value) { m_names[name] = value; }
    // Null when the name is not kept.
    void* LookupName(const QString& name) const;
    void ClearNames() { m_names.clear(); }

    CRGuiDSrc* m_pDSrc = nullptr;  // not owned

private:
    std::map<QString, void*> m_names;
};

// The scrolling state of a manager whose records sit in an array.
class CRGuiGRecMgrArr : public CRGuiGRecMgr {
public:
    void ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save) override {}
    void Sort(CRGui* cell, bool ascending, bool addKey, int focusRow) override {}
    int GetTopIndex() override { return m_nTopIndex; }
    void SetTopIndex(int index) override { m_nTopIndex = index; }
    void SetVisibleRows(int rows) override;

    std::int32_t m_nTopIndex = 0;
    std::int32_t m_nVisRows = 0;
};

// When fewer than rows records remain from top, the top that fills the rows (not below 0).
int PullTopBack(int top, int rows, int count);

// The grid: a heading of column titles, a numbered row header, rows of cells cloned from the
// columns' prototypes, and both scroll bars. Only the rows that fit exist; they are re-pointed
// at other records when the grid scrolls. Records come from a record manager.
#pragma once

#include "guikit/GuiCont.h"
#include "guikit/GuiGRecMgr.h"

#include <memory>
#include <vector>

class CRCsvClip;
class CRGridAct;
class CRGuiGRow;
class CRGuiHScroll;
class CRGuiMenuItem;
class CRGuiVScroll;
class CRPrefs;

class CRGuiGridCol {
public:
    virtual ~CRGuiGridCol();

    QString m_strHeading;
    QString m_strPrintName;
    std::unique_ptr<CRGui> m_pProto;
};

class CRGuiGridColDsp {
public:
    virtual ~CRGuiGridColDsp() = default;

    std::int32_t m_nCol = -1;
    std::int32_t m_nX = 0;
    std::int32_t m_nWidth = 100;
};

// One column as the printing of grids needs it.
struct RGridPrintCol {
    std::int32_t reserved1 = 0;
    std::int32_t reserved2 = 0;
    std::int32_t justify = JUSTIFY_LEFT;
    double widthInches = 0.0;
    QString heading;
    QString printName;
};

class CRGuiGrid : public CRGuiCont {
public:
    enum : int { SelNone = 0, SelCells = 1, SelRecords = 2 };
    // Notifications of the grid tree and the grid's own.
    enum : int { CodeToggleNode = 36001 };

    CRGuiGrid();
    ~CRGuiGrid() override;

    // --- element behaviour ---
    void GetBackColor(const CRGui* element, COLORREF& color) const override;
    void ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save) override;
    void Paint(const RECT& clip) override;
    CRGuiDSrc* GetDSrc(CRGui* requester) override;
    bool IsRectVisible(const RECT* rect) const override;
    void ScrollIntoView(const RECT* rect) override;
    int OnNotify(int code, RGuiArg arg) override;
    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override;
    bool OnKeyDown(int vk) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    bool OnWheel(int x, int y, int lines) override;
    bool Reload(int flags) override;
    void SetSize(int width, int height) override;
    bool SetCheckRange(CRGuiChkBox* box) override;

    // --- the grid's own virtual operations ---
    virtual QString FormatColDsp() const;
    virtual void ParseColDsp(const QString& text);
    virtual void LayoutRows();
    // Reports the x span of the focused column's heading cell (-1 when not shown).
    virtual void PaintHeading(const RECT& clip, int& focusLeft, int& focusRight);
    virtual bool OnHeadingMouse(int type, int flags, int x, int y);
    virtual void OnRowHeaderMenu(int x, int y, int row) {}
    virtual std::unique_ptr<CRGuiMenuItem> BuildColumnMenu(int firstId);

    // --- columns ---
    // The grid owns the prototype; printName defaults to the heading.
    void AddColumn(const QString& heading, std::unique_ptr<CRGui> proto, const QString& printName = {});
    void AppendDisplayedColumn(int column);
    void ClearDisplayedColumns();
    void SetColumnWidths(const QString& text);
    void FormatColumnWidths(QString& text) const;
    std::vector<RGridPrintCol> GetPrintColumns() const;
    int GetColumnCount() const { return int(m_cols.size()); }
    int GetDisplayedCount() const { return int(m_dsp.size()); }
    CRGuiGridCol& GetColumn(int i) const;
    CRGuiGridColDsp& GetDisplayed(int i) const;

    // --- records and rows ---
    int GetRecordCount() const;
    int GetTopIndex() const;
    int GetRowCount() const { return m_nRows; }
    CRGuiGRow* GetRow(int i) const;
    CRGui* GetCellElem(int col, int row) const;
    CRGui* GetCellTarget(int col, int row) const;
    int ScrollToRecord(int record);
    void Rebuild(int row);
    void DeleteRow(int row);
    void Sort(int col, bool ascending, bool addKey);
    void SetRecMgr(std::unique_ptr<CRGuiGRecMgr> mgr);
    CRGuiGRecMgr* GetRecMgr() const { return m_pRecMgr.get(); }

    // --- focus cell ---
    struct FocusCell {
        int col = -1;
        int row = -1;
        int record = -1;
        int sub = -1;
    };
    // Whether the grid holds the focus; the cell stays -1 when the focus is not in a cell.
    bool GetFocusCell(FocusCell& cell) const;
    int GetFocusColumn() const;
    int GetFocusRow() const;
    void SetFocusCell(int col, int record, int sub);
    void FocusNearestCell(int col, int row, bool forced);
    void DropFocus(int& col, int& row);
    void RestoreFocus(int col, int row);
    void ParkFocus(bool park);

    // --- geometry and scrolling ---
    void CalcGeometry();
    void SetTextWidth(int width);
    void LayoutColumns();
    void LayoutRowCount();
    int GetColumnAt(int x) const;
    // The cell element under a point, with its displayed column and row.
    CRGui* GetCellAt(int x, int y, int& col, int& row) const;
    int GetRowHeaderAt(int x, int y) const;
    // Empty when no part of the range is shown.
    RECT GetRangeRect(const RGridRange& range) const;
    bool IsColumnVisible(int i, int first = -1) const;
    void ScrollToColumn(int i);
    void SetFirstColumn(int i);
    int FirstColumnFromScroll() const;
    int FitFirstColumn(int i) const;
    void SetHScrollSteps();
    void MoveFocusDown();
    void MoveFocusUp();
    CRGuiVScroll* GetVScroll() const { return m_pVScroll.get(); }
    CRGuiHScroll* GetHScroll() const { return m_pHScroll.get(); }

    // --- selection (cells or records) ---
    bool GetSelectedRange(RGridRange& range) const;
    void SetSelectedRange(const RGridRange& range);
    void ClearSelection();
    bool IsRecordSelected(int record) const;
    bool IsRowOrColumnSelection() const;
    bool GetSelectionRect(RECT& rect) const;
    void InvalidateSelection();
    void ClickRowHeader(int record);
    // True when the press was consumed.
    bool ExtendSelection(int x, int y);
    bool StartDragCopy(int x, int y);
    RGridRange GetAllRange() const;

    // --- copying ---
    void CopyRangeToCsv(CRCsvClip& csv, const RGridRange& range);
    void CopySelectionToCsv(CRCsvClip& csv);
    void ShowCopyCell();
    void ShowCopyRange(bool fromSelection);
    void InvalidateCopyRange();
    const RGridRange& GetCopyRange() const { return m_copyRange; }
    bool IsCopyRangeShown() const { return m_bCopyShown != 0; }

    // --- pasting and undo ---
    bool GetPasteTarget(RGridRange* range) const;
    void Paste();
    // Texts of a range by flags 0, record by record.
    std::vector<QString> ReadCellTexts(const RGridRange& range);
    CRGridAct* GetLastAction() const;
    void UndoLastAction();
    void ClearActions();

    // --- column menu and configurations ---
    void ShowColumnMenu(int x, int y);
    void ShowAddColumnMenu(int x, int y);
    // Carries out a command of the column menu opened over displayed column col.
    void RunColumnCommand(int id, int col);
    void RunAddColumnCommand(int id);

    std::int32_t m_nTextWidth = 0;
    std::int32_t m_nDragDivider = -1;
    std::int32_t m_nFirstCol = 0;
    std::int32_t m_nXOffset = 0;
    std::int32_t m_nTotalWidth = 0;
    std::int32_t m_nFocusCol = -1;
    std::int32_t m_nFocusRec = -1;
    std::int32_t m_nRowHdrWidth = 16;
    std::int32_t m_nRowHeight = 0;
    std::int32_t m_nSelMode = SelNone;
    std::int32_t m_nMarkAnchor = -1;
    std::int32_t m_nParkedCol = -1;
    std::int32_t m_nParkedRec = -1;
    std::int32_t m_bCopyShown = 0;
    std::int32_t m_bCopyHeadings = 0;
    std::int32_t m_bHScrolling = 0;
    std::int32_t m_bSelActive = 0;
    std::int32_t m_bOwnFocusChange = 0;
    std::int32_t m_bVScrolling = 0;
    std::int32_t m_bReloadNeeded = 0;
    RECT m_rcHeading{};
    RECT m_rcHScroll{};
    RECT m_rcVScroll{};
    RECT m_rcBody{};
    RGridRange m_copyRange;
    RGridRange m_selRange;
    QString m_strCnfgKey;
    CRPrefs* m_pCnfgStore = nullptr;  // not owned

private:
    void FillRow(CRGuiGRow& row);
    void RefillRows();
    void ResetHScroll();
    void ReloadRows();
    void RelayoutAndReload();
    void OnDividerDropped(int x);
    void OnVScrolled();
    void OnHScrolled();
    bool OnCellNotify(int code);
    void InvalidateRange(const RGridRange& range);
    bool FocusCanLeave() const;
    void PaintRowBodies(const RECT& clip);
    void PaintFocusCell();
    int HeadingBottom() const { return m_rcHeading.bottom; }

    std::int32_t m_nRows = 0;
    std::unique_ptr<CRGuiHScroll> m_pHScroll;
    std::unique_ptr<CRGuiVScroll> m_pVScroll;
    std::vector<std::unique_ptr<CRGuiGridCol>> m_cols;
    std::vector<std::unique_ptr<CRGuiGridColDsp>> m_dsp;
    std::unique_ptr<CRGuiGRecMgr> m_pRecMgr;
    std::vector<std::unique_ptr<CRGridAct>> m_actions;

    friend class CRGuiGRow;
};

// A row of the grid: child i is the cell of displayed column i.
class CRGuiGRow : public CRGuiCont {
public:
    CRGuiGRow();

    bool IsGridRow() const override { return true; }
    void Paint(const RECT& clip) override;
    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override;
    void SetSize(int width, int height) override;

    int GetRecord() const;
    CRGuiGrid* GetGrid() const;
};

// The nearest grid among the element and its ancestors.
CRGuiGrid* FindGrid(CRGui* element);

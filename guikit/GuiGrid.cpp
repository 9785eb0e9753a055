// The grid's columns, column display text, geometry, layout of rows and cells, and the focus
// cell kept across layouts.
#include "guikit/GuiGrid.h"

#include "foundation/ValueList.h"
#include "guikit/GuiCnfg.h"
#include "guikit/GuiDSrc.h"
#include "guikit/GuiGridAct.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiScroll.h"

#include <algorithm>
#include <stdexcept>

// Shows a manager's records through a small set of row elements, as many as fit, whose cells are
// cloned from column prototypes. Columns are kept in two lists: m_cols defines them, and m_dsp
// holds the displayed order, widths and positions by index into m_cols. Scrolling moves the
// manager's top index or the first displayed column; the rows are then placed and reloaded. Layout
// runs columns first, then row count, then row placement, then reload. Operations that may destroy
// or refill cells take the focus away first and find a cell for it afterwards.
CRGuiGridCol::~CRGuiGridCol() = default;

CRGuiGrid::CRGuiGrid()
    : m_pHScroll(std::make_unique<CRGuiHScroll>()), m_pVScroll(std::make_unique<CRGuiVScroll>())
{
    m_strType = QStringLiteral("Grid");
    m_bActive = 1;
    ClearSelection();
}

CRGuiGrid::~CRGuiGrid()
{
    // The root must drop its pointers into this subtree while the elements still exist.
    if (m_pRoot)
        m_pRoot->ForgetSubtree(this);
    m_actions.clear();
    m_dsp.clear();
    m_cols.clear();
    m_items.clear();
}

// --- columns --------------------------------------------------------------------------------

void CRGuiGrid::AddColumn(const QString& heading, std::unique_ptr<CRGui> proto, const QString& printName)
{
    auto col = std::make_unique<CRGuiGridCol>();
    col->m_strHeading = heading;
    // Without a print name the heading is used for printing too.
    col->m_strPrintName = printName.isEmpty() ? heading : printName;
    col->m_pProto = std::move(proto);
    m_cols.push_back(std::move(col));
    auto dsp = std::make_unique<CRGuiGridColDsp>();
    // A new column is also displayed, as the last one; m_nCol is its index in m_cols.
    dsp->m_nCol = int(m_cols.size()) - 1;
    m_dsp.push_back(std::move(dsp));
}

CRGuiGridCol& CRGuiGrid::GetColumn(int i) const
{
    if (i < 0 || i >= GetColumnCount())
        throw std::invalid_argument("grid column out of range");
    return *m_cols[size_t(i)];
}

CRGuiGridColDsp& CRGuiGrid::GetDisplayed(int i) const
{
    if (i < 0 || i >= GetDisplayedCount())
        throw std::invalid_argument("displayed column out of range");
    return *m_dsp[size_t(i)];
}

// The focus is dropped before the list changes, because RestoreFocus replaces the cells of every
// row. An unknown column is ignored.
void CRGuiGrid::AppendDisplayedColumn(int column)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    int col = -1;
    int row = -1;
    DropFocus(col, row);
    auto dsp = std::make_unique<CRGuiGridColDsp>();
    dsp->m_nCol = column;
    m_dsp.push_back(std::move(dsp));
    RestoreFocus(col, row);
}

// Only the list is emptied; existing rows keep their cells until they are refilled.
void CRGuiGrid::ClearDisplayedColumns()
{
    m_dsp.clear();
}

// Widths are read in displayed order. Cells take them at the next LayoutRows.
void CRGuiGrid::SetColumnWidths(const QString& text)
{
    qsizetype pos = 0;
    for (auto& dsp : m_dsp)
        dsp->m_nWidth = ReadListInt(text, pos);
    LayoutColumns();
}

void CRGuiGrid::FormatColumnWidths(QString& text) const
{
    for (const auto& dsp : m_dsp)
        AppendListInt(text, dsp->m_nWidth);
}

std::vector<RGridPrintCol> CRGuiGrid::GetPrintColumns() const
{
    std::vector<RGridPrintCol> out;
    // Pixels become inches through the screen's resolution: 192 pixels at 96 dpi are 2 inches. The
    // lower bound of 1 prevents a division by zero.
    const int dpi = m_pRoot ? std::max(1, m_pRoot->GetDpiX()) : 96;
    for (const auto& dsp : m_dsp) {
        if (dsp->m_nCol < 0 || dsp->m_nCol >= GetColumnCount())
            continue;
        const CRGuiGridCol& col = *m_cols[size_t(dsp->m_nCol)];
        RGridPrintCol p;
        p.justify = col.m_pProto ? col.m_pProto->GetJustify() : JUSTIFY_LEFT;
        p.widthInches = double(dsp->m_nWidth) / dpi;
        p.heading = col.m_strHeading;
        p.printName = col.m_strPrintName;
        out.push_back(p);
    }
    return out;
}

QString CRGuiGrid::FormatColDsp() const
{
    // The row header's width comes first, then a column and width pair for each displayed column:
    // a header of 20 and columns 0 and 2 give 20;0;80;2;120.
    QString text = QString::number(m_nRowHdrWidth);
    for (const auto& dsp : m_dsp)
        text += QStringLiteral(";%1;%2").arg(dsp->m_nCol).arg(dsp->m_nWidth);
    return text;
}

void CRGuiGrid::ParseColDsp(const QString& text)
{
    m_dsp.clear();
    qsizetype pos = 0;
    m_nRowHdrWidth = ReadListInt(text, pos);
    while (pos < text.size()) {
        // A damaged layout ends where no number can be read: the rest is dropped.
        const qsizetype start = pos;
        const int col = ReadListInt(text, pos);
        const int width = pos < text.size() ? ReadListInt(text, pos) : 0;
        if (pos == start)
            break;
        // An unknown column is skipped only after its width has been read, so the next pair still
        // starts in the right place.
        if (col < 0 || col >= GetColumnCount())
            continue;
        auto dsp = std::make_unique<CRGuiGridColDsp>();
        dsp->m_nCol = col;
        dsp->m_nWidth = width;
        m_dsp.push_back(std::move(dsp));
    }
}

void CRGuiGrid::ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save)
{
    const QString name = key + QStringLiteral("/ColDsp");
    if (save) {
        cnfg.WriteStr(name, FormatColDsp());
    } else {
        QString text;
        if (cnfg.ReadStr(name, text)) {
            int col = -1;
            int row = -1;
            DropFocus(col, row);
            ParseColDsp(text);
            // Without a root or a width the layout is left to a later SetSize.
            if (m_pRoot && m_cx > 0)
                RestoreFocus(col, row);
        }
    }
    if (m_pRecMgr)
        m_pRecMgr->ExchangeState(key, cnfg, save);
}

// --- records and rows -----------------------------------------------------------------------

void CRGuiGrid::SetRecMgr(std::unique_ptr<CRGuiGRecMgr> mgr)
{
    m_pRecMgr = std::move(mgr);
}

int CRGuiGrid::GetRecordCount() const
{
    return m_pRecMgr ? m_pRecMgr->GetRecordCount() : 0;
}

int CRGuiGrid::GetTopIndex() const
{
    return m_pRecMgr ? m_pRecMgr->GetTopIndex() : 0;
}

// Rows are the first m_nRows children, which is what makes the cast valid.
CRGuiGRow* CRGuiGrid::GetRow(int i) const
{
    if (i < 0 || i >= m_nRows)
        throw std::invalid_argument("grid row out of range");
    return static_cast<CRGuiGRow*>(GetChild(i));
}

CRGui* CRGuiGrid::GetCellElem(int col, int row) const
{
    return GetRow(row)->GetChild(col);
}

// The element that takes the focus for a cell: a container that is no tab stop itself passes it to
// its first child that is one, or keeps it when there is none.
CRGui* CRGuiGrid::GetCellTarget(int col, int row) const
{
    CRGui* cell = GetCellElem(col, row);
    if (!cell->IsContainer() || cell->IsTabStop())
        return cell;
    auto* cont = static_cast<CRGuiCont*>(cell);
    for (int i = 0; i < cont->GetCount(); ++i) {
        if (cont->GetChild(i)->IsTabStop())
            return cont->GetChild(i);
    }
    return cell;
}

void CRGuiGrid::FillRow(CRGuiGRow& row)
{
    while (row.GetCount() > 0)
        row.RemoveChild(row.GetCount() - 1);
    for (const auto& dsp : m_dsp) {
        std::unique_ptr<CRGui> cell;
        if (dsp->m_nCol >= 0 && dsp->m_nCol < GetColumnCount() && m_cols[size_t(dsp->m_nCol)]->m_pProto)
            cell = m_cols[size_t(dsp->m_nCol)]->m_pProto->Clone();
        // A column without a prototype or clone adds no cell, so a row can hold fewer cells than
        // there are displayed columns; check GetCount before using a column index on a row.
        if (!cell)
            continue;
        row.AddChild(std::move(cell));
    }
}

void CRGuiGrid::RefillRows()
{
    for (int i = 0; i < m_nRows; ++i)
        FillRow(*GetRow(i));
    // Fresh clones have not been loaded from their records yet.
    m_bReloadNeeded = 1;
}

// Moves the top index just far enough to show the record and returns its row. With top 10 and 5
// rows, record 17 gives top 13 and row 4, and record 8 gives top 8 and row 0. The rows themselves
// are not reloaded here.
int CRGuiGrid::ScrollToRecord(int record)
{
    if (!m_pRecMgr)
        return record;
    int top = m_pRecMgr->GetTopIndex();
    if (record < top)
        top = record;
    else if (m_nRows > 0 && record >= top + m_nRows)
        top = record - m_nRows + 1;
    m_pRecMgr->SetTopIndex(top);
    return record - top;
}

void CRGuiGrid::ReloadRows()
{
    for (int i = 0; i < m_nRows; ++i)
        GetRow(i)->Reload(0);
    m_bReloadNeeded = 0;
}

// The order matters: rows must exist before they are placed, and the top index must be settled
// before they load their records.
void CRGuiGrid::RelayoutAndReload()
{
    LayoutRowCount();
    LayoutRows();
    ReloadRows();
    Invalidate();
}

// Lays everything out again after the records changed; row is where the focus should go, counted
// from the old top.
void CRGuiGrid::Rebuild(int row)
{
    FocusCell fc;
    GetFocusCell(fc);
    const int oldTop = GetTopIndex();
    if (fc.col >= 0 && m_pRoot)
        m_pRoot->SetFocusElem(nullptr, true);
    RelayoutAndReload();
    // Follows the record, not the row: row 3 under an old top of 20 is record 23, which is row 5
    // if the top is now 18.
    if (fc.col >= 0 && m_nRows > 0)
        FocusNearestCell(fc.col, oldTop + row - GetTopIndex(), true);
}

void CRGuiGrid::DeleteRow(int row)
{
    if (!m_pRecMgr)
        return;
    FocusCell fc;
    GetFocusCell(fc);
    // A focus above the deleted row is not disturbed.
    const bool dropped = fc.row >= 0 && fc.row >= row;
    int keep = fc.row;
    if (dropped) {
        // With row 2 deleted, a focus in row 5 moves to row 4 with its record. A focus in row 2
        // stays there, on the record that moves up, or goes to the last row if none does.
        if (fc.row > row)
            --keep;
        m_pRoot->SetFocusElem(nullptr, true);
    }
    m_pRecMgr->DeleteRecord(row);
    RelayoutAndReload();
    if (dropped && m_nRows > 0)
        FocusNearestCell(fc.col, std::min(keep, m_nRows - 1), true);
}

void CRGuiGrid::Sort(int col, bool ascending, bool addKey)
{
    // The focus must be able to leave first, so that a pending edit is settled before the records
    // change places. A row is needed because the manager receives the column's cell in row 0.
    if (!m_pRecMgr || !FocusCanLeave() || m_nRows <= 0 || col < 0 || col >= GetDisplayedCount())
        return;
    FocusCell fc;
    GetFocusCell(fc);
    if (fc.col >= 0)
        m_pRoot->SetFocusElem(nullptr, true);
    m_pRecMgr->Sort(GetCellElem(col, 0), ascending, addKey, fc.row);
    RelayoutAndReload();
    if (fc.col >= 0 && m_nRows > 0)
        FocusNearestCell(fc.col, 0, true);
}

// --- focus cell -----------------------------------------------------------------------------

bool CRGuiGrid::GetFocusCell(FocusCell& cell) const
{
    // Returns true whenever the focus is inside the grid, even outside a cell; callers that need a
    // cell test col, not the result.
    cell = {};
    if (!m_pRoot)
        return false;
    CRGui* focus = m_pRoot->GetFocusElem();
    if (!focus || !IsAncestorOf(focus))
        return false;
    CRGui* inner = nullptr;
    for (CRGui* e = focus; e && e != this; e = e->m_pParent) {
        // Climbs from the focus until the parent is a row of this very grid, so the rows of a grid
        // nested in a cell are not mistaken for its own.
        if (e->m_pParent && e->m_pParent->m_pParent == this && e->m_pParent->IsGridRow() &&
            e->m_pParent->m_nIndex < m_nRows) {
            cell.col = e->m_nIndex;
            cell.row = e->m_pParent->m_nIndex;
            cell.record = cell.row + GetTopIndex();
            // The child of the cell on the way to the focus, or -1 when the cell itself has it.
            cell.sub = inner && inner->m_pParent == e ? inner->m_nIndex : -1;
            break;
        }
        inner = e;
    }
    return true;
}

int CRGuiGrid::GetFocusColumn() const
{
    FocusCell fc;
    GetFocusCell(fc);
    return fc.col;
}

int CRGuiGrid::GetFocusRow() const
{
    FocusCell fc;
    GetFocusCell(fc);
    return fc.row;
}

// Takes a record, not a row, and scrolls both ways to bring the cell into view before focusing it.
// Positions out of range are ignored.
void CRGuiGrid::SetFocusCell(int col, int record, int sub)
{
    if (!m_pRoot || col < 0 || col >= GetDisplayedCount() || record < 0 || record >= GetRecordCount())
        return;
    ScrollToColumn(col);
    ScrollToRecord(record);
    LayoutRowCount();
    LayoutRows();
    ReloadRows();
    // Computed from the current top, because LayoutRowCount lets the manager pull it back after
    // the scroll.
    const int row = record - GetTopIndex();
    if (row < 0 || row >= m_nRows || col >= GetRow(row)->GetCount())
        return;
    CRGui* target = GetCellTarget(col, row);
    if (sub >= 0 && target->IsContainer() && sub < static_cast<CRGuiCont*>(target)->GetCount())
        target = static_cast<CRGuiCont*>(target)->GetChild(sub);
    m_pRoot->SetFocusElem(target, true);
    Invalidate();
}

// Clamps the position to the rows and columns there are, then steps left until the column is
// wholly visible or is the first one shown. Nothing scrolls.
void CRGuiGrid::FocusNearestCell(int col, int row, bool forced)
{
    if (!m_pRoot || m_nRows <= 0 || GetDisplayedCount() <= 0)
        return;
    row = std::clamp(row, 0, m_nRows - 1);
    col = std::clamp(col, 0, GetDisplayedCount() - 1);
    if (col < m_nFirstCol)
        col = m_nFirstCol;
    while (col > m_nFirstCol && !IsColumnVisible(col))
        --col;
    if (col >= GetRow(row)->GetCount())
        return;
    m_pRoot->SetFocusElem(GetCellTarget(col, row), forced);
}

// Hands out the displayed position of the focus, with a col below 0 when no cell had it. Pair it
// with RestoreFocus after the columns have changed.
void CRGuiGrid::DropFocus(int& col, int& row)
{
    FocusCell fc;
    GetFocusCell(fc);
    col = fc.col;
    row = fc.row;
    if (fc.col >= 0 && m_pRoot)
        m_pRoot->SetFocusElem(nullptr, true);
}

// Rebuilds the rows even when there was no focus to restore. The position counts displayed columns
// and rows, so after a change of layout it may be a different column's cell.
void CRGuiGrid::RestoreFocus(int col, int row)
{
    RefillRows();
    LayoutColumns();
    LayoutRowCount();
    LayoutRows();
    ReloadRows();
    Invalidate();
    if (col >= 0 && col < GetDisplayedCount() && row >= 0 && row < m_nRows)
        FocusNearestCell(col, row, true);
}

void CRGuiGrid::ParkFocus(bool park)
{
    if (!m_pRoot)
        return;
    if (park) {
        FocusCell fc;
        GetFocusCell(fc);
        if (fc.col < 0)
            return;
        // The column is kept relative to the first one shown, the record as an absolute index.
        // Column 5 with first column 3 is parked as 2, and comes back as column 8 if the first is
        // 6 by then.
        m_nParkedCol = fc.col - m_nFirstCol;
        m_nParkedRec = fc.record;
        // The cell's rectangle is read while it has the focus, then repainted with 2 pixels more
        // on each side.
        RECT r = GetCellElem(fc.col, fc.row)->GetRect();
        m_pRoot->SetFocusElem(nullptr, true);
        m_pRoot->InvalidateRect({r.left - 2, r.top - 2, r.right + 2, r.bottom + 2});
        return;
    }
    if (m_nParkedCol < 0)
        return;
    const int col = m_nParkedCol + m_nFirstCol;
    const int rec = m_nParkedRec;
    // Cleared before the focus is set, so a second unpark does nothing.
    m_nParkedCol = -1;
    m_nParkedRec = -1;
    SetFocusCell(col, rec, -1);
}

bool CRGuiGrid::FocusCanLeave() const
{
    return !m_pRoot || m_pRoot->CanLeave();
}

// --- geometry and layout --------------------------------------------------------------------

void CRGuiGrid::CalcGeometry()
{
    const int f = m_pRoot ? m_pRoot->m_nFrameWidth : 0;
    const int th = m_pRoot ? m_pRoot->GetTextHeight() : 20;
    const int gap = m_pRoot ? m_pRoot->m_nScrollGap : 2;
    const int bar = m_pRoot ? m_pRoot->m_nVScrollWidth : 16;
    const RECT in{m_x + f, m_y + f, m_x + m_cx - f, m_y + m_cy - f};
    // Without a root, a 300 by 200 grid at 0, 0 has its heading at 0, 0 to 281, 24 and its body at
    // 0, 25 to 281, 181. The vertical bar then starts at x 284 and the horizontal one at y 184.
    // Both bars use m_nVScrollWidth as their thickness.
    m_rcHeading = {in.left, in.top, in.right - gap - bar - 1, in.top + th + 4};
    m_rcBody = {in.left, m_rcHeading.bottom + 1, m_rcHeading.right, in.bottom - gap - bar - 1};
    m_rcVScroll = {in.right - bar, m_rcBody.top, in.right, m_rcBody.bottom};
    m_rcHScroll = {in.left, in.bottom - bar, m_rcBody.right, in.bottom};
}

void CRGuiGrid::SetTextWidth(int width)
{
    const int inset = m_pRoot ? m_pRoot->m_nHInset : 0;
    const int gap = m_pRoot ? m_pRoot->m_nScrollGap : 2;
    const int bar = m_pRoot ? m_pRoot->m_nVScrollWidth : 16;
    m_nTextWidth = width - 2 * inset - gap - bar - 1;
    // The line height is only a default: a row height that is already set stays.
    if (m_nRowHeight == 0 && m_pRoot)
        m_nRowHeight = m_pRoot->GetLineHeight();
}

void CRGuiGrid::ResetHScroll()
{
    const int view = m_nTextWidth - m_nRowHdrWidth;
    // The page is never more than what remains right of the offset: a total of 500 at offset 350
    // in a view of 200 gives 150.
    m_pHScroll->Set(m_nTotalWidth, std::min(m_nTotalWidth - m_nXOffset, view), m_nXOffset, 1);
}

void CRGuiGrid::LayoutColumns()
{
    int x = 0;
    for (auto& dsp : m_dsp) {
        dsp->m_nX = x;
        // One pixel separates columns: widths 80 and 50 give positions 0 and 81 and a total of
        // 131, the last separator left out.
        x += dsp->m_nWidth + 1;
    }
    m_nTotalWidth = std::max(0, x - 1);
    // The list may have become shorter since the last layout, so the first column is brought back
    // into range before it is used as an index.
    if (m_nFirstCol >= GetDisplayedCount())
        m_nFirstCol = std::max(0, GetDisplayedCount() - 1);
    m_nXOffset = m_dsp.empty() ? 0 : m_dsp[size_t(m_nFirstCol)]->m_nX;
    if (m_nTextWidth - m_nRowHdrWidth < m_nTotalWidth) {
        m_bHScrolling = 1;
        ResetHScroll();
    } else {
        m_bHScrolling = 0;
        m_nFirstCol = 0;
        m_nXOffset = 0;
    }
}

void CRGuiGrid::LayoutRowCount()
{
    const int f = m_pRoot ? m_pRoot->m_nFrameWidth : 0;
    const int th = m_pRoot ? m_pRoot->GetTextHeight() : 20;
    const int gap = m_pRoot ? m_pRoot->m_nScrollGap : 2;
    const int bar = m_pRoot ? m_pRoot->m_nVScrollWidth : 16;
    const int inset = m_pRoot ? m_pRoot->m_nHInset : 0;
    const int count = GetRecordCount();
    const int oldRows = m_nRows;
    const int oldTop = GetTopIndex();
    // Each row takes its height and a separator line. Without a root, a height of 200 leaves 157
    // pixels, which hold 8 rows of 18. The clamp allows no rows beyond the records and none at all
    // in a grid that is too low.
    int fit = (m_cy - gap - bar - th - inset - f - 5) / std::max(1, m_nRowHeight + 1);
    fit = std::clamp(fit, 0, count);
    while (m_nRows < fit) {
        auto row = std::make_unique<CRGuiGRow>();
        FillRow(*row);
        // Rows go in after the existing ones and are removed from the end, so they stay the first
        // m_nRows children.
        InsertChild(m_nRows, std::move(row));
        ++m_nRows;
    }
    while (m_nRows > fit) {
        --m_nRows;
        RemoveChild(m_nRows);
    }
    if (m_pRecMgr)
        m_pRecMgr->SetVisibleRows(fit);
    // Read again, since the manager may have changed its top for the new row count.
    const int top = GetTopIndex();
    if (fit >= count) {
        m_bVScrolling = 0;
    } else {
        m_bVScrolling = 1;
        m_pVScroll->Set(count, fit, top, 1);
    }
    // Only flags the reload; callers that need current texts call ReloadRows themselves.
    if (oldRows != m_nRows || oldTop != top)
        m_bReloadNeeded = 1;
}

void CRGuiGrid::LayoutRows()
{
    const int f = m_pRoot ? m_pRoot->m_nFrameWidth : 0;
    const int th = m_pRoot ? m_pRoot->GetTextHeight() : 20;
    const int inset = m_pRoot ? m_pRoot->m_nHInset : 0;
    for (int i = 0; i < m_nRows; ++i)
        PlaceChild(i, m_nTextWidth, m_nRowHeight, inset, th + f + 5 + i * (m_nRowHeight + 1));
    SetOrigin(m_x, m_y);
}

void CRGuiGrid::SetSize(int width, int height)
{
    FocusCell fc;
    GetFocusCell(fc);
    if (fc.col >= 0) {
        // Marks the loss of focus as the grid's own doing while it resizes.
        m_bOwnFocusChange = 1;
        m_pRoot->SetFocusElem(nullptr, true);
        m_bOwnFocusChange = 0;
    }
    m_cx = width;
    m_cy = height;
    SetTextWidth(width);
    LayoutColumns();
    LayoutRowCount();
    LayoutRows();
    // Goes back to the same record, not the same row, as the number of rows may have changed; if
    // records have gone, the last one is used.
    if (fc.col >= 0 && m_nRows > 0)
        SetFocusCell(fc.col, std::min(fc.record, GetRecordCount() - 1), fc.sub);
}

bool CRGuiGrid::Reload(int flags)
{
    bool changed = false;
    for (int i = 0; i < m_nRows; ++i)
        changed = GetRow(i)->Reload(flags) || changed;
    m_bReloadNeeded = 0;
    return changed;
}

// The grid's own source comes first, with no record selected. Otherwise the manager points its
// source at the requester's row, and without a manager the parent is asked.
CRGuiDSrc* CRGuiGrid::GetDSrc(CRGui* requester)
{
    if (m_pDSrc) {
        m_pDSrc->m_nRecord = -1;
        return m_pDSrc;
    }
    if (m_pRecMgr)
        return m_pRecMgr->GetRowDSrc(requester);
    return m_pParent ? m_pParent->GetDSrc(requester) : nullptr;
}

int CRGuiGrid::GetColumnAt(int x) const
{
    const int left = m_rcHeading.left + m_nRowHdrWidth - m_nXOffset;
    if (x < m_rcHeading.left + m_nRowHdrWidth || x >= m_rcHeading.right)
        return -1;
    for (int i = m_nFirstCol; i < GetDisplayedCount(); ++i) {
        const CRGuiGridColDsp& d = *m_dsp[size_t(i)];
        // The separator right of a column belongs to it: position 81 and width 50 cover 81 to 131.
        if (x >= left + d.m_nX && x <= left + d.m_nX + d.m_nWidth)
            return i;
    }
    return -1;
}

CRGui* CRGuiGrid::GetCellAt(int x, int y, int& col, int& row) const
{
    col = -1;
    row = -1;
    if (!m_rcBody.Contains(POINT{x, y}))
        return nullptr;
    for (int r = 0; r < m_nRows; ++r) {
        const RECT rr = GetRow(r)->GetRect();
        // The line below a row counts as part of it, so clicks between rows still hit a cell.
        if (y < rr.top || y >= rr.bottom + 1)
            continue;
        const int c = GetColumnAt(x);
        if (c < 0 || c >= GetRow(r)->GetCount())
            return nullptr;
        // Set only for a hit; in all other cases both stay -1.
        col = c;
        row = r;
        return GetCellElem(c, r);
    }
    return nullptr;
}

int CRGuiGrid::GetRowHeaderAt(int x, int y) const
{
    if (m_nRowHdrWidth <= 0 || !m_rcBody.Contains(POINT{x, y}) || x >= m_rcBody.left + m_nRowHdrWidth)
        return -1;
    for (int r = 0; r < m_nRows; ++r) {
        const RECT rr = GetRow(r)->GetRect();
        if (y >= rr.top && y < rr.bottom + 1)
            return r;
    }
    return -1;
}

// A frame one pixel outside the range's cells, or an empty rectangle when none of its records is
// among the shown rows.
RECT CRGuiGrid::GetRangeRect(const RGridRange& range) const
{
    if (range.IsEmpty() || m_nRows <= 0 || range.lastCol >= GetDisplayedCount())
        return {};
    const int top = GetTopIndex();
    if (range.lastRec < top || range.firstRec >= top + m_nRows)
        return {};
    const int left = m_rcBody.left + m_nRowHdrWidth - m_nXOffset;
    RECT r;
    r.left = left + m_dsp[size_t(range.firstCol)]->m_nX - 1;
    r.right = left + m_dsp[size_t(range.lastCol)]->m_nX + m_dsp[size_t(range.lastCol)]->m_nWidth + 1;
    // Records outside the shown rows push the frame's edges out of view.
    r.top = range.firstRec < top ? m_rcBody.top - 100 : GetRow(range.firstRec - top)->m_y - 1;
    r.bottom = range.lastRec >= top + m_nRows ? m_rcBody.bottom + 100
                                              : GetRow(range.lastRec - top)->m_y + m_nRowHeight + 1;
    return r;
}

// True when column i fits completely with first as the leftmost column; a negative first means the
// current one. The leftmost column counts as visible even if it is wider than the view.
bool CRGuiGrid::IsColumnVisible(int i, int first) const
{
    if (first < 0)
        first = m_nFirstCol;
    if (i == first)
        return true;
    if (i < first || i >= GetDisplayedCount() || first >= GetDisplayedCount())
        return false;
    const CRGuiGridColDsp& d = *m_dsp[size_t(i)];
    return m_nTextWidth + m_dsp[size_t(first)]->m_nX - m_nRowHdrWidth >= d.m_nX + d.m_nWidth;
}

void CRGuiGrid::ScrollToColumn(int i)
{
    if (i < 0 || i >= GetDisplayedCount())
        return;
    const int old = m_nFirstCol;
    if (i < m_nFirstCol) {
        m_nFirstCol = i;
    } else {
        // Scrolling right stops at the column before i, so that one stays on screen even if i does
        // not fit completely.
        while (m_nFirstCol < i - 1 && !IsColumnVisible(i))
            ++m_nFirstCol;
    }
    if (m_nFirstCol != old) {
        m_nXOffset = m_dsp[size_t(m_nFirstCol)]->m_nX;
        if (m_bHScrolling)
            ResetHScroll();
        // The cells' x positions depend on m_nXOffset, so the rows must be placed again.
        LayoutRows();
    }
}

// Moves the first column left as long as everything from there to the end still fits, which avoids
// blank space on the right. With five columns of 99 and a view of 200, column 4 becomes 3.
int CRGuiGrid::FitFirstColumn(int i) const
{
    const int view = m_nTextWidth - m_nRowHdrWidth;
    while (i > 0 && view >= m_nTotalWidth - m_dsp[size_t(i - 1)]->m_nX)
        --i;
    return i;
}

// Turns the bar's position into a column: the first one whose middle lies beyond it. With columns
// 99 wide, position 140 gives column 1 and 160 gives column 2. The end of the bar asks for the
// last column, which FitFirstColumn then moves back.
int CRGuiGrid::FirstColumnFromScroll() const
{
    const CRGuiHScroll& s = *m_pHScroll;
    int first = 0;
    if (s.position <= 0 || m_dsp.empty()) {
        first = 0;
    } else if (s.position + s.page >= s.total) {
        first = GetDisplayedCount() - 1;
    } else {
        first = GetDisplayedCount() - 1;
        for (int i = 0; i < GetDisplayedCount(); ++i) {
            const CRGuiGridColDsp& d = *m_dsp[size_t(i)];
            if (d.m_nX + d.m_nWidth / 2 > s.position) {
                first = i;
                break;
            }
        }
    }
    return m_dsp.empty() ? 0 : FitFirstColumn(first);
}

void CRGuiGrid::SetFirstColumn(int i)
{
    const int old = m_nFirstCol;
    if (!m_dsp.empty() && m_nTextWidth - m_nRowHdrWidth < m_nTotalWidth) {
        m_nFirstCol = FitFirstColumn(std::clamp(i, 0, GetDisplayedCount() - 1));
        m_nXOffset = m_dsp[size_t(m_nFirstCol)]->m_nX;
        m_bHScrolling = 1;
        ResetHScroll();
    } else {
        // When all columns fit, any request ends at column 0 with no offset.
        m_nFirstCol = 0;
        m_nXOffset = 0;
        m_bHScrolling = 0;
    }
    if (old != m_nFirstCol)
        LayoutRows();
}

void CRGuiGrid::SetHScrollSteps()
{
    // A step back is as wide as the column that would appear, a step forward as the one that would
    // leave; 0 at either end.
    const int back = m_nFirstCol > 0 ? m_dsp[size_t(m_nFirstCol - 1)]->m_nWidth : 0;
    const int fwd = m_nFirstCol + 1 < GetDisplayedCount() ? m_dsp[size_t(m_nFirstCol)]->m_nWidth : 0;
    m_pHScroll->SetSteps(back, fwd);
}

// --- rows -----------------------------------------------------------------------------------

CRGuiGRow::CRGuiGRow()
{
    m_strType = QStringLiteral("GRow");
    m_bActive = 1;
}

// The cast relies on rows being placed only in grids. It is null while a row is being filled,
// before it is inserted.
CRGuiGrid* CRGuiGRow::GetGrid() const
{
    return static_cast<CRGuiGrid*>(m_pParent);
}

int CRGuiGRow::GetRecord() const
{
    const CRGuiGrid* grid = GetGrid();
    return m_nIndex + (grid ? grid->GetTopIndex() : 0);
}

// Sizes and places the cells from the displayed columns, so LayoutColumns must have run first.
void CRGuiGRow::SetSize(int width, int height)
{
    m_cx = width;
    m_cy = height;
    const CRGuiGrid* grid = GetGrid();
    if (!grid)
        return;
    for (int i = 0; i < GetCount() && i < grid->GetDisplayedCount(); ++i) {
        const CRGuiGridColDsp& d = grid->GetDisplayed(i);
        CRGuiContItem& item = GetItem(i);
        item.m_pChild->SetSize(d.m_nWidth, height);
        // Columns scrolled out on the left get positions left of the row header's edge.
        item.m_nX = d.m_nX + grid->m_nRowHdrWidth - grid->m_nXOffset;
        const int diff = height - item.m_pChild->m_cy;
        // Cells may choose their own height, so they are centred, rounding upwards on the screen:
        // 5 spare pixels give 2, and a cell 3 too tall gives -2.
        item.m_nY = diff >= 0 ? diff / 2 : -((-diff + 1) / 2);
    }
}

// The nearest grid counts, including the element itself; null when it is in none.
CRGuiGrid* FindGrid(CRGui* element)
{
    for (CRGui* e = element; e; e = e->m_pParent) {
        if (auto* grid = dynamic_cast<CRGuiGrid*>(e))
            return grid;
    }
    return nullptr;
}

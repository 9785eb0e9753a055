// The grid's keyboard, mouse, wheel and scroll-bar handling, divider drags, focus bookkeeping
// and the scrolling of rectangles into view.
#include "guikit/GuiGrid.h"

#include "guikit/GuiChkBox.h"
#include "guikit/GuiDrag.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiScroll.h"

#include <algorithm>

// Arrow keys act only when a cell holds the focus, because GetFocusCell otherwise leaves col at
// -1. Keys not taken here go on to CRGuiCont.
bool CRGuiGrid::OnKeyDown(int vk)
{
    FocusCell fc;
    GetFocusCell(fc);
    switch (vk) {
    case VK_ESCAPE:
        // Escape is consumed only while a copy range is shown, so at other times it still reaches
        // the base class.
        if (m_bCopyShown) {
            ShowCopyRange(false);
            return true;
        }
        break;
    case VK_LEFT:
        // Stopping at column 0 keeps the key inside its row. FocusPrev sent from there could
        // scroll to the record above and land in the last column, as OnCellNotify does for it.
        if (fc.col > 0) {
            m_pRoot->OnNotifyMsg(RGuiCode::FocusPrev, 0);
            return true;
        }
        break;
    case VK_RIGHT:
        if (fc.col >= 0 && fc.col + 1 < GetDisplayedCount()) {
            m_pRoot->OnNotifyMsg(RGuiCode::FocusNext, 0);
            return true;
        }
        break;
    case VK_UP:
    case VK_DOWN:
        if (fc.col >= 0) {
            // The key counts as handled even when FocusCanLeave refuses, so a cell that keeps the
            // focus does not pass Up or Down on to the base class.
            if (FocusCanLeave())
                m_pRoot->OnNotifyMsg(vk == VK_UP ? RGuiCode::FocusUp : RGuiCode::FocusDown, 0);
            return true;
        }
        break;
    default:
        break;
    }
    return CRGuiCont::OnKeyDown(vk);
}

// Calls OnCellNotify directly and drops its result, so on the last record nothing happens and the
// request is not passed on as OnNotify would do.
void CRGuiGrid::MoveFocusDown()
{
    OnCellNotify(RGuiCode::FocusDown);
}

void CRGuiGrid::MoveFocusUp()
{
    OnCellNotify(RGuiCode::FocusUp);
}

// The focus moves between rows and scrolls at the ends; false lets the root move it on.
bool CRGuiGrid::OnCellNotify(int code)
{
    FocusCell fc;
    GetFocusCell(fc);
    if (fc.col < 0 || !m_pRecMgr)
        return false;
    const int count = GetRecordCount();
    const int top = GetTopIndex();
    const int last = GetDisplayedCount() - 1;
    // The focus is dropped before the top index changes because the row elements are reused for
    // other records. It is set again by column and row only after the reload, when the cells show
    // their new records.
    auto scrollAndFocus = [&](int newTop, int col, int row) {
        m_pRoot->SetFocusElem(nullptr, true);
        m_pRecMgr->SetTopIndex(newTop);
        RelayoutAndReload();
        FocusNearestCell(col, row, true);
    };
    switch (code) {
    case RGuiCode::FocusDown:
    case RGuiCode::Enter:
        // The comma expression discards the result of SetFocusElem, so the move is reported as
        // handled whether or not the focus really changed.
        if (fc.row + 1 < m_nRows)
            return m_pRoot->SetFocusElem(GetCellTarget(fc.col, fc.row + 1), false), true;
        // Reached only from the bottom row. With 10 rows, top 5 and 20 records, 5 + 10 < 20 holds,
        // so top becomes 6 and the focus stays in row 9, now record 15 instead of 14.
        // FocusCanLeave is asked last, only when there is something to scroll to.
        if (top + m_nRows < count && FocusCanLeave()) {
            scrollAndFocus(top + 1, fc.col, m_nRows - 1);
            return true;
        }
        return false;
    case RGuiCode::FocusUp:
        if (fc.row > 0)
            return m_pRoot->SetFocusElem(GetCellTarget(fc.col, fc.row - 1), false), true;
        if (top > 0 && FocusCanLeave()) {
            scrollAndFocus(top - 1, fc.col, 0);
            return true;
        }
        return false;
    case RGuiCode::FocusNext:
        // Only the bottom right cell needs the grid's help: the next cell is column 0 of a record
        // not shown yet. From other cells false is returned and the ordinary handling moves the
        // focus.
        if (fc.row == m_nRows - 1 && fc.col == last && top + m_nRows < count && FocusCanLeave()) {
            scrollAndFocus(top + 1, 0, m_nRows - 1);
            return true;
        }
        return false;
    case RGuiCode::FocusPrev:
        // The mirror case: from the top left cell the grid scrolls up by one and continues in the
        // last displayed column of the new top row.
        if (fc.row == 0 && fc.col == 0 && top > 0 && FocusCanLeave()) {
            scrollAndFocus(top - 1, last, 0);
            return true;
        }
        return false;
    default:
        return false;
    }
}

int CRGuiGrid::OnNotify(int code, RGuiArg arg)
{
    switch (code) {
    case RGuiCode::FocusDown:
    case RGuiCode::Enter:
    case RGuiCode::FocusUp:
    case RGuiCode::FocusNext:
    case RGuiCode::FocusPrev:
        // A focus code that OnCellNotify declines falls through to CRGuiCont at the end, so the
        // move can still be made there.
        if (OnCellNotify(code))
            return 1;
        break;
    case RGuiCode::DividerDropped:
        OnDividerDropped(int(arg));
        return 1;
    case RGuiCode::HScrolled:
        OnHScrolled();
        return 1;
    case RGuiCode::VScrolled:
        OnVScrolled();
        return 1;
    case RGuiCode::Started:
        if (m_bCopyShown)
            ShowCopyRange(false);
        break;
    case RGuiCode::ContextMenu: {
        // For this code the argument carries a pointer to the point of the click; null is left to
        // the base class.
        const POINT* pt = reinterpret_cast<const POINT*>(arg);
        if (!pt || !FocusCanLeave())
            break;
        // The rectangles tested below are members, so they are recalculated before the point is
        // compared with them.
        CalcGeometry();
        if (pt->y < m_rcHeading.bottom) {
            // Within the heading the point belongs to a column or the row header; to the right of
            // it lies the strip that offers adding a column.
            if (pt->x < m_rcHeading.right)
                ShowColumnMenu(pt->x, pt->y);
            else
                ShowAddColumnMenu(pt->x, pt->y);
            return 1;
        }
        const int row = GetRowHeaderAt(pt->x, pt->y);
        if (row >= 0) {
            OnRowHeaderMenu(pt->x, pt->y, row);
            return 1;
        }
        break;
    }
    default:
        break;
    }
    return CRGuiCont::OnNotify(code, arg);
}

// Turns the drop position into a width for the divider that OnHeadingMouse stored in
// m_nDragDivider: -1 is the row header's edge, other values are a displayed column. The outer max
// is applied last, so the text margin wins as the minimum even when the grid is too narrow for the
// upper limit.
void CRGuiGrid::OnDividerDropped(int x)
{
    if (!m_pRoot)
        return;
    const int minimum = m_pRoot->m_nTextMargin;
    const int left = m_rcHeading.left;
    if (m_nDragDivider < 0) {
        m_nRowHdrWidth = std::max(minimum, std::min(m_nTextWidth / 4, x - left));
    } else if (m_nDragDivider < GetDisplayedCount()) {
        CRGuiGridColDsp& d = *m_dsp[size_t(m_nDragDivider)];
        // Converts x from view to column coordinates. With left 0, a header of 16, no offset and a
        // column at m_nX 100, a drop at 216 gives 216 - 100 - 16 = 100. The upper limit leaves
        // room for the row header and one margin.
        d.m_nWidth = std::max(minimum, std::min(m_nTextWidth - m_nRowHdrWidth - minimum,
                                                x + m_nXOffset - d.m_nX - left - m_nRowHdrWidth));
    }
    LayoutColumns();
    LayoutRows();
    m_pRoot->KeepFocusInView(false);
    Invalidate();
}

// Brings the records in line with the scroll bar, whose position has already changed when this
// runs, either by a VScrolled notification or from OnWheel. The old top still comes from
// GetTopIndex, so the two can be compared.
void CRGuiGrid::OnVScrolled()
{
    if (!m_pRecMgr || !m_pRoot)
        return;
    const int top = GetTopIndex();
    const int pos = m_pVScroll->position;
    if (pos == top) {
        m_pRoot->InvalidateRect(m_rcVScroll);
        return;
    }
    FocusCell fc;
    GetFocusCell(fc);
    if (fc.col >= 0) {
        // A cell that will not give up the focus blocks the scroll: the bar's position is set back
        // to the unchanged top.
        if (!FocusCanLeave()) {
            m_pRoot->InvalidateRect(m_rcVScroll);
            m_pRoot->PlaceCtrl(true);
            m_pVScroll->position = top;
            return;
        }
        m_pRoot->SetFocusElem(nullptr, true);
        // Keeps the focus with its record rather than its row: row 4 with top going from 10 to 12
        // becomes row 2. The result may lie outside the rows shown, for instance -1, which is why
        // FocusNearestCell is used below.
        fc.row += top - pos;
    }
    // The top index must be set before the rows are counted, laid out and reloaded, since they
    // show the records starting there.
    m_pRecMgr->SetTopIndex(pos);
    LayoutRowCount();
    LayoutRows();
    ReloadRows();
    if (fc.col >= 0)
        FocusNearestCell(fc.col, fc.row, true);
    Invalidate();
}

void CRGuiGrid::OnHScrolled()
{
    if (!m_pRoot)
        return;
    const int first = FirstColumnFromScroll();
    // The bar moved, but not far enough to reach another first column, so only the bar itself is
    // reset.
    if (first == m_nFirstCol) {
        ResetHScroll();
    } else {
        FocusCell fc;
        GetFocusCell(fc);
        if (fc.col < 0) {
            SetFirstColumn(first);
        } else if (IsColumnVisible(fc.col, first)) {
            SetFirstColumn(first);
            m_pRoot->PlaceCtrl(true);
        } else if (FocusCanLeave()) {
            SetFirstColumn(first);
            FocusNearestCell(fc.col, fc.row, true);
        } else {
            ResetHScroll();
            m_pRoot->PlaceCtrl(true);
        }
    }
    SetHScrollSteps();
    Invalidate();
}

bool CRGuiGrid::OnWheel(int x, int y, int lines)
{
    // The children get the wheel first; the grid scrolls only if none of them used it.
    if (CRGuiCont::OnWheel(x, y, lines))
        return true;
    if (!m_bVScrolling)
        return false;
    // The product is formed in 64 bits so that a large line count cannot overflow, then limited to
    // one page either way: 5 lines at step 3 with a page of 10 move by 10, not 15.
    const long long raw = static_cast<long long>(lines) * m_pVScroll->GetStep();
    m_pVScroll->Step(int(std::clamp<long long>(raw, -m_pVScroll->page, m_pVScroll->page)));
    OnVScrolled();
    return true;
}

// Hit test for the dividers in the heading. It does nothing while another mouse handler is
// installed, so a drag in progress is not replaced.
bool CRGuiGrid::OnHeadingMouse(int type, int flags, int x, int y)
{
    if (!m_pRoot || m_pRoot->GetMouseHandler())
        return false;
    if (type == RGM_RDOWN) {
        m_pRoot->SetMouseHandler(std::make_unique<CRGuiMsHndlrCMenu>(m_pRoot, this));
        if (auto* h = static_cast<CRGuiMsHndlrCMenu*>(m_pRoot->GetMouseHandler()))
            h->m_rect = m_rcHeading;
        return true;
    }
    const int margin = m_pRoot->m_nTextMargin;
    // Arms a drag when the point is within one text margin of the divider. Any mouse event but a
    // right press can arm it, which also shows the sizing cursor on mere hovering. The divider's
    // number is stored for OnDividerDropped.
    auto arm = [&](int dividerX, int divider) {
        const RECT zone{dividerX - margin, m_rcHeading.top, dividerX + margin, m_rcHeading.bottom};
        if (!zone.Contains(POINT{x, y}))
            return false;
        auto handler = std::make_unique<CRGuiMsHndlrHDrag>(this, zone, RGuiCode::DividerDropped);
        handler->m_nDivider = dividerX;
        m_nDragDivider = divider;
        m_pRoot->SetMouseHandler(std::move(handler));
        m_pRoot->SetCursorKind(CRGuiRoot::CursorSizeWE);
        // A press that arrived with the arming starts the drag at once.
        if (type == RGM_LDOWN)
            m_pRoot->GetMouseHandler()->OnMouse(type, flags, x, y);
        return true;
    };
    if (m_nRowHdrWidth > 0 && arm(m_rcHeading.left + m_nRowHdrWidth, -1))
        return true;
    // Column positions are relative to the whole row, so the scroll offset is taken off. With left
    // 0, a header of 16 and offset 100, a column at 100 of width 80 has its divider at 96.
    const int base = m_rcHeading.left + m_nRowHdrWidth - m_nXOffset;
    for (int i = m_nFirstCol; i < GetDisplayedCount(); ++i) {
        const CRGuiGridColDsp& d = *m_dsp[size_t(i)];
        const int right = base + d.m_nX + d.m_nWidth;
        if (right - margin > m_rcHeading.right)
            break;
        if (arm(right, i))
            return true;
    }
    return false;
}

bool CRGuiGrid::OnMouse(int type, int flags, int x, int y)
{
    if (!m_pRoot)
        return false;
    CalcGeometry();
    if (type == RGM_LDOWN) {
        const int hdr = GetRowHeaderAt(x, y);
        // Selecting the record does not consume the press; it continues through the tests below.
        if (m_nSelMode == SelRecords && hdr >= 0)
            ClickRowHeader(hdr + GetTopIndex());
        if (m_nSelMode == SelCells) {
            if (flags & MK_SHIFT) {
                if (ExtendSelection(x, y))
                    return true;
            } else if (m_bSelActive && StartDragCopy(x, y)) {
                return true;
            }
        }
    }
    // Only the rows shown take events; cells left of the first column lie under the row header.
    if (m_rcBody.Contains(POINT{x, y}) && x >= m_rcBody.left + m_nRowHdrWidth) {
        const int i = ChildAt(x, y);
        if (i >= 0 && i < m_nRows && GetChild(i)->OnMouse(type, flags, x, y))
            return true;
    }
    if (m_rcHeading.Contains(POINT{x, y}) && OnHeadingMouse(type, flags, x, y))
        return true;
    // A handler may have been installed by the calls above even though they returned false; it
    // must not be replaced by the ones below.
    if (m_pRoot->GetMouseHandler())
        return false;
    if (type == RGM_LDOWN) {
        if (m_bVScrolling && m_rcVScroll.Contains(POINT{x, y})) {
            m_pRoot->SetMouseHandler(std::make_unique<CRGuiMsHndlrVSB>(this, m_rcVScroll, m_pVScroll.get(), x, y));
            m_pRoot->InvalidateRect(m_rcVScroll);
            return true;
        }
        if (m_bHScrolling && m_rcHScroll.Contains(POINT{x, y})) {
            // The steps are set before the handler is built, since the handler works on this
            // scroll bar.
            SetHScrollSteps();
            m_pRoot->SetMouseHandler(std::make_unique<CRGuiMsHndlrHSB>(this, m_rcHScroll, m_pHScroll.get(), x, y));
            m_pRoot->InvalidateRect(m_rcHScroll);
            return true;
        }
    }
    if (type == RGM_RDOWN) {
        const RECT strip{m_rcHeading.right, m_rcHeading.top, m_rcVScroll.right, m_rcHeading.bottom};
        const int hdr = GetRowHeaderAt(x, y);
        if (strip.Contains(POINT{x, y}) || hdr >= 0) {
            m_pRoot->SetMouseHandler(std::make_unique<CRGuiMsHndlrCMenu>(m_pRoot, this));
            auto* h = static_cast<CRGuiMsHndlrCMenu*>(m_pRoot->GetMouseHandler());
            if (hdr >= 0) {
                const RECT rr = GetRow(hdr)->GetRect();
                h->m_rect = {rr.left, rr.top, rr.left + m_nRowHdrWidth, rr.bottom};
            } else {
                h->m_rect = strip;
            }
            return true;
        }
    }
    return false;
}

void CRGuiGrid::OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath)
{
    CRGuiCont::OnFocusChange(oldPath, newPath);
    // The flag holds for one focus change only. It suppresses both remembering the cell and
    // clearing the selection.
    if (m_bOwnFocusChange) {
        m_bOwnFocusChange = 0;
    } else {
        FocusCell fc;
        GetFocusCell(fc);
        // When the focus leaves the cells, the last column and record stay remembered.
        if (fc.col >= 0) {
            m_nFocusCol = fc.col;
            m_nFocusRec = fc.record;
        }
        if (m_bSelActive) {
            // The selection must be invalidated while its range is still known.
            InvalidateSelection();
            ClearSelection();
        }
    }
    Invalidate();
    if (m_pRoot)
        m_pRoot->PostNotify(RGuiCode::ListFocus, 0);
}

void CRGuiGRow::OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath)
{
    CRGuiCont::OnFocusChange(oldPath, newPath);
    if (!m_pRoot)
        return;
    const int m = std::max(m_pRoot->m_nCellMarginH, m_pRoot->m_nCellMarginV);
    for (const RGuiPath* p : {&oldPath, &newPath}) {
        // On a path through this row, the element one level deeper is the cell. The same depth can
        // belong to another row, hence the parent check.
        CRGui* cell = p->GetPathElement(m_nDepth + 1);
        if (cell && cell->m_pParent == this) {
            const RECT r = cell->GetRect();
            m_pRoot->InvalidateRect({r.left - m, r.top - m, r.right + m, r.bottom + m});
        }
    }
}

// A null rectangle asks about the grid as a whole. Otherwise the rectangle must lie wholly within
// the body and also be visible to every ancestor asked in turn.
bool CRGuiGrid::IsRectVisible(const RECT* rect) const
{
    const RECT own = GetRect();
    if (!rect)
        return m_pParent ? m_pParent->IsRectVisible(&own) : true;
    const RECT b = m_rcBody;
    if (rect->left < b.left || rect->top < b.top || rect->right > b.right || rect->bottom > b.bottom)
        return false;
    return m_pParent ? m_pParent->IsRectVisible(rect) : true;
}

// Scrolls sideways by whole columns. shift is the distance the content will move left, measured
// from the current offset, and is negative when scrolling back.
void CRGuiGrid::ScrollIntoView(const RECT* rect)
{
    if (!rect || !m_bHScrolling || m_dsp.empty()) {
        CRGui::ScrollIntoView(rect);
        return;
    }
    const int viewLeft = m_rcBody.left + m_nRowHdrWidth;
    const int viewRight = m_rcBody.right;
    int first = m_nFirstCol;
    int shift = 0;
    if (rect->left < viewLeft) {
        while (first > 0 && rect->left - shift < viewLeft) {
            --first;
            // With the view starting at 16, offset 200 and a cell at -84, stepping to a column at
            // 100 gives shift -100, and the cell lands at 16.
            shift = m_dsp[size_t(first)]->m_nX - m_nXOffset;
        }
    } else if (rect->right > viewRight) {
        while (first + 1 < GetDisplayedCount() && rect->right - shift > viewRight) {
            const int next = m_dsp[size_t(first + 1)]->m_nX - m_nXOffset;
            // A rectangle wider than the view keeps its left edge visible rather than its right
            // one.
            if (rect->left - next < viewLeft)
                break;
            ++first;
            shift = next;
        }
    }
    if (shift == 0) {
        CRGui::ScrollIntoView(rect);
        return;
    }
    SetFirstColumn(first);
    LayoutRows();
    // The caller's rectangle still describes the position before the scroll, so it is moved by the
    // same amount before CRGui handles it.
    RECT moved = *rect;
    moved.left -= shift;
    moved.right -= shift;
    CRGui::ScrollIntoView(&moved);
    Invalidate();
}

// Sets the boxes of one column from the focused row to the clicked one, in either direction. With
// the focus in row 2 and an unchecked box clicked in row 5, rows 2 to 5 become checked; read-only
// cells and cells that are not check boxes are skipped.
bool CRGuiGrid::SetCheckRange(CRGuiChkBox* box)
{
    FocusCell fc;
    GetFocusCell(fc);
    auto* row = dynamic_cast<CRGuiGRow*>(box->m_pParent);
    if (fc.row < 0 || !row || row->m_pParent != this)
        return false;
    // Read once before the loop, because the loop changes the clicked box too.
    const bool value = !box->GetCheck();
    const int col = box->m_nIndex;
    const int from = std::min(fc.row, row->m_nIndex);
    const int to = std::max(fc.row, row->m_nIndex);
    for (int r = from; r <= to; ++r) {
        auto* cell = dynamic_cast<CRGuiChkBox*>(GetCellElem(col, r));
        if (cell && !cell->IsReadOnly())
            cell->SetCheck(value);
    }
    Invalidate();
    return true;
}

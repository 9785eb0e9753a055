// Painting of the grid: heading, scroll bars, rows with their row headers, the selection and
// copy-range frames, and the focus-cell and parked-cell frames.
#include "guikit/GuiGrid.h"

#include "guikit/GuiRoot.h"
#include "guikit/GuiScroll.h"

#include <algorithm>

namespace {

// Paints the grid from the outside in: frame and heading, then scroll bars, then rows with their
// cells, and last the frames that lie over the cells. Geometry is settled first, and the clip
// rectangle decides how far painting has to go, with early returns once the remaining areas lie
// outside it. Rectangles exclude their right and bottom edges, and dividers are drawn on exactly
// those pixels, so the next column or row starts one pixel further on. Background colours for
// selected cells come from the grid's own override, while the selection and copy frames are drawn
// over the finished rows.
bool Meets(const RECT& a, const RECT& b)
{
    // Rectangles that merely touch don't meet: one ending at 10 and one starting at 10 share no
    // pixel.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A row-header cell: the colour fill, the text centred, a line down its right edge.
void DrawRowHeaderCell(CRGuiRoot* root, const RECT& r, const QString& text, COLORREF back, bool second)
{
    root->FillAndDrawText(r, JUSTIFY_CENTER, 0, root->m_colors[CRGuiRoot::ClrHeadingText], back, text, false);
    // The line lies on the last pixel column inside the cell, so it needs no space beyond the
    // header width.
    root->DrawLine(r.right - 1, r.top, r.right - 1, r.bottom, true, second);
}

}  // namespace

// Colours selected cells and leaves other elements to the base class. A cell sits two levels below
// the grid, with its row in between, and the index test leaves out children of the grid that are
// not shown rows.
void CRGuiGrid::GetBackColor(const CRGui* element, COLORREF& color) const
{
    if (m_bSelActive && m_pRoot && element && element->m_nDepth == m_nDepth + 2 && element->m_pParent &&
        element->m_pParent->m_pParent == this && element->m_pParent->m_nIndex < m_nRows) {
        const int record = element->m_pParent->m_nIndex + GetTopIndex();
        // Record selection asks the record manager for its marks; cell selection compares the
        // displayed column and record with the range.
        const bool selected = m_nSelMode == SelRecords ? (m_pRecMgr && m_pRecMgr->IsMarked(record))
                                                       : m_selRange.Contains(element->m_nIndex, record);
        if (selected) {
            color = m_pRoot->m_colors[CRGuiRoot::ClrMarkedHeading];
            return;
        }
    }
    CRGuiCont::GetBackColor(element, color);
}

void CRGuiGrid::PaintHeading(const RECT& clip, int& focusLeft, int& focusRight)
{
    // Both stay -1 unless the focus column is drawn here, which tells Paint whether to draw the
    // line below it.
    focusLeft = focusRight = -1;
    CRGuiRoot* root = m_pRoot;
    CRGuiRoot::ClipState saved;
    root->PushClip(m_rcHeading, saved);
    const int focusCol = GetFocusColumn();
    int x = m_rcHeading.left;
    if (m_nRowHdrWidth > 0) {
        const RGridRange all = GetAllRange();
        // The corner above the row headers is shown as marked when the selection covers the whole
        // grid.
        const bool everything = m_bSelActive && m_nSelMode == SelCells && m_selRange == all && !all.IsEmpty();
        const RECT r{x, m_rcHeading.top, x + m_nRowHdrWidth, m_rcHeading.bottom};
        DrawRowHeaderCell(root, r, {}, root->m_colors[everything ? CRGuiRoot::ClrMarkedHeading : CRGuiRoot::ClrHeadingBand],
                          focusCol >= 0 && focusCol == m_nFirstCol);
        x += m_nRowHdrWidth;
    }
    // Column positions are measured without scrolling, so the offset is taken off here. With x at
    // 40 and an offset of 120, a column at m_nX 150 starts at 70.
    const int base = x - m_nXOffset;
    // Headings are marked when the selection spans all records, not when it covers just some cells
    // of a column.
    const bool wholeCols = m_bSelActive && m_nSelMode == SelCells && m_selRange.firstRec == 0 &&
                           m_selRange.lastRec == GetRecordCount() - 1 && !m_selRange.IsEmpty();
    int end = x;
    for (int i = m_nFirstCol; i < GetDisplayedCount(); ++i) {
        const CRGuiGridColDsp& d = *m_dsp[size_t(i)];
        const int left = base + d.m_nX;
        // Positions grow from left to right, so once one column starts past the edge the rest do
        // too.
        if (left >= m_rcHeading.right)
            break;
        const RECT cell{left, m_rcHeading.top, left + d.m_nWidth, m_rcHeading.bottom};
        const bool marked = wholeCols && i >= m_selRange.firstCol && i <= m_selRange.lastCol;
        root->DrawHeadingCell(cell, m_cols[size_t(d.m_nCol)]->m_strHeading, 0, marked, i == focusCol);
        if (m_pRecMgr)
            m_pRecMgr->PaintSortMark(i, *this, cell);
        // The focus column is set off on both sides: by its own divider and by the one belonging
        // to the column before it.
        const bool second = i == focusCol || i + 1 == focusCol;
        root->DrawLine(cell.right, cell.top, cell.right, cell.bottom, true, second);
        if (i == focusCol) {
            focusLeft = cell.left;
            focusRight = cell.right;
        }
        end = cell.right + 1;
    }
    // Fills the space right of the last column; with no columns that is all of the heading beyond
    // the row header.
    if (end < m_rcHeading.right)
        root->FillBackground({end, m_rcHeading.top, m_rcHeading.right, m_rcHeading.bottom});
    root->PopClip(saved);
}

void CRGuiGrid::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    CRGuiRoot* root = m_pRoot;
    // Pending row changes are loaded before the geometry is worked out and the rows are painted.
    if (m_bReloadNeeded)
        ReloadRows();
    CalcGeometry();
    RECT frame = GetRect();
    root->DrawContainerFrame(frame, m_bHasFocus ? GS_FOCUS : 0);

    int focusLeft = -1;
    int focusRight = -1;
    PaintHeading(clip, focusLeft, focusRight);
    const RECT& h = m_rcHeading;
    // The heading band goes on over the vertical scroll bar's column up to the inner edge of the
    // frame.
    const int inRight = m_x + m_cx - root->m_nFrameWidth;
    root->FillHeadingBand({h.right, h.top, inRight, h.bottom});
    root->DrawLine(h.right, h.top - 1, h.right, h.bottom, true, false);
    root->DrawLine(m_x - 1, h.bottom, m_x + m_cx + 1, h.bottom, true, false);
    if (focusLeft >= 0)
        root->DrawLine(focusLeft, h.bottom, focusRight + 1, h.bottom, true, true);
    // A clip that ends within the heading needs nothing from the body or the scroll bars.
    if (h.bottom >= clip.bottom)
        return;

    const RECT& b = m_rcBody;
    if (b.right < clip.right) {
        // The bar's area is painted even when there is nothing to scroll, as an empty strip, so
        // that no old pixels remain.
        if (m_bVScrolling)
            m_pVScroll->Paint(root, m_rcVScroll);
        else
            root->DrawEmptyScrollArea(m_rcVScroll, false, 0);
        root->FillBackground({b.right + 1, b.top, m_rcVScroll.left, b.bottom});
        root->DrawLine(b.right, b.top, b.right, b.bottom + 1, true, false);
        // Fills the corner where the two scroll bars meet, starting one gap above the horizontal
        // bar.
        root->FillHeadingBand({m_rcVScroll.left, m_rcHScroll.top - root->m_nScrollGap, m_rcVScroll.right,
                               m_y + m_cy - root->m_nFrameWidth});
        if (clip.left >= b.right)
            return;
    }
    if (b.bottom < clip.bottom) {
        if (m_bHScrolling)
            m_pHScroll->Paint(root, m_rcHScroll);
        else
            root->DrawEmptyScrollArea(m_rcHScroll, false, 0);
        root->FillBackground({b.left, b.bottom + 1, b.right, m_rcHScroll.top});
        root->DrawLine(m_x - 1, b.bottom, m_rcHScroll.right + 1, b.bottom, true, false);
    }
    if (!Meets(b, clip))
        return;
    CRGuiRoot::ClipState saved;
    // The clip starts one pixel above the body so that the outline around a range in the first row
    // keeps its top line.
    root->PushClip({b.left, b.top - 1, b.right, b.bottom}, saved);
    PaintRowBodies(clip);
    // Outlines come after the rows, whose painting would otherwise cover them. The copy frame
    // follows the selection frame and so lies on top where they overlap.
    if (m_bSelActive && m_nSelMode == SelCells) {
        const RECT r = GetRangeRect(m_selRange);
        if (!r.IsEmpty())
            root->DrawBlueOutline(r);
    }
    if (m_bCopyShown) {
        const RECT r = GetRangeRect(m_copyRange);
        if (!r.IsEmpty())
            root->DrawDoubleOutline(r);
    }
    root->PopClip(saved);
    // Called after the body clip is removed, because the focus frame may reach slightly past the
    // body and sets its own wider clip.
    PaintFocusCell();
}

void CRGuiGrid::PaintRowBodies(const RECT& clip)
{
    CRGuiRoot* root = m_pRoot;
    const RECT& b = m_rcBody;
    const int focusRow = GetFocusRow();
    int y = b.top;
    for (int i = 0; i < m_nRows; ++i) {
        CRGuiGRow* row = GetRow(i);
        const RECT rr = row->GetRect();
        // The header part of the line below a row is drawn apart from the cell part, so the focus
        // row can have its header lines emphasised above and below.
        if (m_nRowHdrWidth > 0) {
            const bool focus = i == focusRow;
            root->DrawLine(rr.left, rr.bottom, rr.left + m_nRowHdrWidth, rr.bottom, true, focus);
            if (focus)
                root->DrawLine(rr.left, rr.top - 1, rr.left + m_nRowHdrWidth, rr.top - 1, true, true);
        }
        root->DrawLine(rr.left + m_nRowHdrWidth, rr.bottom, b.right, rr.bottom, false, false);
        // Divider lines are drawn for all rows, but cells are painted just for rows the clip
        // touches.
        if (Meets({b.left, rr.top, b.right, rr.bottom}, clip))
            row->Paint(clip);
        y = rr.bottom + 1;
    }
    // y is now one past the last row's line, or still the top of the body when there are no rows,
    // so the fill covers what is left.
    if (y < b.bottom)
        root->FillBackground({b.left, y, b.right, b.bottom});
}

void CRGuiGrid::PaintFocusCell()
{
    CRGuiRoot* root = m_pRoot;
    const RECT& b = m_rcBody;
    // Allows two pixels beyond the body and into the row headers, since the frame is drawn one
    // pixel outside the cell.
    const RECT grown{b.left + m_nRowHdrWidth - 2, b.top - 2, b.right + 2, b.bottom + 2};
    FocusCell fc;
    GetFocusCell(fc);
    RECT cell{};
    if (fc.col >= 0) {
        cell = GetCellElem(fc.col, fc.row)->GetRect();
    } else if (m_nParkedCol >= 0) {
        // The parked column is kept relative to the first scrolled column and the parked record as
        // an absolute number. With m_nParkedCol 2 and m_nFirstCol 3 the column is 5; with record
        // 57 and top index 50 the row is 7.
        const int col = m_nParkedCol + m_nFirstCol;
        const int row = m_nParkedRec - GetTopIndex();
        // When the parked record is scrolled out of view, or the row has no such column, no frame
        // is drawn.
        if (row < 0 || row >= m_nRows || col >= GetRow(row)->GetCount())
            return;
        cell = GetCellElem(col, row)->GetRect();
    } else {
        return;
    }
    CRGuiRoot::ClipState saved;
    root->PushClip(grown, saved);
    // The real focus cell gets a shadow box and a parked cell a plain outline, so the two can be
    // told apart.
    if (fc.col >= 0)
        root->DrawShadowBox({cell.left - 1, cell.top - 1, cell.right + 1, cell.bottom + 1}, false, false, false);
    else
        root->DrawOutline({cell.left - 1, cell.top - 1, cell.right + 1, cell.bottom + 1},
                          root->m_colors[CRGuiRoot::ClrHighlight2]);
    root->PopClip(saved);
}

void CRGuiGRow::Paint(const RECT& clip)
{
    CRGuiGrid* grid = GetGrid();
    if (!m_pRoot || !grid)
        return;
    CRGuiRoot* root = m_pRoot;
    const RECT own = GetRect();
    const bool focus = (GetState() & GS_HASFOCUS) != 0;
    const int record = GetRecord();
    int left = own.left;
    if (grid->m_nRowHdrWidth > 0) {
        // Focus takes precedence over selection, so a selected row that has the focus shows the
        // focus colour.
        const int back = focus ? CRGuiRoot::ClrFocusHeading
                         : grid->IsRecordSelected(record) ? CRGuiRoot::ClrMarkedHeading
                                                          : CRGuiRoot::ClrHeadingBand;
        DrawRowHeaderCell(root, {own.left, own.top, own.left + grid->m_nRowHdrWidth, own.bottom},
                          QString::number(record + 1), root->m_colors[back], focus);
        left += grid->m_nRowHdrWidth;
    }
    CRGuiRoot::ClipState saved;
    // Starts right of the row header, so a column scrolled partly off to the left can't paint over
    // the record number.
    root->PushClip({left, own.top, own.right, own.bottom}, saved);
    int x = left;
    for (int i = grid->m_nFirstCol; i < GetCount(); ++i) {
        CRGui* cell = GetChild(i);
        const RECT cr = cell->GetRect();
        if (cr.left >= own.right)
            break;
        // A cell may be shorter than its row; the strips above and below it are filled here
        // because the cell paints just its own area.
        if (cr.top > own.top || cr.bottom < own.bottom) {
            root->FillBackground({cr.left, own.top, cr.right, cr.top});
            root->FillBackground({cr.left, cr.bottom, cr.right, own.bottom});
        }
        root->DrawLine(cr.right, own.top, cr.right, own.bottom, true, false);
        // The divider above is drawn in any case, while the cell itself is skipped when the clip
        // doesn't reach it sideways.
        if (cr.right > clip.left && cr.left < clip.right)
            cell->Paint(clip);
        x = cr.right + 1;
    }
    if (x < own.right)
        root->FillBackground({x, own.top, own.right, own.bottom});
    root->PopClip(saved);
}

// Grid selection of cells or records, copying cells as text, the grid's own copy range, and
// pasting it with a report and an undo.
#include "guikit/GuiGrid.h"

#include "foundation/CsvClip.h"
#include "foundation/MsgBox.h"
#include "guikit/GuiDropTarget.h"
#include "guikit/GuiGridAct.h"
#include "guikit/GuiRoot.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>

#include <algorithm>

// --- selection ------------------------------------------------------------------------------

bool CRGuiGrid::GetSelectedRange(RGridRange& range) const
{
    // The range is copied out even when the result is false, so callers have to check the result
    // before using it.
    range = m_selRange;
    return m_bSelActive && m_nSelMode == SelCells && !m_selRange.IsEmpty();
}

// Invalidates the old area before the change and the new one after it, so both are repainted. It
// doesn't switch the selection on: while m_bSelActive is off, the range is stored and nothing is
// invalidated.
void CRGuiGrid::SetSelectedRange(const RGridRange& range)
{
    InvalidateSelection();
    m_selRange = range;
    m_selRange.Order();
    InvalidateSelection();
}

// Requests no repaint. Callers that need the old frame gone call InvalidateSelection first, since
// the range and the marks are lost here.
void CRGuiGrid::ClearSelection()
{
    m_selRange = RGridRange{};
    if (m_nSelMode == SelRecords && m_pRecMgr)
        m_pRecMgr->ClearMarks();
    m_nMarkAnchor = -1;
    m_bSelActive = 0;
}

RGridRange CRGuiGrid::GetAllRange() const
{
    // Without a record manager or records, lastRec is -1 and lies before firstRec.
    return {0, 0, GetDisplayedCount() - 1, m_pRecMgr ? GetRecordCount() - 1 : -1};
}

bool CRGuiGrid::IsRecordSelected(int record) const
{
    if (!m_bSelActive)
        return false;
    if (m_nSelMode == SelRecords)
        return m_pRecMgr && m_pRecMgr->IsMarked(record);
    // In cell mode a record counts as selected when the range spans all displayed columns; a few
    // selected cells don't highlight its row header.
    return m_nSelMode == SelCells && m_selRange.firstCol == 0 && m_selRange.lastCol == GetDisplayedCount() - 1 &&
           record >= m_selRange.firstRec && record <= m_selRange.lastRec;
}

bool CRGuiGrid::IsRowOrColumnSelection() const
{
    RGridRange r;
    // One column or one record wide is enough. The range need not reach across the grid, and a
    // single cell qualifies too.
    return GetSelectedRange(r) && (r.Columns() == 1 || r.Records() == 1);
}

bool CRGuiGrid::GetSelectionRect(RECT& rect) const
{
    rect = GetRangeRect(m_selRange);
    return m_bSelActive && !rect.IsEmpty();
}

void CRGuiGrid::InvalidateRange(const RGridRange& range)
{
    if (!m_pRoot)
        return;
    const RECT r = GetRangeRect(range);
    // Grows the area by one pixel on each side to take in the outline drawn around the range,
    // after limiting its height to the body.
    if (!r.IsEmpty())
        m_pRoot->InvalidateRect({r.left - 1, std::max(r.top, m_rcBody.top) - 1, r.right + 1,
                                 std::min(r.bottom, m_rcBody.bottom) + 1});
    // Headings and row headers change colour when whole columns or whole records are selected, so
    // they are repainted in those cases.
    if (range.firstRec == 0 && range.lastRec == GetRecordCount() - 1)
        m_pRoot->InvalidateRect(m_rcHeading);
    if (range.firstCol == 0 && range.lastCol == GetDisplayedCount() - 1)
        m_pRoot->InvalidateRect({m_rcBody.left, m_rcBody.top, m_rcBody.left + m_nRowHdrWidth, m_rcBody.bottom});
}

void CRGuiGrid::InvalidateSelection()
{
    if (!m_pRoot || !m_bSelActive)
        return;
    if (m_nSelMode == SelCells) {
        InvalidateRange(m_selRange);
        return;
    }
    // Covers the shown rows from the first marked to the last in one strip, including unmarked
    // rows in between. Marked records out of view need no repaint.
    int first = -1;
    int last = -1;
    for (int i = 0; i < m_nRows; ++i) {
        if (m_pRecMgr && m_pRecMgr->IsMarked(i + GetTopIndex())) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first >= 0)
        m_pRoot->InvalidateRect({m_rcBody.left, GetRow(first)->m_y - 1, m_rcBody.right,
                                 GetRow(last)->m_y + m_nRowHeight + 1});
}

// Selects records through the manager's marks. A plain click selects one record, Ctrl toggles one,
// and Shift marks from the anchor to the clicked record, keeping the other marks if Ctrl is down
// too. Shift leaves the anchor alone: with anchor 4, Shift on 9 marks 4 to 9, and Shift on 2 then
// marks 2 to 4.
void CRGuiGrid::ClickRowHeader(int record)
{
    if (!m_pRecMgr || !m_pRoot)
        return;
    if (m_bSelActive) {
        // Has to come before the marks change, because the area is worked out from the current
        // marks.
        InvalidateSelection();
        const bool shift = m_pRoot->IsShiftDown();
        const bool ctrl = m_pRoot->IsCtrlDown();
        if (shift && m_nMarkAnchor >= 0) {
            if (!ctrl)
                m_pRecMgr->ClearMarks();
            m_pRecMgr->SetMarks(std::min(m_nMarkAnchor, record), std::max(m_nMarkAnchor, record), true);
        } else if (ctrl) {
            if (m_pRecMgr->IsMarked(record)) {
                m_pRecMgr->SetMarks(record, record, false);
                // Removing the last mark ends the selection as a whole.
                if (!m_pRecMgr->AnyMarked())
                    m_bSelActive = 0;
            } else {
                m_pRecMgr->SetMarks(record, record, true);
                m_nMarkAnchor = record;
            }
        } else {
            m_pRecMgr->ClearMarks();
            m_pRecMgr->SetMarks(record, record, true);
            m_nMarkAnchor = record;
        }
    } else {
        m_pRecMgr->SetMarks(record, record, true);
        m_nMarkAnchor = record;
        m_bSelActive = 1;
    }
    InvalidateSelection();
    Invalidate();
}

// Extends or starts a cell selection from the point clicked: a heading selects whole columns, the
// corner everything, a row header whole records, and a cell the block between it and the focus
// cell. A click anywhere else, or on the focus cell itself, clears the selection and returns
// false.
bool CRGuiGrid::ExtendSelection(int x, int y)
{
    if (!m_pRoot)
        return false;
    InvalidateSelection();
    const int count = GetRecordCount();
    const int lastCol = GetDisplayedCount() - 1;
    RGridRange range = m_selRange;
    bool consumed = true;
    const bool wholeCols = m_bSelActive && range.firstRec == 0 && range.lastRec == count - 1;
    const bool wholeRecs = m_bSelActive && range.firstCol == 0 && range.lastCol == lastCol;
    int col = -1;
    int row = -1;
    FocusCell fc;
    GetFocusCell(fc);
    if (y < m_rcHeading.bottom) {
        const int c = GetColumnAt(x);
        if (c >= 0) {
            if (wholeCols) {
                // The click moves one edge of the existing columns. With 2 to 5 selected, a click
                // on 3 gives 2 to 3 and a click on 1 gives 1 to 5.
                if (c > range.firstCol)
                    range.lastCol = c;
                else
                    range.firstCol = c;
            } else {
                range = {c, 0, c, count - 1};
            }
        } else if (x >= m_rcHeading.left && x < m_rcHeading.left + m_nRowHdrWidth) {
            range = GetAllRange();
        } else {
            consumed = false;
        }
    } else if (GetCellAt(x, y, col, row) && fc.col >= 0 && !(col == fc.col && row == fc.row)) {
        // The focus cell is the fixed corner and may lie below or right of the clicked one; Order
        // puts the corners right further down.
        range = {fc.col, fc.record, col, row + GetTopIndex()};
    } else if (const int hdr = GetRowHeaderAt(x, y); hdr >= 0) {
        const int rec = hdr + GetTopIndex();
        if (wholeRecs) {
            if (rec > range.firstRec)
                range.lastRec = rec;
            else
                range.firstRec = rec;
        } else {
            range = {0, rec, lastCol, rec};
        }
    } else {
        consumed = false;
    }
    if (consumed) {
        range.Order();
        m_selRange = range;
        // Set before InvalidateSelection, which does nothing while the selection is off.
        m_bSelActive = 1;
        InvalidateSelection();
    } else {
        ClearSelection();
    }
    m_pRoot->PostNotify(RGuiCode::ListFocus, 0);
    return consumed;
}

bool CRGuiGrid::StartDragCopy(int x, int y)
{
    int col = -1;
    int row = -1;
    // A drag starts from a cell inside the selected range; from elsewhere the method returns false
    // and the mouse action can be treated differently.
    if (!m_pRoot || !GetCellAt(x, y, col, row) || !m_selRange.Contains(col, row + GetTopIndex()))
        return false;
    CRCsvClip csv(true);
    CopySelectionToCsv(csv);
    auto* data = new QMimeData;
    data->setText(csv.GetText());
    if (m_pRecMgr)
        m_pRecMgr->AddClipboardFormats(*data, m_selRange);
    auto* drag = new QDrag(m_pRoot);
    // The drag object takes ownership of the data.
    drag->setMimeData(data);
    // Blocks until the drop or cancel, and reports true if the target accepted the data.
    return drag->exec(Qt::CopyAction) != Qt::IgnoreAction;
}

// --- copying --------------------------------------------------------------------------------

void CRGuiGrid::CopyRangeToCsv(CRCsvClip& csv, const RGridRange& range)
{
    // Cleared before the checks, so a range that can't be copied leaves an empty clip rather than
    // old contents.
    csv.Clear();
    if (!m_pRecMgr || range.IsEmpty() || range.lastCol >= GetDisplayedCount())
        return;
    // A scratch row reads the records one by one, so rows shown stay as they are.
    auto scratchOwned = std::make_unique<CRGuiGRow>();
    CRGuiGRow* scratch = static_cast<CRGuiGRow*>(AddChild(std::move(scratchOwned)));
    FillRow(*scratch);
    if (m_bCopyHeadings) {
        for (int c = range.firstCol; c <= range.lastCol; ++c)
            csv.AddField(m_cols[size_t(m_dsp[size_t(c)]->m_nCol)]->m_strHeading);
        csv.EndRow();
    }
    // The manager's top index is moved while copying and has to be put back, or the shown rows
    // would read other records.
    const int top = m_pRecMgr->GetTopIndex();
    const int count = GetRecordCount();
    for (int rec = range.firstRec; rec <= range.lastRec && rec < count; ++rec) {
        // A row shows the record at its own index plus the top index, so the scratch index is
        // subtracted. For scratch index 12 and record 30 the top becomes 18, and for record 3 it
        // becomes -9.
        m_pRecMgr->SetTopIndex(rec - scratch->m_nIndex);
        for (int c = range.firstCol; c <= range.lastCol && c < scratch->GetCount(); ++c) {
            CRGui* cell = scratch->GetChild(c);
            cell->Reload(0);
            csv.AddField(cell->GetText(1));
        }
        csv.EndRow();
    }
    m_pRecMgr->SetTopIndex(top);
    // The scratch row is a real child of the grid during the copy and must be gone before the
    // method returns.
    RemoveChild(scratch->m_nIndex);
}

void CRGuiGrid::CopySelectionToCsv(CRCsvClip& csv)
{
    CopyRangeToCsv(csv, m_selRange);
}

void CRGuiGrid::InvalidateCopyRange()
{
    InvalidateRange(m_copyRange);
}

void CRGuiGrid::ShowCopyCell()
{
    // Without a focus cell the previous copy range and its frame stay as they are.
    FocusCell fc;
    GetFocusCell(fc);
    if (fc.col < 0)
        return;
    // The old frame's area is invalidated before m_copyRange is overwritten, as it can't be found
    // afterwards.
    if (m_bCopyShown)
        InvalidateCopyRange();
    m_copyRange = {fc.col, fc.record, fc.col, fc.record};
    m_bCopyShown = 1;
    InvalidateCopyRange();
}

void CRGuiGrid::ShowCopyRange(bool fromSelection)
{
    if (m_bCopyShown) {
        InvalidateCopyRange();
        m_bCopyShown = 0;
    }
    if (!fromSelection)
        return;
    // Takes the range over before ClearSelection resets it; the selection frame then gives way to
    // the copy frame.
    m_copyRange = m_selRange;
    InvalidateSelection();
    ClearSelection();
    m_bCopyShown = m_copyRange.IsEmpty() ? 0 : 1;
    InvalidateCopyRange();
}

// --- pasting --------------------------------------------------------------------------------

bool CRGuiGrid::GetPasteTarget(RGridRange* out) const
{
    // Works out where a paste would go. The active cell selection is the target, or else the focus
    // cell; out may be null to ask just whether a paste is possible.
    if (m_copyRange.IsEmpty())
        return false;
    const int w = m_copyRange.Columns();
    const int h = m_copyRange.Records();
    RGridRange target;
    FocusCell fc;
    GetFocusCell(fc);
    if (m_bSelActive && m_nSelMode == SelCells && !m_selRange.IsEmpty())
        target = m_selRange;
    else if (fc.col >= 0)
        target = {fc.col, fc.record, fc.col, fc.record};
    else
        return false;
    // In each direction the sizes must agree unless one of them is 1. Two copied columns don't fit
    // three selected ones, but one copied column can fill all three.
    if ((w > 1 && target.Columns() > 1 && target.Columns() != w) ||
        (h > 1 && target.Records() > 1 && target.Records() != h))
        return false;
    // A target one column wide grows to the copied width and is cut off at the last column. Three
    // columns pasted at column 4 of 0 to 5 fill just 4 and 5. Records work the same way.
    if (target.Columns() == 1)
        target.lastCol = std::min(target.firstCol + w - 1, GetDisplayedCount() - 1);
    if (target.Records() == 1)
        target.lastRec = std::min(target.firstRec + h - 1, GetRecordCount() - 1);
    if (out)
        *out = target;
    return true;
}

std::vector<QString> CRGuiGrid::ReadCellTexts(const RGridRange& range)
{
    std::vector<QString> texts;
    if (!m_pRecMgr || range.IsEmpty() || m_nRows <= 0)
        return texts;
    // Field ids are taken from row 0 and stand for the whole column, so records that are not on
    // screen can be read too.
    CRGuiGRow* row0 = GetRow(0);
    for (int rec = range.firstRec; rec <= range.lastRec; ++rec) {
        for (int c = range.firstCol; c <= range.lastCol; ++c) {
            QString text;
            if (c < row0->GetCount())
                m_pRecMgr->GetCellText(row0->GetChild(c)->GetFieldId(), rec, text, 0);
            // A text is added even where there is no cell, so the result stays record by record
            // and text i * columns + j belongs to record i and column j.
            texts.push_back(text);
        }
    }
    return texts;
}

void CRGuiGrid::Paste()
{
    // The action's constructor reads row 0 and needs a valid target, so both are checked before it
    // is created.
    if (!GetPasteTarget(nullptr) || m_nRows <= 0)
        return;
    auto act = std::make_unique<CRGridActPaste>(this);
    act->Do();
    m_actions.push_back(std::move(act));
}

CRGridAct* CRGuiGrid::GetLastAction() const
{
    // The grid keeps ownership; the pointer is no longer valid once the action has been undone or
    // cleared.
    return m_actions.empty() ? nullptr : m_actions.back().get();
}

void CRGuiGrid::UndoLastAction()
{
    if (m_actions.empty())
        return;
    // Taken off the list before it runs, so repeated calls undo the pastes from newest to oldest.
    std::unique_ptr<CRGridAct> act = std::move(m_actions.back());
    m_actions.pop_back();
    act->Undo();
}

void CRGuiGrid::ClearActions()
{
    while (!m_actions.empty())
        m_actions.pop_back();
}

// Records what Do and Undo need while the grid is still unchanged: the target, the field of each
// displayed column and the old texts. The source columns are stored because the copy range may
// have changed by the time of an undo. Row 0 must exist.
CRGridActPaste::CRGridActPaste(CRGuiGrid* grid)
    : CRGridAct(QStringLiteral("Paste from Corvada Clipboard"), grid)
{
    const RGridRange& copy = grid->GetCopyRange();
    m_nSrcCol = copy.firstCol;
    m_nSrcCols = copy.Columns();
    grid->GetPasteTarget(&m_target);
    CRGuiGRow* row0 = grid->GetRow(0);
    for (int c = 0; c < grid->GetDisplayedCount(); ++c) {
        CRGui* cell = c < row0->GetCount() ? row0->GetChild(c) : nullptr;
        const int field = cell ? cell->GetFieldId() : -1;
        m_fieldIds.push_back(field);
        m_kinds.push_back(grid->GetRecMgr()->GetFieldKind(field));
        m_readOnly.push_back(cell && cell->IsReadOnly() ? 1 : 0);
    }
    // Must happen before Do writes the new values, since these texts are what Undo puts back.
    m_oldTexts = grid->ReadCellTexts(m_target);
}

CRGridActPaste::Cell CRGridActPaste::Classify(int srcCol, int tgtCol) const
{
    // Read-only is tested first, so a read-only cell of another type is counted as read-only.
    if (m_readOnly[size_t(tgtCol)])
        return Cell::ReadOnly;
    const int a = m_kinds[size_t(srcCol)];
    const int b = m_kinds[size_t(tgtCol)];
    // A negative kind never pastes, not even onto the same kind. The outcome depends on the
    // columns alone and is the same for all records.
    if (a != b || a < 0 || b < 0)
        return Cell::DifferentType;
    return Cell::Paste;
}

void CRGridActPaste::Do()
{
    CRGuiGRecMgr* mgr = m_pGrid->GetRecMgr();
    const RGridRange& copy = m_pGrid->GetCopyRange();
    // The whole source is read before the first write, so when copy and target overlap, the
    // original values are pasted.
    const std::vector<QString> source = m_pGrid->ReadCellTexts(copy);
    const int w = copy.Columns();
    const int h = copy.Records();
    m_counts = {};
    for (int i = 0; i < m_target.Records(); ++i) {
        for (int j = 0; j < m_target.Columns(); ++j) {
            // A single copied record or column is repeated across the target. With w 2 and h 1,
            // the cell at i 2 and j 1 uses source text 0 * 2 + 1 = 1. GetPasteTarget keeps i and j
            // within the source in the other cases.
            const int si = h == 1 ? 0 : i;
            const int sj = w == 1 ? 0 : j;
            const int tgtCol = m_target.firstCol + j;
            switch (Classify(copy.firstCol + sj, tgtCol)) {
            case Cell::ReadOnly:
                ++m_counts.readOnly;
                break;
            case Cell::DifferentType:
                ++m_counts.differentType;
                break;
            case Cell::Paste:
                if (mgr->PasteValue(m_fieldIds[size_t(tgtCol)], m_target.firstRec + i, source[size_t(si * w + sj)]))
                    ++m_counts.pasted;
                else
                    ++m_counts.otherErrors;
                break;
            }
        }
    }
    // Done before the message box, so the grid can show the new values while the report is open.
    ReloadTargetRows();
    const QString report = FormatPasteReport(m_counts);
    if (!report.isEmpty())
        RMessageBox(report, MB_OK, {}, m_pGrid->GetRoot() ? m_pGrid->GetRoot()->parentWidget() : nullptr);
}

void CRGridActPaste::Undo()
{
    CRGuiGRecMgr* mgr = m_pGrid->GetRecMgr();
    const int w = m_nSrcCols;
    for (int i = 0; i < m_target.Records(); ++i) {
        for (int j = 0; j < m_target.Columns(); ++j) {
            const int tgtCol = m_target.firstCol + j;
            const int srcCol = m_nSrcCol + (w == 1 ? 0 : j);
            // Repeats the test made by Do with the stored columns, so cells that were skipped as
            // read-only or of another type are left alone.
            if (Classify(srcCol, tgtCol) != Cell::Paste)
                continue;
            mgr->PasteValue(m_fieldIds[size_t(tgtCol)], m_target.firstRec + i,
                            m_oldTexts[size_t(i * m_target.Columns() + j)]);
        }
    }
    ReloadTargetRows();
}

void CRGridActPaste::ReloadTargetRows()
{
    const int top = m_pGrid->GetTopIndex();
    for (int rec = m_target.firstRec; rec <= m_target.lastRec; ++rec) {
        // Records scrolled out of view have no row to reload.
        const int row = rec - top;
        if (row >= 0 && row < m_pGrid->GetRowCount())
            m_pGrid->GetRow(row)->Reload(0);
    }
    m_pGrid->Invalidate();
}

QString FormatPasteReport(const CRGridActPaste::Counts& counts)
{
    // A paste without problems gives an empty text, and Do then shows no message.
    if (counts.readOnly == 0 && counts.differentType == 0 && counts.otherErrors == 0)
        return {};
    // Counts are padded to four places so the lines align; 5 pasted and 2 read-only cells give two
    // lines, with a line added just for the kinds of failure that occurred.
    QString text = QString::asprintf("%4d Cells pasted successfully", counts.pasted);
    if (counts.readOnly)
        text += QString::asprintf("\n%4d Cells were read-only", counts.readOnly);
    if (counts.differentType)
        text += QString::asprintf("\n%4d Cells had different types", counts.differentType);
    if (counts.otherErrors)
        text += QString::asprintf("\n%4d Cells had other pasting errors", counts.otherErrors);
    return text;
}

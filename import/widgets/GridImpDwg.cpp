/*
 * Shows the session's import records as a read-only grid that can be sorted, marked and reordered.
 * A row holds a record number and a mark, not the record, so cell texts and sort keys are looked
 * up in the session when needed. Sync brings the rows in line with the session and has to run
 * after records come or go. Row menu commands that delete are posted to the root as notifications,
 * while moves of marked rows are carried out here.
 */
#include "import/widgets/GridImpDwg.h"

#include "drawing/imaging/SorbelImg.h"
#include "guikit/GuiCnfg.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"
#include "import/session/ImpDwgTag.h"
#include "import/session/VrnoImpMgr.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace F = RImpDwgField;

// The sequence is shown with the session's base added: base 100 and sequence 5 give 105. Page 0
// means no page and gives an empty cell.
QString ImpDwgCellText(const CVrnoImpDwgTag& r, int field, int seqBase)
{
    switch (field) {
    case F::Complete: return YesNoText(r.Complete);
    case F::Error: return r.Error;
    case F::Sequence: return QString::asprintf("%3d", seqBase + r.GetSeq());
    case F::SourceFile: return QFileInfo(r.SourcePath).fileName();
    case F::SourceSub: return r.SourceSubFolder;
    case F::Page: return r.Page ? QString::asprintf("%d", r.Page) : QString();
    case F::PageDesc: return r.PageDesc;
    case F::SourcePath: return r.SourcePath;
    case F::Desc: return r.Desc;
    case F::OutputFile: return r.OutputFile;
    case F::Rotation: return RotationName(r.Rotation);
    case F::OutputSub: return r.OutputSubFolder;
    case F::UserInput: return r.UserInput;
    default: return {};
    }
}

// Keys are compared as text, so numeric fields need their own form here. The sequence leaves out
// the base, because adding the same number to each row would not change the order.
QString ImpDwgSortKey(const CVrnoImpDwgTag& r, int field, int seqBase)
{
    switch (field) {
    // Complete records come first in ascending order.
    case F::Complete: return r.Complete ? QStringLiteral("0") : QStringLiteral("1");
    // Numbers right-aligned in blanks: 2 sorts before 10.
    case F::Sequence: return QString::asprintf("%6d", r.GetSeq());
    case F::Page: return QString::asprintf("%6d", r.Page);
    case F::Rotation: return QString::asprintf("%3d", r.Rotation);
    default: return ImpDwgCellText(r, field, seqBase);
    }
}

// --- data source -------------------------------------------------------------------------------

int CRGuiDSrcImpDwg::GetMaxLength(CRGui* element)
{
    // Indexed by field id, so the entries have to follow the numbering of RImpDwgField; slot 0 is
    // a filler. A new field needs an entry here and in the range test below.
    static const int lengths[] = {0, 1, 255, 4, 255, 255, 4, 80, 255, 80, 255, 4, 255, 80};
    const int field = element->GetFieldId();
    return field >= F::Complete && field <= F::UserInput ? lengths[field] : 0;
}

void CRGuiDSrcImpDwg::GetText(CRGui* element, QString& text)
{
    const CVrnoImpDwgTag* record = m_records.RecordAt(m_nRecord);
    text = record ? ImpDwgCellText(*record, element->GetFieldId(), m_records.Session().GetSeqBase()) : QString();
}

bool CRGuiDSrcImpDwg::GetToolTipText(CRGui* element, int, int, QString& text)
{
    text.clear();
    if (!m_records.RecordAt(m_nRecord))
        return false;
    switch (element->GetFieldId()) {
    case F::Sequence: text = QStringLiteral("The sequence in which the files will be renamed"); break;
    case F::Complete:
    case F::Page:
    case F::Rotation: break;
    default: GetText(element, text); break;
    }
    // Complete, page and rotation leave the text empty, and so does a blank cell; false then means
    // there is no tip.
    return !text.isEmpty();
}

bool CRGuiDSrcImpDwg::PutText(CRGui*, const QString&, QString& message, QString&)
{
    message = QStringLiteral("Read Only");
    return false;
}

// --- records -----------------------------------------------------------------------------------

CRGuiGRecMgrImpDwg::CRGuiGRecMgrImpDwg(CVrnoImpMgr& session)
    : m_session(session), m_pOwnDSrc(std::make_unique<CRGuiDSrcImpDwg>(*this))
{
    m_pDSrc = m_pOwnDSrc.get();
}

CRGuiGRecMgrImpDwg::~CRGuiGRecMgrImpDwg() = default;

void CRGuiGRecMgrImpDwg::ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save)
{
    QString name = key;
    AppendKeyPart(name, QStringLiteral("RecMgr"));
    if (save) {
        cnfg.WriteStr(name, QStringLiteral("%1;%2").arg(m_sortField).arg(m_ascending));
        return;
    }
    QString text;
    if (!cnfg.ReadStr(name, text))
        return;
    // The saved form is field;ascending, so "5;0" sorts by field 5 downwards. A missing second
    // part means ascending, and a field that is not a number becomes 0, which leaves the rows as
    // they are.
    const QStringList parts = text.split(QLatin1Char(';'));
    m_sortField = parts.value(0).toInt();
    m_ascending = parts.value(1, QStringLiteral("1")).toInt() != 0 ? 1 : 0;
    SortAgain();
}

void CRGuiGRecMgrImpDwg::Sort(CRGui* cell, bool ascending, bool, int)
{
    if (cell)
        SortBy(cell->GetFieldId(), ascending);
}

void CRGuiGRecMgrImpDwg::SortBy(int field, bool ascending)
{
    if (field <= 0)
        return;
    m_sortField = field;
    m_ascending = ascending ? 1 : 0;
    SortAgain();
}

// Builds each row's key once, sorts the pairs and moves the rows back. A row whose record is gone
// gets an empty key. The sort is stable, so rows with equal keys keep their previous order in both
// directions.
void CRGuiGRecMgrImpDwg::SortAgain()
{
    if (m_sortField <= 0)
        return;
    const int base = m_session.GetSeqBase();
    std::vector<std::pair<QString, std::unique_ptr<CRGuiGRecImpDwg>>> keyed;
    keyed.reserve(m_rows.size());
    for (auto& row : m_rows) {
        const CVrnoImpDwgTag* record = m_session.FindDwgTag(row->Record);
        keyed.emplace_back(record ? ImpDwgSortKey(*record, m_sortField, base).toUpper() : QString(), std::move(row));
    }
    const bool ascending = m_ascending != 0;
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
        const int c = a.first.compare(b.first, Qt::CaseInsensitive);
        // Equal keys must give false both ways, so descending tests for greater instead of
        // negating the ascending result.
        return ascending ? c < 0 : c > 0;
    });
    // The rows were moved out above and m_rows holds null pointers until it is refilled.
    m_rows.clear();
    for (auto& k : keyed)
        m_rows.push_back(std::move(k.second));
}

// Takes a row counted from the top visible one and removes the row alone. If its record is still
// in the session, the next Sync adds the row again.
void CRGuiGRecMgrImpDwg::DeleteRecord(int visibleRow)
{
    const int index = m_nTopIndex + visibleRow;
    if (index >= 0 && index < int(m_rows.size()))
        m_rows.erase(m_rows.begin() + index);
}

void CRGuiGRecMgrImpDwg::ClearMarks()
{
    for (auto& row : m_rows)
        row->Mark = false;
}

int CRGuiGRecMgrImpDwg::CountMarked()
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const auto& row) { return row->Mark; }));
}

void CRGuiGRecMgrImpDwg::DeleteMarked()
{
    std::erase_if(m_rows, [](const auto& row) { return row->Mark; });
}

bool CRGuiGRecMgrImpDwg::IsMarked(int index)
{
    return index >= 0 && index < int(m_rows.size()) && m_rows[size_t(index)]->Mark;
}

// Both ends are included. With 10 rows, -2 to 20 marks rows 0 to 9; an empty list gives a last of
// -1 and the loop does not run.
void CRGuiGRecMgrImpDwg::SetMarks(int first, int last, bool marked)
{
    first = std::max(first, 0);
    last = std::min(last, int(m_rows.size()) - 1);
    for (int i = first; i <= last; ++i)
        m_rows[size_t(i)]->Mark = marked;
}

// The position counts rows as they stand before the move. With A B C D E, A and C marked and
// position 4, both lie above it, so the position drops to 2 among the kept B D E and the result is
// B D A C E. Returns where the first moved row now stands.
int CRGuiGRecMgrImpDwg::MoveMarked(int index)
{
    index = std::clamp(index, 0, int(m_rows.size()));
    // The test in the loop needs the original position, since index shrinks as marked rows are
    // found.
    const int before = index;
    std::vector<std::unique_ptr<CRGuiGRecImpDwg>> taken;
    std::vector<std::unique_ptr<CRGuiGRecImpDwg>> kept;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        auto& row = m_rows[size_t(i)];
        if (row->Mark) {
            if (i < before)
                --index;
            taken.push_back(std::move(row));
        } else {
            kept.push_back(std::move(row));
        }
    }
    kept.insert(kept.begin() + index, std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
    m_rows = std::move(kept);
    return index;
}

void CRGuiGRecMgrImpDwg::AddRow(int record)
{
    auto row = std::make_unique<CRGuiGRecImpDwg>();
    row->Record = record;
    m_rows.push_back(std::move(row));
}

void CRGuiGRecMgrImpDwg::Sync()
{
    // Rows without a record go first, so that the set below holds just the records still shown.
    std::erase_if(m_rows, [this](const auto& row) { return !m_session.FindDwgTag(row->Record); });
    QSet<int> shown;
    for (const auto& row : m_rows)
        shown.insert(row->Record);
    bool added = false;
    for (const auto& record : m_session.Records()) {
        if (!shown.contains(record->Number)) {
            AddRow(record->Number);
            added = true;
        }
    }
    // Sorting again would undo an order made by hand, so it is left out when nothing was added.
    // Without a sort field, new rows stay at the end in session order.
    if (added)
        SortAgain();
    // Removed rows can leave the scroll position past the end of the list.
    m_nTopIndex = PullTopBack(m_nTopIndex, m_nVisRows, int(m_rows.size()));
}

// Null for an index out of range and also for a row whose record has left the session before Sync
// ran, so callers have to test the result.
CVrnoImpDwgTag* CRGuiGRecMgrImpDwg::RecordAt(int index) const
{
    return index >= 0 && index < int(m_rows.size()) ? m_session.FindDwgTag(m_rows[size_t(index)]->Record) : nullptr;
}

CVrnoImpDwgTag* CRGuiGRecMgrImpDwg::GetRowDwgTag(int visibleRow) const { return RecordAt(m_nTopIndex + visibleRow); }

std::vector<int> CRGuiGRecMgrImpDwg::RowRecords() const
{
    std::vector<int> out;
    for (const auto& row : m_rows)
        out.push_back(row->Record);
    return out;
}

// The numbers come in the order of the rows, not in the order of marking.
std::vector<int> CRGuiGRecMgrImpDwg::MarkedRecords() const
{
    std::vector<int> out;
    for (const auto& row : m_rows) {
        if (row->Mark)
            out.push_back(row->Record);
    }
    return out;
}

// --- grid --------------------------------------------------------------------------------------

CRGuiGridImpDwg::CRGuiGridImpDwg() { m_nSelMode = SelRecords; }

// The cast is unchecked: this grid has to be given a CRGuiGRecMgrImpDwg as its record manager.
CRGuiGRecMgrImpDwg* CRGuiGridImpDwg::Records() const { return static_cast<CRGuiGRecMgrImpDwg*>(GetRecMgr()); }

void CRGuiGridImpDwg::OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath)
{
    CRGuiGrid::OnFocusChange(oldPath, newPath);
    if (m_pRoot)
        m_pRoot->PostNotify(NotifyFocus, 0);
}

void CRGuiGridImpDwg::OnRowHeaderMenu(int x, int y, int row)
{
    CRGuiGRecMgrImpDwg* records = Records();
    if (!records || !m_pRoot)
        return;
    const int index = GetTopIndex() + row;
    if (index < 0 || index >= records->GetRecordCount())
        return;
    // The menu text counts rows from 1, while the command below gets the index from 0.
    const int n = index + 1;
    const int marked = records->CountMarked();
    std::unique_ptr<CRGuiMenuItem> menu;
    CRGuiMenuItem::AddToList(menu, MenuDeleteRow, QString::asprintf("Delete row %d", n), 0);
    if (marked > 0) {
        menu->AddItem(MenuDeleteMarked, QString::asprintf("Delete %d SELECTED row(s)", marked), 0);
        menu->AddSeparator();
        menu->AddItem(MenuMoveBefore, QString::asprintf("Move %d selected rows to before row %d", marked, n), 0);
        menu->AddItem(MenuMoveToEnd, QString::asprintf("Move %d selected rows to END", marked), 0);
    }
    RunRowCommand(m_pRoot->TrackPopupMenu(menu.get(), x, y), index);
}

void CRGuiGridImpDwg::RunRowCommand(int id, int index)
{
    CRGuiGRecMgrImpDwg* records = Records();
    if (!records || !m_pRoot)
        return;
    switch (id) {
    // The index sent counts from the start of the list, whereas DeleteRecord expects a row counted
    // from the top visible one.
    case MenuDeleteRow: m_pRoot->PostNotify(NotifyDeleteRow, index); break;
    case MenuDeleteMarked: m_pRoot->PostNotify(NotifyDeleteMarked, 0); break;
    case MenuMoveBefore: MoveMarkedRows(index); break;
    // The record count is a valid position for MoveMarked and means after the last row.
    case MenuMoveToEnd: MoveMarkedRows(records->GetRecordCount()); break;
    default: break;
    }
}

void CRGuiGridImpDwg::MoveMarkedRows(int position)
{
    CRGuiGRecMgrImpDwg* records = Records();
    if (!records || !m_pRoot || records->CountMarked() == 0)
        return;
    const int col = std::max(GetFocusColumn(), 0);
    // Rows have changed places, so the layout and cells are rebuilt before the focus is set on the
    // first moved row.
    const int first = records->MoveMarked(position);
    m_pRoot->Relayout();
    Rebuild(0);
    // The grid's own focus move: the marks stay, so the rows can be moved again.
    m_bOwnFocusChange = 1;
    SetFocusCell(col, first, -1);
    m_bOwnFocusChange = 0;
    Invalidate();
}

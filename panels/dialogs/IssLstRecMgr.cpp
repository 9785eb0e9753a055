// The issue list's records, cells and sort keys.
#include "panels/dialogs/IssLstRecMgr.h"

#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "panels/dialogs/DlgIssProp.h"
#include "stores/SbvProjDBMgr.h"

#include <QDateTime>

// Holds the issue list's rows and gives each cell its text, tooltip and sort key. Load reads a
// project's issues and sorts them again; Sort remembers the direction, which InsertIndexFor and
// PaintSortMark then rely on. The same key function serves sorting and the placing of a new issue,
// so both follow one order. A click on a picture cell moves the focus to its row and posts a
// command, leaving the properties dialog to the receiver.
QString IssueSortKey(const CSbvIssue& issue, int field)
{
    namespace F = RIssLstField;
    switch (field) {
    case F::Stat:
        // The keys rank by urgency and differ from the picture numbers that GetText returns for
        // the same statuses.
        switch (issue.StatCurr) {
        case RIssueStatus::Critical: return QStringLiteral("1");
        case RIssueStatus::Open: return QStringLiteral("2");
        case RIssueStatus::Resolved: return QStringLiteral("3");
        default: return QStringLiteral("4");
        }
    case F::Desc: return issue.Desc;
    case F::CrName: return issue.CreateName;
    // Year first and fixed width, so text order is time order. Issues not posted have an empty key
    // and come first when ascending.
    case F::PostTime:
        return issue.PostTime ? QDateTime::fromSecsSinceEpoch(issue.PostTime).toString(QStringLiteral("yyyyMMddHHmmss"))
                              : QString();
    case F::Assign: return QString::asprintf("%4d", int(issue.Assignments.size()));
    default: return {};
    }
}

// --- data source ------------------------------------------------------------------------------

int CRGuiDSrcIssLst::FindField(const QString& name)
{
    // The order must follow the field IDs, which start at 1: "CrName" at index 2 gives field 3.
    static const char* const names[] = {"Stat", "Desc", "CrName", "PostTime", "Assign"};
    for (int i = 0; i < int(std::size(names)); ++i) {
        if (name == QLatin1String(names[i]))
            return i + 1;
    }
    return -1;
}

void CRGuiDSrcIssLst::GetText(CRGui* element, QString& text)
{
    namespace F = RIssLstField;
    const CSbvIssue* issue = m_records.At(m_nRecord);
    text.clear();
    if (!issue)
        return;
    // Status and assignment cells return a picture number as text: 15 for an issue with
    // assignments, 16 for one without. An unknown status leaves the cell empty.
    switch (element->GetFieldId()) {
    case F::Stat:
        switch (issue->StatCurr) {
        case RIssueStatus::Open: text = QStringLiteral("12"); break;
        case RIssueStatus::Critical: text = QStringLiteral("14"); break;
        case RIssueStatus::Resolved: text = QStringLiteral("13"); break;
        default: break;
        }
        break;
    case F::Desc: text = issue->Desc; break;
    case F::CrName: text = issue->CreateName; break;
    case F::PostTime: text = issue->PostTime ? FormatIssueTime(issue->PostTime) : QStringLiteral("Not posted"); break;
    case F::Assign: text = issue->Assignments.empty() ? QStringLiteral("16") : QStringLiteral("15"); break;
    default: break;
    }
}

bool CRGuiDSrcIssLst::GetToolTipText(CRGui* element, int, int, QString& text)
{
    const CSbvIssue* issue = m_records.At(m_nRecord);
    text.clear();
    if (!issue)
        return false;
    switch (element->GetFieldId()) {
    case RIssLstField::Stat: text = IssueStatusName(issue->StatCurr); break;
    // The title's tooltip is the issue's note, so the note can be read without opening the
    // properties.
    case RIssLstField::Desc: text = issue->Note; break;
    case RIssLstField::PostTime:
        if (!issue->PostTime)
            text = QStringLiteral("Not Posted");
        break;
    default: break;
    }
    return !text.isEmpty();
}

// --- records ----------------------------------------------------------------------------------

CRGuiGRecMgrIss::CRGuiGRecMgrIss() : m_pOwnDSrc(std::make_unique<CRGuiDSrcIssLst>(*this)) { m_pDSrc = m_pOwnDSrc.get(); }

CRGuiGRecMgrIss::~CRGuiGRecMgrIss() = default;

void CRGuiGRecMgrIss::Load(const QString& projId)
{
    // Kept even when the database is closed and the list stays empty.
    m_strProjId = projId;
    m_rows.clear();
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get(); db && db->IsOpen() && !projId.isEmpty())
        db->ListIssues(projId, m_rows);
    SortAgain();
}

void CRGuiGRecMgrIss::Sort(CRGui* cell, bool ascending, bool addKey, int focusRow)
{
    // A cell without a field ID leaves the remembered direction alone, though the base class still
    // gets the call.
    if (cell && cell->GetFieldId() > 0)
        m_bAscending = ascending ? 1 : 0;
    CRGuiGRecMgrMarked<CSbvIssue>::Sort(cell, ascending, addKey, focusRow);
}

// A row that does not exist gives false with error left untouched; the other failures are decided
// before the row is removed.
bool CRGuiGRecMgrIss::DeleteIssueAt(int index, QString& error)
{
    CSbvIssue* issue = At(index);
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!issue)
        return false;
    if (!db || !db->IsOpen()) {
        error = QStringLiteral("Server not responding");
        return false;
    }
    if (!db->DeleteIssue(issue->GetID(), error))
        return false;
    // Later rows move up by one here, so indexes held by a caller past this row are out of date.
    m_rows.erase(m_rows.begin() + index);
    return true;
}

int CRGuiGRecMgrIss::InsertIndexFor(const CSbvIssue& issue) const
{
    const int field = GetSortField();
    if (field <= 0)
        return 0;
    const QString key = IssueSortKey(issue, field);
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const int c = IssueSortKey(*m_rows[size_t(i)], field).compare(key, Qt::CaseInsensitive);
        // An issue with an equal key goes before the existing ones. Ascending titles A, C, E with
        // a new C give 1; descending E, C, A with a new D also give 1, as C is the first title not
        // above D.
        if (m_bAscending ? c >= 0 : c <= 0)
            return i;
    }
    return int(m_rows.size());
}

int CRGuiGRecMgrIss::FindIssue(const QString& issueId) const
{
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_rows[size_t(i)]->GetID() == issueId)
            return i;
    }
    return -1;
}

void CRGuiGRecMgrIss::PaintSortMark(int displayedColumn, CRGuiGrid& grid, const RECT& cell)
{
    // Displayed columns can differ in order from the grid's own, so the position is translated
    // first. The mark is drawn only in the column whose field is the sort field.
    const CRGui* proto = grid.GetColumn(grid.GetDisplayed(displayedColumn).m_nCol).m_pProto.get();
    if (!proto || !grid.m_pRoot || GetSortField() <= 0 || proto->GetFieldId() != GetSortField())
        return;
    grid.m_pRoot->DrawHeadMark(m_bAscending == 0, QStringLiteral(" "),
                               {cell.left + 2, cell.top, cell.right - 3, cell.bottom});
}

// --- pictures ---------------------------------------------------------------------------------

std::unique_ptr<CRGui> CRGuiBmpIssLst::Clone() const
{
    // Made as this class, so that the copy keeps the click handling.
    auto clone = std::make_unique<CRGuiBmpIssLst>(m_nFieldId);
    CopyTo(*clone);
    return clone;
}

bool CRGuiBmpIssLst::OnMouse(int type, int flags, int x, int y)
{
    // The press is handled here and not passed to the base class; other mouse events are.
    if (type == RGM_LDOWN && m_pRoot) {
        if (!IsFocus())
            SetFocus(x, y);
        // The focus is on this row by the time the notification arrives.
        m_pRoot->PostNotify(CmdProperties, 0);
        return true;
    }
    return CRGuiBmpSbv::OnMouse(type, flags, x, y);
}

// The point actions of the working measurement.
#include "editing/actions/ActTkoPts.h"

#include "model/drawing/SorbelDwg.h"
#include "editing/actions/MeasEdit.h"
#include "editing/editor/SbvDoxEd.h"
#include "model/doxels/SbvDoxTko.h"

#include <algorithm>
#include <array>

// Carries out and takes back the changes to the points of the measurement being drawn. An action
// keeps no pointer to that measurement: Do and Undo each ask the editor for it, and without one no
// point changes. Undo mostly removes from the end or by number, relying on what Do stored, so it
// is right only while the measurement stands as Do left it; actions must be undone in reverse
// order. Most changes are framed by an InvalidateEditDox before and Tail after. A negative rubber
// argument leaves the rubber band alone, 0 carries it on from the last point and 1 starts it
// afresh.
void CSbvDoxActTkoPt::Tail(int rubber, bool invalidate)
{
    m_editor->AfterAction();
    if (m_legend)
        m_editor->RefreshLegend();
    if (invalidate)
        m_editor->InvalidateEditDox();
    if (rubber >= 0)
        m_editor->ShowRubberFromLast(rubber);
    m_editor->UpdatePanes();
}

int CSbvDoxActTkoPt::LastGroupEmpty(const CSbvDoxTko& tko) { return tko.GetLastItemPtCount() == 0 ? 1 : 0; }

CSbvDoxActTkoAddPt::CSbvDoxActTkoAddPt(CSbvDoxEd* editor, int x, int y, bool uncounted)
    : CSbvDoxActTkoPt(editor, 1), m_uncounted(uncounted), m_pt{x, y}
{
}

void CSbvDoxActTkoAddPt::Do()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    const int tool = m_editor->GetTool();
    m_editor->InvalidateEditDox();
    tko->AddPt(m_pt.x, m_pt.y, m_uncounted);
    // Runs only when the whole measurement has just received its first point; the first point of a
    // later group does not come here, because GetPtCount counts over all groups.
    if (tko->GetPtCount() == 1)
        tko->CheckDetailScale(true, 1);
    // The typed length reads the last segment in its constructor, so it has to be made after
    // AddPt. With a single point in the group there is no segment to offer.
    if (tko->GetLastItemPtCount() >= 2)
        SetMeasEdit(std::make_unique<CSbvMeasEditLen>(m_editor));
    // With the two-point line tool the second point completes a line, so the band restarts there;
    // with other tools it restarts only if the last group has no point.
    const bool restart = LastGroupEmpty(*tko) ||
                         (tool == CSbvDoxEd::Tool2PtLines && tko->GetLastItemPtCount() > 1);
    Tail(restart ? 1 : 0);
}

void CSbvDoxActTkoAddPt::Undo()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    m_editor->InvalidateEditDox();
    tko->DeleteLastPt();
    Tail(LastGroupEmpty(*tko), false);
}

CSbvDoxActTkoAddMultPt::CSbvDoxActTkoAddMultPt(CSbvDoxEd* editor, const std::vector<POINT>& points)
    : CSbvDoxActTkoPt(editor, 1), m_pts(points)
{
}

void CSbvDoxActTkoAddMultPt::Do()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    POINT last{};
    // A list that starts where the measurement ends adds that point once, for good.
    if (!m_pts.empty() && tko->GetLastPt(&last) > 0 && m_pts.front() == last)
        m_pts.erase(m_pts.begin());
    m_editor->InvalidateEditDox();
    for (const POINT& p : m_pts)
        tko->AddPt(p.x, p.y, false);
    Tail(0);
}

void CSbvDoxActTkoAddMultPt::Undo()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    m_editor->InvalidateEditDox();
    // Counts the list as Do left it, after a shared first point was dropped. A measurement ending
    // at (5,5) given (5,5), (9,5), (9,9) gains two points, and two are removed here.
    for (size_t i = 0; i < m_pts.size(); ++i)
        tko->DeleteLastPt();
    Tail(LastGroupEmpty(*tko), false);
}

namespace {

// The editor's anchor of one-point lines; false when the measurement has no such point.
bool AnchorPt(const CSbvDoxEd& editor, const CSbvDoxTko& tko, POINT& anchor)
{
    return tko.GetPoint(editor.GetAnchorPt(), anchor);
}

}  // namespace

CSbvDoxActTko1PtLine::CSbvDoxActTko1PtLine(CSbvDoxEd* editor, int x, int y, bool uncounted)
    : CSbvDoxActTkoPt(editor, 1), m_uncounted(uncounted), m_pt{x, y}
{
}

void CSbvDoxActTko1PtLine::Do()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    POINT anchor{};
    if (!tko || !AnchorPt(*m_editor, *tko, anchor))
        return;
    m_editor->InvalidateEditDox();
    // The line gets a group of its own, so it is not joined to the points drawn before. The anchor
    // was already copied out by value, so the new group cannot affect it.
    tko->NewItem();
    tko->AddPt(anchor.x, anchor.y, m_uncounted);
    tko->AddPt(m_pt.x, m_pt.y, m_uncounted);
    // Undo removes two points only when this is set; otherwise undoing an action that found no
    // anchor would eat two points of earlier work.
    m_done = true;
    SetMeasEdit(std::make_unique<CSbvMeasEditLen>(m_editor));
    Tail(0);
}

void CSbvDoxActTko1PtLine::Undo()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko || !m_done)
        return;
    m_done = false;
    m_editor->InvalidateEditDox();
    tko->DeleteLastPt();
    tko->DeleteLastPt();
    Tail(0, false);
}

CSbvDoxActTko1PtLineDox::CSbvDoxActTko1PtLineDox(CSbvDoxEd* editor, const CSbvDoxTko& other)
    : CSbvDoxActTkoPt(editor, 1)
{
    // The points are copied now: the other measurement may leave the drawing before Do.
    other.GetAllPoints(m_otherPts, nullptr);
}

void CSbvDoxActTko1PtLineDox::Do()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    POINT anchor{};
    if (!tko || !AnchorPt(*m_editor, *tko, anchor))
        return;
    // Taken before the first new point, as Undo deletes back down to this count. Each copied point
    // costs two: with 5 points before and 3 copied ones, the measurement grows to 11.
    m_countBefore = tko->GetPtCount();
    m_editor->InvalidateEditDox();
    for (const POINT& p : m_otherPts) {
        tko->NewItem();
        tko->AddPt(anchor.x, anchor.y, false);
        tko->AddPt(p.x, p.y, false);
    }
    Tail(0);
}

void CSbvDoxActTko1PtLineDox::Undo()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    m_editor->InvalidateEditDox();
    while (tko->GetPtCount() > m_countBefore)
        tko->DeleteLastPt();
    Tail(0, false);
}

CSbvDoxActTko2PtRect::CSbvDoxActTko2PtRect(CSbvDoxEd* editor, int x, int y, bool othersUncounted)
    : CSbvDoxActTkoPt(editor, 1), m_othersUnc(othersUncounted), m_second{x, y}
{
}

void CSbvDoxActTko2PtRect::Do()
{
    m_added = 0;
    CSbvDoxTko* tko = m_editor->GetEditTko();
    // A rectangle needs exactly one point in the last group, its first corner. Otherwise m_added
    // stays 0, which tells Undo that there is nothing to take back.
    if (!tko || tko->GetLastItemPtCount() != 1)
        return;
    tko->GetLastPt(&m_first);
    // The first corner is deleted and added again below, and once more by Undo, so its own
    // uncounted flag has to be carried along; the other corners get m_othersUnc.
    m_firstUnc = tko->GetPtUncounted(tko->GetPtCount() - 1);
    const LONG minX = std::min(m_first.x, m_second.x);
    const LONG maxX = std::max(m_first.x, m_second.x);
    const LONG minY = std::min(m_first.y, m_second.y);
    const LONG maxY = std::max(m_first.y, m_second.y);
    // The winding follows the display: the page may be shown turned.
    bool leftwards = m_second.x < m_first.x;
    if (const CSorbelDwg* dwg = m_editor->GetDwg())
        leftwards = dwg->DwgToImg(m_second.x, m_second.y).x < dwg->DwgToImg(m_first.x, m_first.y).x;
    // Both lists start at the smallest x and y and differ only in direction. When the second point
    // is shown to the left of the first, y is walked first, otherwise x.
    const std::array<POINT, 4> corners =
        leftwards ? std::array<POINT, 4>{POINT{minX, minY}, POINT{minX, maxY}, POINT{maxX, maxY}, POINT{maxX, minY}}
                  : std::array<POINT, 4>{POINT{minX, minY}, POINT{maxX, minY}, POINT{maxX, maxY}, POINT{minX, maxY}};
    m_editor->InvalidateEditDox();
    tko->DeleteLastPt();
    // The group held only the first corner, so points found here now belong to an earlier group,
    // and the rectangle must not be appended to it.
    if (tko->GetLastItemPtCount() > 0)
        tko->NewItem();
    // The list is entered at the corner the user placed, so that one stays the first point.
    // Without a drawing, (50,30) then (10,10) runs leftwards and gives (50,30), (50,10), (10,10),
    // (10,30).
    const auto start = std::find(corners.begin(), corners.end(), m_first);
    const size_t first = start == corners.end() ? 0 : size_t(start - corners.begin());
    tko->AddPt(m_first.x, m_first.y, m_firstUnc);
    m_added = 1;
    // Corners that coincide (a flat rectangle) are added once.
    POINT previous = m_first;
    // For a flat rectangle from (10,10) to (50,10) only (50,10) passes the test below, so m_added
    // ends at 2 and Undo removes two points instead of four.
    for (size_t i = 1; i < corners.size(); ++i) {
        const POINT& c = corners[(first + i) % corners.size()];
        if (c == m_first || c == previous)
            continue;
        tko->AddPt(c.x, c.y, m_othersUnc);
        previous = c;
        ++m_added;
    }
    Tail(1);
}

void CSbvDoxActTko2PtRect::Undo()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko || m_added == 0)
        return;
    m_editor->InvalidateEditDox();
    for (int i = 0; i < m_added; ++i)
        tko->DeleteLastPt();
    // Same rule as in Do: the lone first corner goes back into a group of its own, not onto the
    // end of an earlier one.
    if (tko->GetLastItemPtCount() > 0)
        tko->NewItem();
    tko->AddPt(m_first.x, m_first.y, m_firstUnc);
    Tail(0, false);
}

CSbvDoxActTkoEditPt::CSbvDoxActTkoEditPt(CSbvDoxEd* editor, int x, int y, bool uncounted, int number, int mode)
    : CSbvDoxActTkoPt(editor, 1), m_number(number), m_mode(mode), m_uncounted(uncounted), m_new{x, y}
{
}

CSbvDoxActTkoEditPt::~CSbvDoxActTkoEditPt() = default;

void CSbvDoxActTkoEditPt::EndWithFeedbackCleared()
{
    Tail(-1);
    m_editor->ClearFeedback();
}

void CSbvDoxActTkoEditPt::Do()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    m_editor->InvalidateEditDox();
    switch (m_mode) {
    case Insert:
        tko->InsertPt(m_number, m_new.x, m_new.y, m_uncounted, 2);
        break;
    case Move:
        // The old position is read at each Do, before SetPoint overwrites it, since Undo has no
        // other source for it.
        tko->GetPoint(m_number, m_old);
        tko->SetPoint(m_number, m_new.x, m_new.y);
        break;
    case Delete: {
        // The copy must be taken before DeletePt, because Undo rebuilds all groups from it. IsTko
        // is checked first, as the cast itself checks nothing.
        std::unique_ptr<CSbvDox> before = tko->Clone();
        m_before.reset(before && before->IsTko() ? static_cast<CSbvDoxTko*>(before.release()) : nullptr);
        tko->DeletePt(m_number);
        break;
    }
    default:
        return;
    }
    EndWithFeedbackCleared();
}

void CSbvDoxActTkoEditPt::Undo()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    m_editor->InvalidateEditDox();
    switch (m_mode) {
    case Insert:
        tko->DeletePt(m_number);
        break;
    case Move:
        tko->SetPoint(m_number, m_old.x, m_old.y);
        break;
    case Delete:
        // The groups as they were: a point that began a later group begins it again, which
        // inserting it by its number would not do.
        if (m_before) {
            tko->ClearItems();
            tko->AppendItemsFrom(*m_before);
            tko->Recalc(2);
        }
        break;
    default:
        return;
    }
    EndWithFeedbackCleared();
}

CSbvDoxActTkoUnCnt::CSbvDoxActTkoUnCnt(CSbvDoxEd* editor, int number, bool uncounted)
    : CSbvDoxActTkoPt(editor, 1), m_number(number), m_uncounted(uncounted)
{
}

void CSbvDoxActTkoUnCnt::Do()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    tko->SetPtUncounted(m_number, m_uncounted);
    Tail(-1);
}

void CSbvDoxActTkoUnCnt::Undo()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    m_editor->InvalidateEditDox();
    // Undo writes the opposite state instead of a remembered one. The action therefore has to
    // stand for a real change: marking an already uncounted point as uncounted would leave it
    // counted after Undo.
    tko->SetPtUncounted(m_number, !m_uncounted);
    Tail(0);
}

CSbvDoxActTkoLeader::CSbvDoxActTkoLeader(CSbvDoxEd* editor, int number) : CSbvDoxActTkoPt(editor, 0), m_new(number)
{
    // The old leader is read at construction, not in Do, so the action must be created while the
    // previous leader is still set.
    if (const CSbvDoxTko* tko = editor->GetEditTko())
        m_old = tko->GetTkoVals().LeaderIdx;
}

void CSbvDoxActTkoLeader::Set(int number)
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    tko->SetLeaderIdx(number);
    m_editor->AfterAction();
    m_editor->InvalidateEditDox();
}

void CSbvDoxActTkoLeader::Do() { Set(m_new); }

void CSbvDoxActTkoLeader::Undo()
{
    m_editor->InvalidateEditDox();
    Set(m_old);
}

CSbvDoxActTkoGrpDlt::CSbvDoxActTkoGrpDlt(CSbvDoxEd* editor, int number) : CSbvDoxActTkoPt(editor, 1), m_number(number)
{
}

void CSbvDoxActTkoGrpDlt::Do()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    int index = 0;
    // The point's number only serves to find its group. A negative result leaves m_removed empty,
    // so Undo does nothing either.
    m_group = tko->LocatePt(m_number, index);
    if (m_group < 0)
        return;
    m_editor->InvalidateEditDox();
    m_removed = tko->DetachItem(m_group);
    tko->Recalc(2);
    Tail(-1);
}

void CSbvDoxActTkoGrpDlt::Undo()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko || !m_removed)
        return;
    m_editor->InvalidateEditDox();
    // The group returns to the index it was detached from, which keeps the numbering of later
    // points. Emptying m_removed afterwards stops a second Undo from inserting it twice.
    tko->InsertItem(m_group, *m_removed);
    m_removed.reset();
    tko->Recalc(2);
    Tail(-1);
}

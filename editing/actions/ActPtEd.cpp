// The point editor's actions on the working measurement.
#include "editing/actions/ActPtEd.h"

#include "editing/actions/ActStore.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/Arcs.h"
#include "model/records/Trace.h"

#include <algorithm>

// Changes the points of the working measurement and takes the changes back. Most actions hold the
// selected points as overall indices, counted through all groups, which fit only the state the
// measurement had when the action was made; so copies are taken before deletions, and deletions
// run from the highest index down. Simple changes are undone by their inverse, while those that
// regroup or delete points save a clone first and restore its groups. Splitting into a new
// measurement also stores a second doxel, and its undo removes that one as well.
std::vector<int> GetSelIndices(const CSbvDoxTko& tko)
{
    std::vector<int> out;
    const int n = tko.GetPtCount();
    for (int i = 0; i < n; ++i)
        if (tko.IsPtSelected(i))
            out.push_back(i);
    return out;
}

namespace {

// The working measurement; these kinds never change the drawing's selected doxels.
CSbvDoxTko* WorkTko(CSbvDox* dox, int inSelection)
{
    // The cast relies on IsTko. The null result for anything else is what makes the callers do
    // nothing.
    return dox && inSelection == 0 && dox->IsTko() ? static_cast<CSbvDoxTko*>(dox) : nullptr;
}

// Appends a copy of the point to the measurement's last group: its place, counted state and
// riser height, no arc and no selection mark.
void AppendCopy(CSbvDoxTko& tko, const CRTkoPt& p)
{
    tko.AddPt(p.x, p.y, p.Uncounted != 0);
    tko.SetPtValue(tko.GetPtCount() - 1, p.Value);
}

// The overall number of the first point of the group.
int FirstOfGroup(const CSbvDoxTko& tko, int group)
{
    // With groups of 3, 4 and 2 points, group 2 starts at overall number 3 + 4 = 7.
    int n = 0;
    for (int g = 0; g < group; ++g)
        n += tko.GetItem(g).GetCount();
    return n;
}

void DeleteDescending(CSbvDoxTko& tko, const std::vector<int>& indices)
{
    // From the back, so that the indices still to come stay valid: deleting 2 before 5 would turn
    // point 5 into point 4 and remove the wrong one.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        tko.DeletePt(*it);
}

}  // namespace

CSbvDoxActPtEd::CSbvDoxActPtEd(CSbvDoxEd* editor, bool takeSel, int legend) : CSbvDoxAct(editor, legend)
{
    if (const CSbvDoxTko* tko = editor ? editor->GetEditTko() : nullptr; tko && takeSel)
        m_sel = GetSelIndices(*tko);
}

std::vector<CRTkoPt> CSbvDoxActPtEd::CopySelected(const CSbvDoxTko& tko, int dx, int dy) const
{
    std::vector<CRTkoPt> out;
    for (int i : m_sel) {
        // An index without a point is skipped, so the result can be shorter than the selection.
        if (const CRTkoPt* p = tko.GetPt(i)) {
            CRTkoPt copy = *p;
            copy.x += dx;
            copy.y += dy;
            out.push_back(copy);
        }
    }
    return out;
}

// Moving.

CSbvDoxActPtEdMove::CSbvDoxActPtEdMove(CSbvDoxEd* editor, int dx, int dy)
    : CSbvDoxActPtEd(editor, true), m_dx(dx), m_dy(dy)
{
}

void CSbvDoxActPtEdMove::ApplyTo(CSbvDox* dox, int inSelection)
{
    if (CSbvDoxTko* tko = WorkTko(dox, inSelection)) {
        // Moving leaves the order of the points alone, so the same indices serve for the undo.
        tko->MovePts(m_sel, m_dx, m_dy);
        tko->Recalc(3);
    }
}

void CSbvDoxActPtEdMove::RestoreOn(CSbvDox* dox, int inSelection)
{
    if (CSbvDoxTko* tko = WorkTko(dox, inSelection)) {
        tko->MovePts(m_sel, -m_dx, -m_dy);
        tko->Recalc(3);
    }
}

// Copying.

CSbvDoxActPtEdPtIns::CSbvDoxActPtEdPtIns(CSbvDoxEd* editor, int index, int dx, int dy)
    : CSbvDoxActPtEd(editor, false), m_index(index), m_dx(dx), m_dy(dy)
{
}

void CSbvDoxActPtEdPtIns::ApplyTo(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = WorkTko(dox, inSelection);
    const CRTkoPt* p = tko ? tko->GetPt(m_index) : nullptr;
    if (!p)
        return;
    // Taken by value, because p points into the measurement that the insertion is about to change.
    const CRTkoPt from = *p;
    // In place after the point: a point past the end of its group ends that group.
    tko->InsertPt(m_index + 1, from.x + m_dx, from.y + m_dy, from.Uncounted != 0, 2);
    tko->SetPtValue(m_index + 1, from.Value);
    tko->Recalc(3);
}

void CSbvDoxActPtEdPtIns::RestoreOn(CSbvDox* dox, int inSelection)
{
    if (CSbvDoxTko* tko = WorkTko(dox, inSelection); tko && tko->GetPt(m_index + 1)) {
        tko->DeletePt(m_index + 1);
        tko->Recalc(3);
    }
}

CSbvDoxActPtEdItemAdd::CSbvDoxActPtEdItemAdd(CSbvDoxEd* editor, int dx, int dy)
    : CSbvDoxActPtEd(editor, true), m_dx(dx), m_dy(dy)
{
}

void CSbvDoxActPtEdItemAdd::ApplyTo(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = WorkTko(dox, inSelection);
    if (!tko)
        return;
    const std::vector<CRTkoPt> copies = CopySelected(*tko, m_dx, m_dy);
    // The new group goes to the end, so the indices in m_sel still name the original points and a
    // redo can use them again.
    tko->NewItem();
    for (const CRTkoPt& p : copies)
        AppendCopy(*tko, p);
    tko->Recalc(3);
}

void CSbvDoxActPtEdItemAdd::RestoreOn(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = WorkTko(dox, inSelection);
    if (!tko || tko->GetItemCount() == 0)
        return;
    // The copies are the whole of the last group, so detaching it removes them all.
    tko->DetachItem(tko->GetItemCount() - 1);
    tko->Recalc(3);
}

// Kinds that keep the groups as they were.

CSbvDoxActPtEdSaved::~CSbvDoxActPtEdSaved() = default;

void CSbvDoxActPtEdSaved::Save(const CSbvDoxTko& tko)
{
    std::unique_ptr<CSbvDox> clone = tko.Clone();
    // Ownership passes to m_saved only when the clone is a measurement; otherwise m_saved becomes
    // null and RestoreOn leaves the measurement alone.
    m_saved.reset(clone && clone->IsTko() ? static_cast<CSbvDoxTko*>(clone.release()) : nullptr);
}

void CSbvDoxActPtEdSaved::RestoreOn(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = WorkTko(dox, inSelection);
    if (!tko || !m_saved)
        return;
    tko->ClearItems();
    tko->AppendItemsFrom(*m_saved);
    tko->Recalc(3);
}

CSbvDoxActPtEdDlt::CSbvDoxActPtEdDlt(CSbvDoxEd* editor) : CSbvDoxActPtEdSaved(editor, true) {}

void CSbvDoxActPtEdDlt::ApplyTo(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = WorkTko(dox, inSelection);
    if (!tko)
        return;
    Save(*tko);
    DeleteDescending(*tko, m_sel);
    tko->Recalc(3);
}

CSbvDoxActPtEdUCSet::CSbvDoxActPtEdUCSet(CSbvDoxEd* editor, bool uncounted)
    : CSbvDoxActPtEd(editor, true), m_uncounted(uncounted)
{
}

void CSbvDoxActPtEdUCSet::ApplyTo(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = WorkTko(dox, inSelection);
    if (!tko)
        return;
    // Runs parallel to m_sel, one old state for each selected index. Emptied first, since a redo
    // would otherwise append behind the states of the first run and Undo would read the outdated
    // ones.
    m_old.clear();
    for (int i : m_sel) {
        m_old.push_back(tko->GetPtUncounted(i));
        tko->SetPtUncounted(i, m_uncounted);
    }
    tko->Recalc(3);
}

void CSbvDoxActPtEdUCSet::RestoreOn(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = WorkTko(dox, inSelection);
    if (!tko)
        return;
    for (size_t i = 0; i < m_sel.size() && i < m_old.size(); ++i)
        tko->SetPtUncounted(m_sel[i], m_old[i]);
    tko->Recalc(3);
}

CSbvDoxActPtEdSpltGrp::CSbvDoxActPtEdSpltGrp(CSbvDoxEd* editor) : CSbvDoxActPtEdSaved(editor, true) {}

void CSbvDoxActPtEdSpltGrp::ApplyTo(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = WorkTko(dox, inSelection);
    if (!tko)
        return;
    Save(*tko);
    // Has to come before the deletion, after which the indices in m_sel name other points or none.
    const std::vector<CRTkoPt> copies = CopySelected(*tko);
    DeleteDescending(*tko, m_sel);
    tko->NewItem();
    for (const CRTkoPt& p : copies)
        AppendCopy(*tko, p);
    tko->Recalc(3);
}

CSbvDoxActPtEdCombine::CSbvDoxActPtEdCombine(CSbvDoxEd* editor) : CSbvDoxActPtEdSaved(editor, true) {}

void CSbvDoxActPtEdCombine::ApplyTo(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = WorkTko(dox, inSelection);
    // A single point has nothing to be combined with. The early return also keeps the size() - 1
    // below from wrapping around on an empty selection.
    if (!tko || m_sel.size() < 2)
        return;
    Save(*tko);
    int index = 0;
    const int g0 = tko->LocatePt(m_sel.front(), index);
    // The indices ascend: the ones after the first group's are exactly those outside it.
    std::vector<CRTkoPt> moved;
    // With groups 0-3, 4-6 and 7-9 and points 1, 2, 5 and 8 selected, the walk takes out 8, then
    // 5, and stops at 2, which is in the first group. Going backwards keeps the lower indices
    // valid, and because only later groups lose points, g0 still names the first one.
    for (size_t j = m_sel.size() - 1; j >= 1; --j) {
        if (tko->LocatePt(m_sel[j], index) == g0)
            break;
        moved.push_back(*tko->GetPt(m_sel[j]));
        tko->DeletePt(m_sel[j]);
    }
    // The points were gathered from the back; reversed, they are appended in their former order, 5
    // before 8.
    std::reverse(moved.begin(), moved.end());
    // One past the last point of the first group: 0 + 4 = 4 in the example, so the two points
    // become 4 and 5.
    int at = FirstOfGroup(*tko, g0) + tko->GetItem(g0).GetCount();
    for (const CRTkoPt& p : moved) {
        // Mode 0 appends to the group before the point's, which is the first group.
        tko->InsertPt(at, p.x, p.y, p.Uncounted != 0, 0);
        tko->SetPtValue(at, p.Value);
        ++at;
    }
    tko->Recalc(3);
}

// Splits into a new measurement.

CSbvDoxActPtEdSpltMeas::CSbvDoxActPtEdSpltMeas(CSbvDoxEd* editor, const CRTrace* trace)
    : CSbvDoxActPtEdSaved(editor, true), m_trace(trace ? std::make_unique<CRTrace>(*trace) : nullptr)
{
}

// Defined here, where CRTrace is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
CSbvDoxActPtEdSpltMeas::~CSbvDoxActPtEdSpltMeas() = default;

bool CSbvDoxActPtEdSpltMeas::FillNew(const CSbvDoxTko& tko, CSbvDoxTko& made) const
{
    int lastGroup = -1;
    for (int i : m_sel) {
        int index = 0;
        const int g = tko.LocatePt(i, index);
        if (g < 0)
            continue;
        // The indices ascend, so points of one group follow each other and a change of group
        // starts a new one. Points 1 and 2 of one group and 6 of the next give two groups, of two
        // points and one.
        if (g != lastGroup)
            made.NewItem();
        lastGroup = g;
        AppendCopy(made, *tko.GetPt(i));
    }
    return lastGroup >= 0;
}

void CSbvDoxActPtEdSpltMeas::RemoveTaken(CSbvDoxTko& tko) const { DeleteDescending(tko, m_sel); }

void CSbvDoxActPtEdSpltMeas::ApplyTo(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = WorkTko(dox, inSelection);
    if (!tko || !m_editor)
        return;
    std::unique_ptr<CSbvDoxTko> made = CloneTkoAsNew(*tko, m_trace.get());
    if (!made)
        return;
    made->ClearItems();
    // The new measurement is filled from the untouched working one; with nothing to take, the
    // action ends before anything is saved or stored.
    if (!FillNew(*tko, *made))
        return;
    Save(*tko);
    made->CheckDetailScale(false, 1);
    made->Recalc(3);
    m_error.clear();
    const CSbvDox* added = AddNewDox(*m_editor, std::move(made), m_error);
    // Points leave the measurement only once their new one is stored.
    if (!added)
        return;
    // Set only after the store succeeded. RestoreOn takes an empty reference to mean that no
    // points were moved.
    m_newDox = RDoxRef(*added);
    m_newId = added->GetOwnID();
    RemoveTaken(*tko);
    tko->Recalc(3);
}

void CSbvDoxActPtEdSpltMeas::RestoreOn(CSbvDox* dox, int inSelection)
{
    if (!WorkTko(dox, inSelection) || m_newDox.IsEmpty())
        return;
    CSbvDoxActPtEdSaved::RestoreOn(dox, inSelection);
    RemoveNewDox(*m_editor, m_newDox, m_error);
    // Emptied so that a redo which fails to store is not undone as if it had succeeded.
    m_newDox = RDoxRef();
}

bool CSbvDoxActPtEdSpltSeg::FillNew(const CSbvDoxTko& tko, CSbvDoxTko& made) const
{
    int last = -1;
    // The run is read from the measurement's present selection, not from m_sel. RemoveTaken reads
    // it again and relies on finding the same run.
    const int first = tko.GetSelRun(last);
    if (first < 0)
        return false;
    made.NewItem();
    for (int i = first; i <= last; ++i)
        AppendCopy(made, *tko.GetPt(i));
    return true;
}

void CSbvDoxActPtEdSpltSeg::RemoveTaken(CSbvDoxTko& tko) const
{
    int last = -1;
    const int first = tko.GetSelRun(last);
    if (first < 0)
        return;
    int pos = 0;
    const int g = tko.LocatePt(first, pos);
    const int posLast = pos + last - first;
    const int n = tko.GetItem(g).GetCount();
    // The run's end points stay as the new ends of what remains on either side.
    if (posLast < n - 1)
        --last;
    const int stop = pos > 0 ? first + 1 : first;
    for (int i = last; i >= stop; --i)
        tko.DeletePt(i);
    // Only a run with points on both sides needs the split. Its two end points are now neighbours
    // at first and first + 1, and the segment between them must go, since it belongs to the new
    // measurement.
    if (pos > 0 && posLast < n - 1)
        tko.SplitItemAt(first + 1);
}

// The arc of a segment.

CSbvDoxActArcDrag::CSbvDoxActArcDrag(CSbvDoxEd* editor, const RTkoMidHandle& handle, POINT to)
    : CSbvDoxAct(editor, 0), m_handle(handle), m_to(to)
{
}

int CSbvDoxActArcDrag::FirstPoint(const CSbvDoxTko& tko) const
{
    // The handle names a group and a point within it, and both are checked against the measurement
    // as it is now before they become an overall number.
    if (m_handle.group < 0 || m_handle.group >= tko.GetItemCount() || m_handle.point < 0 ||
        m_handle.point >= tko.GetItem(m_handle.group).GetCount())
        return -1;
    return FirstOfGroup(tko, m_handle.group) + m_handle.point;
}

void CSbvDoxActArcDrag::ApplyTo(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = WorkTko(dox, inSelection);
    const int p = tko ? FirstPoint(*tko) : -1;
    if (p < 0)
        return;
    const CRTkoItem& item = tko->GetItem(m_handle.group);
    // The closing segment runs from the group's last point back to its first.
    const POINT q = m_handle.point + 1 < item.GetCount() ? item.GetPt(m_handle.point + 1) : item.GetPt(0);
    // Read before the new angle overwrites it, for RestoreOn to put back.
    m_savedArc = tko->GetPt(p)->ArcAngle;
    const int sweep = ArcSweepThrough3(tko->GetPt(p)->Pt(), m_to, q);
    // The stored angle is held within -180 to 180: a sweep of 200 is kept as 180, one of -200 as
    // -180.
    tko->SetPtArcAngle(p, std::clamp(sweep, -180, 180));
}

void CSbvDoxActArcDrag::RestoreOn(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = WorkTko(dox, inSelection);
    if (const int p = tko ? FirstPoint(*tko) : -1; p >= 0)
        tko->SetPtArcAngle(p, m_savedArc);
}

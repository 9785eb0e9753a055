// Takeoff measurements: construction, points and groups, selection marks, geometry, copies and
// the label and description texts.
#include "model/doxels/SbvDoxTko.h"

#include "model/extensions/SbvExtInst.h"
#include "foundation/Font.h"
#include "foundation/Geometry.h"
#include "foundation/Scale.h"
#include "model/doxels/AnoItem.h"
#include "model/doxels/DoxSettings.h"
#include "model/doxels/DoxStore.h"
#include "model/doxels/SbvMPTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/records/CompoundId.h"
#include "model/records/PtSymLib.h"
#include "model/records/TkoBrkdn.h"
#include "model/records/Trace.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {

// Whole seconds since the epoch; Reset and StampCreated store it as the creation time.
std::int64_t Now() { return QDateTime::currentSecsSinceEpoch(); }

// The trace of every new measurement made on this thread, until the point symbol library's first
// symbol is another one.
std::shared_ptr<const CRTrace> DefaultTrace()
{
    // One record per thread, so it needs no lock. New measurements only share it and allocate no
    // trace of their own until one of them is edited.
    thread_local std::shared_ptr<const CRTrace> made;
    if (!made || made->PtSymID != CSbvPtSymLib::Get().GetIdByIndex(0)) {
        // A fresh record replaces the old one instead of being changed in place, because
        // measurements made earlier may still hold the old one.
        auto trace = std::make_shared<CRTrace>();
        trace->SetDefaults();
        made = std::move(trace);
    }
    return made;
}

}  // namespace

// Starts with the thread's shared default trace and one empty group, so the first point has a
// group to go into and IsEmpty still holds.
CSbvDoxTko::CSbvDoxTko(RDoxDwg* dwg) : CSbvDox(dwg), m_trace(DefaultTrace())
{
    m_tko.Items.emplace_back();
}

CSbvDoxTko::~CSbvDoxTko() = default;

QString CSbvDoxTko::GetKindName(bool capital) const
{
    return capital ? QStringLiteral("Measurement") : QStringLiteral("measurement");
}

QString CSbvDoxTko::GetTypeName() const { return QStringLiteral("Tko"); }

// Counts points, not groups: a new or cleared measurement holds one empty group and is still
// empty.
bool CSbvDoxTko::IsEmpty() const { return GetPtCount() == 0; }

bool CSbvDoxTko::IsMultiPage() const { return m_mpTko != nullptr; }

bool CSbvDoxTko::IsTko() const { return true; }

bool CSbvDoxTko::HasTrace() const { return true; }

bool CSbvDoxTko::IsAssignable() const { return true; }

bool CSbvDoxTko::HasBody() const { return true; }

bool CSbvDoxTko::HasExtAsn() const { return m_tko.ExtAsn != 0; }

bool CSbvDoxTko::GetTrFreeze() const { return m_tko.TrFreeze != 0; }

void CSbvDoxTko::SetTrFreeze(bool freeze) { m_tko.TrFreeze = freeze ? 1 : 0; }

const CRTrace* CSbvDoxTko::GetTrace() const { return m_trace.get(); }

// Copy on write: call this before any change to the trace, since CopyFrom and DefaultTrace let
// several measurements hold one record. A new measurement gets its own copy at the first edit,
// because the thread's default still holds the shared one. The pointer is good only until the
// trace is replaced.
CRTrace* CSbvDoxTko::EditTrace()
{
    // Every record is made writable (make_shared<CRTrace>) and only held as const; one that
    // nobody else holds is this measurement's own to change.
    if (m_trace.use_count() > 1) {
        auto own = std::make_shared<CRTrace>(*m_trace);
        CRTrace* trace = own.get();
        m_trace = std::move(own);
        return trace;
    }
    return const_cast<CRTrace*>(m_trace.get());
}

CSbvExtInst* CSbvDoxTko::GetExtInst() const { return m_ext.get(); }

QString CSbvDoxTko::GetID() const
{
    // A member after the first is known by its group's root.
    if (m_mpTko && m_mpTko->CurIndex != 0 && !m_mpTko->GetRootID().isEmpty())
        return m_mpTko->GetRootID();
    // A lone measurement, the group's first member and a member whose root ID is still empty go by
    // their own ID.
    return m_vals.ID;
}

void CSbvDoxTko::SetFactors(double x, double y, int lengthUom)
{
    m_tko.XPerPix = x;
    m_tko.YPerPix = y;
    m_tko.LengthUom = lengthUom;
    Edited();
}

// A negative left means the label has no fixed place; GetLabelPos then works one out from the
// bounds.
void CSbvDoxTko::SetLabelPos(LONG left, LONG top)
{
    m_tko.LabelLeft = left;
    m_tko.LabelTop = top;
    Edited();
}

// Compares the stored state, not the cached figures and texts. Traces are compared by their text
// form, so two separate records with equal contents match. An extension counts only by being there
// or not, and a multi-page group only by this member's index and the number of members.
bool CSbvDoxTko::IsSameAs(const CSbvDoxTko& other) const
{
    auto sameFont = [](const CRFont* a, const CRFont* b) { return (!a && !b) || (a && b && a->Equal(*b)); };
    // The order matters: the same breakdowns in another order make the measurements differ.
    auto sameBrkdn = [this, &other] {
        if (m_brkdns.size() != other.m_brkdns.size())
            return false;
        for (size_t i = 0; i < m_brkdns.size(); ++i) {
            const CSbvTkoBrkdn& a = *m_brkdns[i];
            const CSbvTkoBrkdn& b = *other.m_brkdns[i];
            if (a.CatID != b.CatID || a.CodeID != b.CodeID || a.Code != b.Code)
                return false;
        }
        return true;
    };
    QString traceA, traceB;
    m_trace->ToStr(traceA);
    other.m_trace->ToStr(traceB);
    const bool sameGroup = (!m_mpTko && !other.m_mpTko) ||
                           (m_mpTko && other.m_mpTko && m_mpTko->CurIndex == other.m_mpTko->CurIndex &&
                            m_mpTko->GetMemberCount() == other.m_mpTko->GetMemberCount());
    return m_vals == other.m_vals && m_tko == other.m_tko && traceA == traceB && sameFont(m_font.get(), other.m_font.get()) &&
           sameBrkdn() && sameGroup && (m_ext != nullptr) == (other.m_ext != nullptr);
}

// Points and groups.

void CSbvDoxTko::NewItem()
{
    m_tko.Items.emplace_back();
    m_grpPts = m_grpCounted = 0;
    m_grpArea = m_grpLength = m_grpPerim = 0.0;
}

// Adds to the last group and returns the number of points in all groups, not in that group alone.
int CSbvDoxTko::AddPt(int x, int y, bool uncounted)
{
    // ClearItems leaves no group at all, and back() needs one.
    if (m_tko.Items.empty())
        m_tko.Items.emplace_back();
    CRTkoItem& item = m_tko.Items.back();
    item.AddPt(x, y, uncounted, 0.0, kArcAngleUnset);
    ExtendRectByPoint(m_vals.Bounds, {x, y});
    // Runs for the first point of the whole measurement; the first point of a later group does not
    // trigger it.
    if (GetPtCount() == 1 && m_dwg)
        CheckDetailScaleOnly(true, 1);
    std::vector<POINT> pts = item.GetPts();
    // The sign of the area gives the direction the group runs in. It is worked out again with each
    // point, as a new one can turn the sign; an area of zero counts as 1.
    item.Orientation = PolygonArea(pts) >= 0 ? 1 : 0;
    if (m_ext)
        m_ext->Recalc();
    Recalc(2);
    return GetPtCount();
}

// Turns an overall point number into a group, which is returned, and an index within it. With
// groups of 3 and 4 points, number 5 passes the first group, becomes 2 and gives group 1, index 2.
// Empty groups are passed over. A negative number or one past the end gives -1 for both.
int CSbvDoxTko::LocatePt(int number, int& index) const
{
    index = -1;
    if (number < 0)
        return -1;
    for (int g = 0; g < GetItemCount(); ++g) {
        const int n = m_tko.Items[size_t(g)].GetCount();
        if (number < n) {
            index = number;
            return g;
        }
        number -= n;
    }
    return -1;
}

// Null when there is no such point. The pointer leads into the group's own storage, so don't keep
// it across a call that adds or removes points or groups.
const CRTkoPt* CSbvDoxTko::GetPt(int number) const
{
    int k = 0;
    const int g = LocatePt(number, k);
    return g < 0 ? nullptr : &m_tko.Items[size_t(g)].Pts[size_t(k)];
}

bool CSbvDoxTko::GetPoint(int number, POINT& point) const
{
    const CRTkoPt* p = GetPt(number);
    if (!p)
        return false;
    point = p->Pt();
    return true;
}

void CSbvDoxTko::SetPoint(int number, int x, int y)
{
    int k = 0;
    const int g = LocatePt(number, k);
    if (g < 0)
        return;
    m_tko.Items[size_t(g)].SetPt(k, x, y);
    Recalc(2);
}

// Mode 1 puts the point in a new group of its own before the group of the numbered point. Mode 2
// inserts it in front of the numbered point, within the same group. Any other mode appends it to
// the group before. With groups of 3 and 2 points and number 4 (group 1, index 1), mode 1 makes
// groups of 3, 1 and 2, mode 2 makes 3 and 3, and mode 0 makes 4 and 2.
void CSbvDoxTko::InsertPt(int number, int x, int y, bool uncounted, int mode)
{
    int k = 0;
    int g = LocatePt(number, k);
    if (g < 0) {
        // A number without a point means the end. Mode 1 has no group to go before, so it is
        // handled as mode 0.
        if (mode != 2)
            mode = 0;
        g = GetItemCount();
        k = 0;
    }
    auto& items = m_tko.Items;
    if (mode == 1) {
        CRTkoItem item;
        item.AddPt(x, y, uncounted, 0.0, kArcAngleUnset);
        // Index 0 of a later group is left to the last branch, which appends to the group before.
        // With groups of 3 and 2 points, number 3 thus becomes the fourth point of the first group
        // and still has overall number 3.
        items.insert(items.begin() + g, item);
    } else if (mode == 2 && (k > 0 || g == 0)) {
        if (g >= GetItemCount())
            items.emplace_back();
        items[size_t(g)].InsertPt(k, x, y, uncounted);
    } else if (g == 0) {
        // There is no group before the first: the point goes in front of it.
        items[0].InsertPt(0, x, y, uncounted);
    } else {
        items[size_t(g - 1)].AddPt(x, y, uncounted, 0.0, kArcAngleUnset);
    }
    ExtendRectByPoint(m_vals.Bounds, {x, y});
    Recalc(2);
}

// Returns 2 when points of the group follow the deleted one, 1 when the group is now empty, and 0
// when the point ended its group or does not exist. In a group of 4, index 1 gives 2 and index 3
// gives 0; the only point of a group gives 1.
int CSbvDoxTko::DeletePt(int number)
{
    int k = 0;
    const int g = LocatePt(number, k);
    if (g < 0)
        return 0;
    CRTkoItem& item = m_tko.Items[size_t(g)];
    // Must be read before the removal, which changes the count.
    const bool wasLast = k == item.GetCount() - 1;
    item.RemovePt(k);
    int result = wasLast ? 0 : 2;
    if (item.GetCount() == 0) {
        result = 1;
        // The first group stays even when empty, so that there is still one to add points to.
        if (g > 0)
            m_tko.Items.erase(m_tko.Items.begin() + g);
    }
    Recalc(2);
    return result;
}

void CSbvDoxTko::DeleteLastPt()
{
    auto& items = m_tko.Items;
    if (items.empty())
        return;
    // A last group with at most one point goes as a whole, so no empty group is left behind; the
    // only group is kept and just loses its point.
    if (items.back().GetCount() <= 1 && items.size() > 1)
        items.pop_back();
    else
        items.back().RemoveLastPt();
    Recalc(2);
}

int CSbvDoxTko::GetPtCount() const
{
    int n = 0;
    for (const CRTkoItem& item : m_tko.Items)
        n += item.GetCount();
    return n;
}

// Returns the point count of the last group only. The point is left untouched when that group is
// empty.
int CSbvDoxTko::GetLastPt(POINT* point) const
{
    if (m_tko.Items.empty())
        return 0;
    const CRTkoItem& item = m_tko.Items.back();
    if (point && item.GetCount() > 0)
        *point = item.Pts.back().Pt();
    return item.GetCount();
}

int CSbvDoxTko::GetLastItemPtCount() const { return m_tko.Items.empty() ? 0 : m_tko.Items.back().GetCount(); }

// Looks at the last group alone: when it has a single point there is no segment, even if earlier
// groups have some.
bool CSbvDoxTko::GetLastSegment(POINT& previous, POINT& last) const
{
    if (m_tko.Items.empty() || m_tko.Items.back().GetCount() < 2)
        return false;
    const auto& pts = m_tko.Items.back().Pts;
    previous = pts[pts.size() - 2].Pt();
    last = pts.back().Pt();
    return true;
}

std::vector<POINT> CSbvDoxTko::GetItemPts(int group) const
{
    Q_ASSERT(group >= 0 && group < GetItemCount());
    return m_tko.Items[size_t(group)].GetPts();
}

// Adds the points group after group, in the order of the overall point numbers. The vectors are
// not cleared here.
void CSbvDoxTko::GetAllPoints(std::vector<POINT>& points, std::vector<int>* uncounted) const
{
    for (const CRTkoItem& item : m_tko.Items)
        item.AppendPts(points, uncounted);
}

void CSbvDoxTko::GetOutlinePoints(std::vector<POINT>& points) const { GetAllPoints(points, nullptr); }

bool CSbvDoxTko::GetPtUncounted(int number) const
{
    const CRTkoPt* p = GetPt(number);
    return p && p->Uncounted;
}

void CSbvDoxTko::SetPtUncounted(int number, bool flag)
{
    int k = 0;
    const int g = LocatePt(number, k);
    // A flag that already has the wanted value ends here and saves the recalculation.
    if (g < 0 || (m_tko.Items[size_t(g)].Pts[size_t(k)].Uncounted != 0) == flag)
        return;
    m_tko.Items[size_t(g)].SetPtUncounted(k, flag);
    Recalc(2);
}

void CSbvDoxTko::SetPtValue(int number, double value)
{
    int k = 0;
    const int g = LocatePt(number, k);
    if (g >= 0)
        m_tko.Items[size_t(g)].Pts[size_t(k)].Value = value;
    Edited();
}

// Moves all the points first and recalculates once at the end. Give each number once: a repeated
// one is moved twice. Numbers without a point are skipped.
void CSbvDoxTko::MovePts(const std::vector<int>& numbers, int dx, int dy)
{
    for (int number : numbers) {
        int k = 0;
        if (const int g = LocatePt(number, k); g >= 0) {
            const POINT p = m_tko.Items[size_t(g)].GetPt(k);
            m_tko.Items[size_t(g)].SetPt(k, p.x + dx, p.y + dy);
        }
    }
    Recalc(2);
}

void CSbvDoxTko::SetPtArcAngle(int number, int angle)
{
    int k = 0;
    const int g = LocatePt(number, k);
    if (g >= 0)
        m_tko.Items[size_t(g)].Pts[size_t(k)].ArcAngle = angle;
}

bool CSbvDoxTko::IsPtNear(int x, int y, int number, double distance) const
{
    const CRTkoPt* p = GetPt(number);
    return p && Dist(x, y, p->x, p->y) <= distance;
}

// Finds the point next to another by its overall number. If the neighbour's number exists, its
// point is taken, and crossed tells whether it lies in another group. If not, a closed group of
// more than two points wraps round: in a single closed group of 4, the neighbour 4 of point 3 is
// the first point, and the neighbour -1 of point 0 is the last.
bool CSbvDoxTko::GetNeighbourPt(int number, int neighbour, POINT& point, int& crossed) const
{
    int ka = 0, kb = 0;
    const int ga = LocatePt(number, ka);
    const int gb = LocatePt(neighbour, kb);
    if (gb >= 0) {
        point = m_tko.Items[size_t(gb)].Pts[size_t(kb)].Pt();
        crossed = gb == ga ? 0 : 1;
        return true;
    }
    if (ga < 0)
        return false;
    const CRTkoItem& item = m_tko.Items[size_t(ga)];
    const CRTrace& t = *m_trace;
    // A filled shape counts as closed even when its line is not drawn closed.
    const bool closed = !t.IsUnset() && (t.FillStyle != CRTrace::FillNone || (t.LineStyle != CRTrace::LineNone && t.LineClosed));
    if (item.GetCount() <= 2 || !closed)
        return false;
    point = neighbour > number ? item.Pts.front().Pt() : item.Pts.back().Pt();
    crossed = 0;
    return true;
}

// The numbered point becomes the first of the new group: 5 points split at index 2 leave 2 in the
// old group and 3 in the new one, which follows directly after it. Selection marks are not passed
// on to the new group.
void CSbvDoxTko::SplitItemAt(int number)
{
    int k = 0;
    const int g = LocatePt(number, k);
    if (g < 0)
        return;
    CRTkoItem& item = m_tko.Items[size_t(g)];
    CRTkoItem tail;
    for (int i = k; i < item.GetCount(); ++i) {
        const CRTkoPt& p = item.Pts[size_t(i)];
        tail.AddPt(p.x, p.y, p.Uncounted, p.Value, p.ArcAngle);
    }
    // The tail has been copied by now, so the old group can be cut back to its first k points.
    while (item.GetCount() > k)
        item.RemoveLastPt();
    m_tko.Items.insert(m_tko.Items.begin() + g + 1, tail);
}

// Hands the group over to the caller; the groups after it move down by one. The index must be a
// valid one, as it is not checked here.
CRTkoItem CSbvDoxTko::DetachItem(int group)
{
    CRTkoItem item = std::move(m_tko.Items[size_t(group)]);
    m_tko.Items.erase(m_tko.Items.begin() + group);
    Edited();
    return item;
}

void CSbvDoxTko::InsertItem(int group, const CRTkoItem& item)
{
    // An index below 0 puts the group in front, one past the end puts it last.
    m_tko.Items.insert(m_tko.Items.begin() + std::clamp(group, 0, GetItemCount()), item);
    Edited();
}

void CSbvDoxTko::ReverseItem(int group)
{
    m_tko.Items[size_t(group)].Reverse();
    Edited();
}

void CSbvDoxTko::ReverseAllItems()
{
    for (CRTkoItem& item : m_tko.Items)
        item.Reverse();
    Edited();
}

// Leaves no group at all, unlike ClearBody, which keeps an empty one; code that uses the last
// group has to check for that.
void CSbvDoxTko::ClearItems()
{
    m_tko.Items.clear();
    Edited();
}

void CSbvDoxTko::AppendItemsFrom(const CSbvDoxTko& other)
{
    // The other measurement must not be this one, because a vector cannot insert a range of its
    // own elements.
    m_tko.Items.insert(m_tko.Items.end(), other.m_tko.Items.begin(), other.m_tko.Items.end());
    Edited();
}

int CSbvDoxTko::InitFromPoints(const QString& dwgId, int page, const CRScaleDet& det, std::span<const POINT> points,
                               const CRTrace& trace)
{
    CRTkoItem item;
    item.AddPts(points);
    m_tko.Items.push_back(item);
    m_vals.Page = page;
    m_vals.DwgID = dwgId;
    SetTrace(trace, nullptr);
    // The factors are copied from the detail's scale along with its ID, and have to be in place
    // before Recalc works out the figures.
    m_tko.XPerPix = det.Scale.PerPixelX;
    m_tko.YPerPix = det.Scale.PerPixelY;
    m_tko.LengthUom = ScaleUnitToUomId(det.Scale.ActUom);
    m_tko.ScaleID = det.ID;
    Recalc(1);
    return GetPtCount();
}

// Selection marks.

void CSbvDoxTko::SelectPt(int number, bool flag)
{
    int k = 0;
    const int g = LocatePt(number, k);
    if (g >= 0)
        m_tko.Items[size_t(g)].Pts[size_t(k)].Selected = flag ? 1 : 0;
}

bool CSbvDoxTko::IsPtSelected(int number) const
{
    const CRTkoPt* p = GetPt(number);
    return p && p->Selected;
}

// Returns the number of selected points; groups, if asked for, receives the number of groups with
// at least one of them.
int CSbvDoxTko::CountSelPts(int* groups) const
{
    int n = 0, g = 0;
    for (const CRTkoItem& item : m_tko.Items) {
        const int before = n;
        for (const CRTkoPt& p : item.Pts)
            n += p.Selected ? 1 : 0;
        g += n > before ? 1 : 0;
    }
    if (groups)
        *groups = g;
    return n;
}

// Returns the first number of the selection and sets last when the selected points follow each
// other without a gap inside one group; otherwise -1. Use last only when the result is not
// negative.
int CSbvDoxTko::GetSelRun(int& last) const
{
    int base = 0, first = -1;
    for (const CRTkoItem& item : m_tko.Items) {
        for (int i = 0; i < item.GetCount(); ++i) {
            if (!item.Pts[size_t(i)].Selected)
                continue;
            // A selected point at index 0 opens a group, so it ends the run even if its number
            // follows on. With two groups of 3, points 1 and 2 are a run, but 2 and 3 are not.
            if (first >= 0 && (base + i != last + 1 || i == 0))
                return -1;
            if (first < 0)
                first = base + i;
            last = base + i;
        }
        base += item.GetCount();
    }
    return first;
}

// Geometry.

void CSbvDoxTko::Offset(int dx, int dy)
{
    for (CRTkoItem& item : m_tko.Items)
        item.Offset(dx, dy);
    if (m_ext)
        m_ext->Offset(dx, dy);
    Recalc(2);
}

void CSbvDoxTko::Flip(bool horizontal, const RECT* rect)
{
    // Without a rectangle the measurement is mirrored about the middle of its own bounds; a common
    // one keeps several measurements in place relative to each other.
    const RECT r = rect ? *rect : m_vals.Bounds;
    const int c = horizontal ? (r.left + r.right) >> 1 : (r.top + r.bottom) >> 1;
    for (CRTkoItem& item : m_tko.Items) {
        item.Mirror(horizontal, c);
        // Mirroring alone would turn every group the other way round.
        std::reverse(item.Pts.begin(), item.Pts.end());
    }
    Edited();
}

void CSbvDoxTko::Rotate(int angle, const RECT* rect)
{
    const RECT r = rect ? *rect : m_vals.Bounds;
    // Added in 64 bits so that the sum of two large coordinates cannot overflow.
    const int cx = int((std::int64_t(r.left) + r.right) / 2);
    const int cy = int((std::int64_t(r.top) + r.bottom) / 2);
    for (CRTkoItem& item : m_tko.Items)
        item.Rotate(angle, cx, cy);
    RecalcBounds();
    Edited();
}

void CSbvDoxTko::Transform(const CRXlateList& list)
{
    for (CRTkoItem& item : m_tko.Items) {
        item.Transform(list);
        item.RecalcBounds();
    }
    if (m_ext)
        m_ext->Transform(list);
    // Only a label with a fixed place has to be moved along; otherwise its place follows from the
    // bounds.
    if (m_tko.LabelLeft >= 0) {
        const POINT p = ApplyXlateActs(list, m_tko.LabelLeft, m_tko.LabelTop);
        m_tko.LabelLeft = p.x;
        m_tko.LabelTop = p.y;
    }
    Recalc(2);
}

void CSbvDoxTko::RemapToDwg(const RDoxRemap& xfm)
{
    RemapBase(xfm);
    SetSelected(0);
    // The scale belongs to the drawing left behind, so its ID and both pointers are dropped.
    m_tko.ScaleID.clear();
    m_scale = nullptr;
    m_detScale = nullptr;
    for (CRTkoItem& item : m_tko.Items) {
        for (CRTkoPt& pt : item.Pts) {
            const POINT p = xfm.MapPt(pt.x, pt.y);
            pt.x = p.x;
            pt.y = p.y;
        }
        // A turn of the page may swap the corners of a group.
        item.RecalcBounds();
    }
}

void CSbvDoxTko::AddXorOutline(CRDragGhostShapes& shapes, double zoom) const
{
    for (const CRTkoItem& item : m_tko.Items)
        item.AddXorOutline(shapes, zoom, m_trace->LineClosed);
}

// Gives one handle for each segment, at the middle of the line or on the crown of the arc. The
// handle's index is that of the segment's first point. A closed group of 3 points has handles 0
// and 1, and 2 for the segment back to the start.
std::vector<RTkoMidHandle> CSbvDoxTko::GetMidHandles(const RDoxViewMap* view) const
{
    std::vector<RTkoMidHandle> handles;
    const int arcLine = LoadDoxSettings().ArcLine;
    auto add = [&](int g, int i, const CRTkoPt& a, const CRTkoPt& b) {
        // The angle is kept at the segment's starting point; a point without one takes the
        // setting.
        const int theta = a.ArcAngle == kArcAngleUnset ? arcLine : a.ArcAngle;
        POINT p1 = a.Pt(), p2 = b.Pt();
        POINT mid;
        if (theta == 0) {
            mid = {LONG((p1.x + p2.x) / 2.0 + 0.5), LONG((p1.y + p2.y) / 2.0 + 0.5)};
        } else {
            // A negative angle bulges to the other side, which swapping the ends brings about, so
            // the formula below needs only the size of the angle.
            if (theta < 0)
                std::swap(p1, p2);
            const double len = Dist(p1.x, p1.y, p2.x, p2.y);
            // Ends that practically coincide have no direction, and the formula below would divide
            // by a length near zero.
            if (len < 1.0) {
                mid = p1;
            } else {
                const double half = std::abs(DegToRad(theta)) / 2.0;
                const double r = (len / 2.0) / std::sin(half);
                // The height of the arc over its chord, by which the chord's middle is shifted at
                // right angles. From (0,100) to (100,100) with 180 degrees, r and s are both 50
                // and the handle is at (50,50); with -180 degrees it is at (50,150).
                const double s = r * (1.0 - std::cos(half));
                mid = {LONG((p1.x + p2.x) / 2.0 + 0.5 - (p1.y - p2.y) * s / len),
                       LONG((p1.y + p2.y) / 2.0 + 0.5 - (p2.x - p1.x) * s / len)};
            }
        }
        // Without a view the window position is simply the drawing position.
        RTkoMidHandle h{g, i, mid, view ? view->DwgToWnd(mid) : mid};
        handles.push_back(h);
    };
    for (int g = 0; g < GetItemCount(); ++g) {
        const auto& pts = m_tko.Items[size_t(g)].Pts;
        for (size_t i = 1; i < pts.size(); ++i)
            add(g, int(i - 1), pts[i - 1], pts[i]);
        if (m_trace->LineClosed && !pts.empty())
            add(g, int(pts.size() - 1), pts.back(), pts.front());
    }
    return handles;
}

// Copies.

bool CSbvDoxTko::CloneInto(CSbvDox& target) const
{
    auto* tko = dynamic_cast<CSbvDoxTko*>(&target);
    if (!tko)
        return false;
    if (tko != this)
        tko->CopyFrom(*this);
    return true;
}

void CSbvDoxTko::CopyFrom(const CSbvDoxTko& other)
{
    if (&other == this)
        return;
    AssignBase(other);
    m_tko = other.m_tko;
    m_grpPts = other.m_grpPts;
    m_grpCounted = other.m_grpCounted;
    m_totalPts = other.m_totalPts;
    m_countedPts = other.m_countedPts;
    m_lineWidth = other.m_lineWidth;
    m_ptHeight = other.m_ptHeight;
    m_ptRadius = other.m_ptRadius;
    m_ptWidth = other.m_ptWidth;
    m_grpArea = other.m_grpArea;
    m_grpLength = other.m_grpLength;
    m_grpPerim = other.m_grpPerim;
    m_segLen1 = other.m_segLen1;
    m_segLen2 = other.m_segLen2;
    m_area = other.m_area;
    m_length = other.m_length;
    m_perim = other.m_perim;
    m_descValid = other.m_descValid;
    m_displayDesc = other.m_displayDesc;
    m_scale = other.m_scale;
    // Goes through SetFont so that this measurement gets a font of its own instead of sharing the
    // other's.
    SetFont(other.m_font.get());
    if (other.m_mpTko) {
        m_mpTko = std::make_unique<CSbvMPTko>(this);
        *m_mpTko = *other.m_mpTko;
    } else {
        m_mpTko.reset();
    }
    // The trace is shared, not copied; EditTrace separates the two at the first change.
    m_trace = other.m_trace;
    if (other.m_ext) {
        m_ext = other.m_ext->Copy();
        // The copied extension has to be attached to this measurement instead of the one it came
        // from.
        m_ext->Attach(this);
    } else {
        m_ext.reset();
    }
    m_brkdns.clear();
    CopyTkoBrkdns(m_brkdns, other.m_brkdns);
}

void CSbvDoxTko::Reset()
{
    CSbvDox::Reset();
    m_tko.Created = Now();
    m_mpTko.reset();
}

void CSbvDoxTko::StampCreated()
{
    CSbvDox::StampCreated();
    m_tko.Created = Now();
}

// Turns a copy into a new measurement: the points stay, while its IDs, its multi-page group and
// its external assignment mark go. Without a trace the present one is kept.
void CSbvDoxTko::PrepareAsNew(const CRTrace* trace)
{
    m_tko.ExtAsn = 0;
    m_vals.ID.clear();
    m_vals.Guid.clear();
    m_mpTko.reset();
    StampCreated();
    if (trace)
        SetTrace(*trace, nullptr);
    // Cleared before the trace's breakdowns are applied, or those would be lost again.
    m_brkdns.clear();
    if (trace)
        ApplyTraceBrkdn(*trace);
    ApplyBrkdnMRU();
}

void CSbvDoxTko::ClearBody()
{
    // Leaves exactly one group whatever the number before, even if there was none, so front() is
    // valid. The trace and the font are not touched.
    m_tko.Items.resize(1);
    m_tko.Items.front().Reset();
    m_descValid = 0;
    m_grpArea = m_grpLength = m_grpPerim = m_segLen1 = m_segLen2 = m_area = m_length = m_perim = 0.0;
    m_tko.TrFreeze = 0;
    m_tko.ExtAsn = 0;
    m_grpPts = m_grpCounted = m_totalPts = m_countedPts = 0;
    m_tko.PSrchLeg = 0;
    m_tko.Created = 0;
    m_displayDesc.clear();
    m_vals.Bounds = kDoxEmptyBounds;
    m_mpTko.reset();
    m_ext.reset();
    m_brkdns.clear();
    ApplyScale();
}

// Texts.

QString CSbvDoxTko::GetDisplayDesc() const
{
    if (!m_descValid) {
        m_displayDesc = m_vals.Desc;
        if (m_displayDesc.isEmpty() && m_ext) {
            QString text;
            CRVar value;
            if (m_ext->GetVarText(QStringLiteral("ReplDesc"), text, value))
                m_displayDesc = text;
        }
        if (m_displayDesc.isEmpty() && !m_trace->IsUnset())
            m_displayDesc = m_trace->Desc;
        m_descValid = 1;
    }
    return m_displayDesc;
}

void CSbvDoxTko::SetDesc(const QString& text)
{
    CSbvDox::SetDesc(text);
    InvalidateDesc();
}

// Builds the text from up to three parts: the ID's last part with a dot, the description, and the
// quantity as "label = value". LabelBoth sets "; " between the last two. The ID part appears for
// LabelDet, or for the other displays when the setting asks for it.
QString CSbvDoxTko::GetLabelText() const
{
    const int display = m_trace->LabelDisplay;
    if (display == CRTrace::LabelNone)
        return {};
    QString text;
    if (!m_vals.ID.isEmpty() && (LoadDoxSettings().InclDet || display == CRTrace::LabelDet)) {
        QString after;
        SplitCompoundId(m_vals.ID, nullptr, &after);
        text = after + QLatin1Char('.');
    }
    if (display == CRTrace::LabelDesc || display == CRTrace::LabelBoth) {
        text += GetDisplayDesc();
        if (display == CRTrace::LabelBoth)
            text += QStringLiteral("; ");
    }
    if (display == CRTrace::LabelQty || display == CRTrace::LabelBoth) {
        if (std::unique_ptr<CSbvTkoQty> qty = CSbvTkoQty::Create(0, *this))
            text += qty->GetLabel() + QStringLiteral(" = ") + qty->Format(this);
    }
    return text;
}

// Tells through fixed whether the place was set by SetLabelPos. If not, the label goes to the
// middle of the first group's bounds, not of the whole measurement, so it stays with a group when
// there are several.
POINT CSbvDoxTko::GetLabelPos(bool& fixed) const
{
    if (m_tko.LabelLeft < 0) {
        fixed = false;
        const RECT& b = m_tko.Items.empty() ? m_vals.Bounds : m_tko.Items.front().Bounds;
        return {LONG((std::int64_t(b.left) + b.right) >> 1), LONG((std::int64_t(b.top) + b.bottom) >> 1)};
    }
    fixed = true;
    return {m_tko.LabelLeft, m_tko.LabelTop};
}

// The text is measured at the drawing's resolution, scaled to the window and placed there, and the
// result is turned back into drawing coordinates. When there is no label, it returns false and
// leaves rect as it was.
bool CSbvDoxTko::GetLabelRect(RECT& rect, const RDoxViewMap& view) const
{
    if (m_trace->LabelDisplay == CRTrace::LabelNone)
        return false;
    const QString text = GetLabelText();
    if (text.isEmpty())
        return false;
    CRFont font = m_font ? *m_font : CRFont(QStringLiteral("Arial"), 9.0, false, false, false);
    const int dpi = m_dwg ? m_dwg->GetDpiX() : 400;
    const QFont* qfont = font.GetCFont(dpi);
    const QSize extent = qfont ? QFontMetrics(*qfont).size(0, text) : QSize();
    bool fixed = false;
    const POINT anchor = view.DwgToWnd(GetLabelPos(fixed));
    rect = view.WndToDwgRect(font.GetTextRect(anchor.x, anchor.y, view.ImgToWndDx(extent.width()),
                                              view.ImgToWndDy(extent.height())));
    return true;
}

// Copies the font, so the caller keeps its own; null removes it. An existing font is assigned to
// rather than replaced, so pointers to it stay valid.
void CSbvDoxTko::SetFont(const CRFont* font)
{
    if (!font)
        m_font.reset();
    else if (m_font)
        m_font->Assign(*font);
    else
        m_font = std::make_unique<CRFont>(*font);
    Edited();
}

QString CSbvDoxTko::GetTipText(const RDoxViewMap* view, const POINT* point, int flags) const
{
    // Over an arrow that leads to another page, the tip names that page's drawing instead of the
    // measurement. This needs a view and a point to test, and bit 1 of the flags.
    if (m_mpTko && view && point && (flags & 1)) {
        const CSbvMPTkoMem* member = m_mpTko->HitTestArrows(*view, point->x, point->y);
        if (member && !member->DwgID.isEmpty()) {
            QString desc;
            if (RDoxStore* store = GetDoxStore())
                store->GetDocDescAndFile(member->DwgID, &desc, nullptr);
            return QStringLiteral("Double-click to view \"%1\"").arg(desc);
        }
    }
    QString text = GetDisplayDesc();
    if (std::unique_ptr<CSbvTkoQty> qty = CSbvTkoQty::Create(0, *this)) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += qty->GetLabel() + QStringLiteral(" = ") + qty->Format(this);
    }
    return text;
}

void CSbvDoxTko::SetTextColor(COLORREF color)
{
    // The colour is part of the trace, so EditTrace first makes sure that no other measurement
    // changes with it.
    EditTrace()->TextColor = color;
    Edited();
}

// Adds one list for each group, even if none of its points qualify, so the lists keep the order
// and number of the groups. The vector is added to, and the number of new lists is returned.
int CSbvDoxTko::AppendAnoItems(std::vector<std::unique_ptr<CRAnoItem>>& items, bool selectedOnly) const
{
    int n = 0;
    for (const CRTkoItem& group : m_tko.Items) {
        auto list = std::make_unique<CRAnoItem>();
        for (const CRTkoPt& p : group.Pts) {
            if (!selectedOnly || p.Selected)
                list->AddPt(p.Pt());
        }
        list->Flag = group.Orientation;
        list->Kind = selectedOnly ? 4 : 0;
        items.push_back(std::move(list));
        ++n;
    }
    return n;
}

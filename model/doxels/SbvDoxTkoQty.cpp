// Takeoff quantities: group and total values under the scale in force, the choice of that
// scale among the drawing's detail scales, the not-to-scale case, extents and hit tests.
#include "model/doxels/SbvDoxTko.h"

#include "model/extensions/SbvExtInst.h"
#include "foundation/Geometry.h"
#include "foundation/MsgBox.h"
#include "foundation/Scale.h"
#include "model/doxels/DoxSettings.h"
#include "model/doxels/SbvMPTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/records/Trace.h"

#include <cmath>

namespace {

// The order matters: Recalc pairs these names by index with line width, point height, point radius
// and point width.
const QString kPointSizeVars[] = {QStringLiteral("TraceLineWidth"), QStringLiteral("TracePointHeight"),
                                  QStringLiteral("TracePointRadius"), QStringLiteral("TracePointWidth")};

// The sagitta of an arc of the angle (degrees) over the chord; 0 when the sine is 0.
double ArcSagitta(double chord, int degrees)
{
    // The radius is half the chord over the sine of the half angle, and the sagitta is the radius
    // times one minus the cosine. A chord of 100 at 180 degrees gives 50, at 90 degrees about
    // 20.7. A straight segment has angle 0, where the division must be avoided.
    const double half = std::abs(DegToRad(degrees)) / 2.0;
    const double s = std::sin(half);
    return s == 0.0 ? 0.0 : (1.0 - std::cos(half)) * (chord / 2.0) / s;
}

void Grow(RECT& rect, int by)
{
    rect.left -= by;
    rect.top -= by;
    rect.right += by;
    rect.bottom += by;
}

}  // namespace

// A factor of 0 on either axis stands for "not to scale" and gives 0. The axes have separate
// factors, so a pixel length cannot simply be multiplied by one of them.
double CSbvDoxTko::ScaledDist(POINT a, POINT b) const
{
    const double x = m_tko.XPerPix, y = m_tko.YPerPix;
    if (x == 0.0 || y == 0.0)
        return 0.0;
    return ::ScaledDist(a, b, x, y);
}

// The area is signed by the turning direction of the points, which the sums over a group rely on.
// For (0,0), (4,0), (4,3) the cross product is 12, so 6 square pixels; with 0.5 per pixel on both
// axes that is 1.5.
double CSbvDoxTko::TriArea(POINT a, POINT b, POINT c) const
{
    if (m_tko.XPerPix == 0.0 || m_tko.YPerPix == 0.0)
        return 0.0;
    // Differences and products in 64 bits: coordinates of large pages stay exact.
    const std::int64_t cross = (std::int64_t(b.x) - a.x) * (std::int64_t(c.y) - a.y) -
                               (std::int64_t(c.x) - a.x) * (std::int64_t(b.y) - a.y);
    return double(cross >> 1) * m_tko.XPerPix * m_tko.YPerPix;
}

// Segment n - 1 runs from the last point back to the first, so a group of three points has
// segments 0, 1 and 2. Anything outside the range measures 0.
double CSbvDoxTko::SegmentLen(int group, int segment) const
{
    if (group < 0 || group >= GetItemCount() || segment < 0)
        return 0.0;
    const auto& pts = m_tko.Items[size_t(group)].Pts;
    const int n = int(pts.size());
    if (segment >= n)
        return 0.0;
    const CRTkoPt& b = segment == n - 1 ? pts.front() : pts[size_t(segment + 1)];
    return ScaledDist(pts[size_t(segment)].Pt(), b.Pt());
}

// The group index must be valid. Returns the number of points, uncounted ones included. The
// perimeter includes the closing segment whether or not the trace is drawn closed.
int CSbvDoxTko::GetItemQtys(int group, double& length, double& perimeter, double& area, int& uncounted) const
{
    length = perimeter = area = 0.0;
    const CRTkoItem& item = m_tko.Items[size_t(group)];
    uncounted = item.Uncounted;
    const int n = item.GetCount();
    if (n < 2)
        return n;
    for (int i = 1; i < n; ++i) {
        length += ScaledDist(item.Pts[size_t(i - 1)].Pt(), item.Pts[size_t(i)].Pt());
        // The area is a fan of signed triangles from the first point, so concave outlines come out
        // right as well. The square (0,0), (10,0), (10,10), (0,10) adds 50 twice, in square
        // pixels.
        if (i >= 2)
            area += TriArea(item.Pts[0].Pt(), item.Pts[size_t(i - 1)].Pt(), item.Pts[size_t(i)].Pt());
    }
    perimeter = length + ScaledDist(item.Pts[size_t(n - 1)].Pt(), item.Pts[0].Pt());
    return n;
}

// Leaves its results in the m_grp members, which the next call overwrites; RecalcTotals therefore
// adds them up after each group. When given, firstSegs needs room for two values.
void CSbvDoxTko::RecalcItem(const CRTkoItem& item, double* firstSegs)
{
    const int n = item.GetCount();
    m_grpPts = n;
    m_grpCounted = n - item.Uncounted;
    m_grpArea = m_grpLength = m_grpPerim = 0.0;
    // Not to scale, the length is the one stored with the group, and area and perimeter stay 0.
    if (m_tko.XPerPix == 0.0) {
        m_grpLength = item.NtsLength;
    } else if (n > 0) {
        for (int i = 1; i < n; ++i) {
            const double dist = ScaledDist(item.Pts[size_t(i - 1)].Pt(), item.Pts[size_t(i)].Pt());
            if (firstSegs && i <= 2)
                firstSegs[i - 1] = dist;
            m_grpLength += dist;
            if (i >= 2)
                m_grpArea += TriArea(item.Pts[0].Pt(), item.Pts[size_t(i - 1)].Pt(), item.Pts[size_t(i)].Pt());
        }
        if (n > 1)
            m_grpPerim = m_grpLength + ScaledDist(item.Pts[size_t(n - 1)].Pt(), item.Pts[0].Pt());
    }
}

void CSbvDoxTko::RecalcTotals()
{
    InvalidateDesc();
    m_area = m_length = m_perim = 0.0;
    m_totalPts = m_countedPts = 0;
    // The first group's walk measures its first two segments as SegmentLen would, when it
    // walks them: to scale and with three points or more.
    const bool walked = m_tko.XPerPix != 0.0 && !m_tko.Items.empty() && m_tko.Items.front().GetCount() >= 3;
    // With just two points the walk would leave the second entry at 0, while SegmentLen(0, 1)
    // measures the way back to the first point; that is why the shortcut asks for three.
    double firstSegs[2] = {};
    for (CRTkoItem& item : m_tko.Items) {
        RecalcItem(item, walked && &item == &m_tko.Items.front() ? firstSegs : nullptr);
        // A zero area also counts as 1, which covers groups that are not to scale or have fewer
        // than three points.
        item.Orientation = m_grpArea >= 0.0 ? 1 : 0;
        m_totalPts += m_grpPts;
        m_countedPts += m_grpCounted;
        // The sum is signed, so a group drawn the other way round is subtracted: 100 and -20 give
        // 80. IsPtInside treats such groups as cut-outs.
        m_area += m_grpArea;
        m_length += m_grpLength;
        m_perim += m_grpPerim;
    }
    m_segLen1 = walked ? firstSegs[0] : SegmentLen(0, 0);
    m_segLen2 = walked ? firstSegs[1] : SegmentLen(0, 1);
}

void CSbvDoxTko::RecalcBounds()
{
    m_vals.Bounds = kDoxEmptyBounds;
    for (CRTkoItem& item : m_tko.Items) {
        for (const CRTkoPt& p : item.Pts)
            ExtendRectByPoint(m_vals.Bounds, p.Pt());
    }
}

// Level 1 works out this page alone, 2 also refreshes its entry in the multi-page group, and 3
// refreshes the whole group; other levels do nothing. Totals and bounds come before the extension,
// and the group comes last, after this page's figures are new.
void CSbvDoxTko::Recalc(int level)
{
    if (level < 1 || level > 3)
        return;
    m_lineWidth = m_ptHeight = m_ptRadius = m_ptWidth = 0;
    RecalcTotals();
    RecalcBounds();
    if (m_ext) {
        m_ext->Recalc();
        if (m_tko.XPerPix != 0.0) {
            int* sizes[] = {&m_lineWidth, &m_ptHeight, &m_ptRadius, &m_ptWidth};
            for (int i = 0; i < 4; ++i) {
                double v = 0.0;
                // Converts a real size to whole pixels, rounded to nearest: 2.6 at 0.5 per pixel
                // is 5.2, so 5. A variable the extension lacks leaves the size at 0.
                if (m_ext->GetVarNum(kPointSizeVars[i], v))
                    *sizes[i] = int(v / m_tko.XPerPix + 0.5);
            }
            // If just one of height and width is known, the other takes its value.
            if (m_ptHeight == 0)
                m_ptHeight = m_ptWidth;
            else if (m_ptWidth == 0)
                m_ptWidth = m_ptHeight;
        }
    }
    if (m_mpTko && level == 2)
        m_mpTko->RefreshCurrent();
    else if (m_mpTko && level == 3)
        m_mpTko->Refresh();
    Edited();
}

// This and the getters below give the group's total once a multi-page group exists, and this
// page's own figure otherwise.
double CSbvDoxTko::GetArea() const { return m_mpTko ? m_mpTko->Area : m_area; }

double CSbvDoxTko::GetLength() const { return m_mpTko ? m_mpTko->Length : m_length; }

double CSbvDoxTko::GetPerimeter() const { return m_mpTko ? m_mpTko->Perim : m_perim; }

int CSbvDoxTko::GetTotalPts() const { return m_mpTko ? m_mpTko->PtCount : m_totalPts; }

int CSbvDoxTko::GetCount() const { return m_mpTko ? m_mpTko->Counted : m_countedPts; }

int CSbvDoxTko::GetGroupCount() const { return m_mpTko ? m_mpTko->Groups : GetItemCount(); }

void CSbvDoxTko::ApplyScale()
{
    if (ApplyScaleFactors())
        Recalc(2);
}

bool CSbvDoxTko::ApplyScaleFactors()
{
    // The scale pointers point into the drawing, so they must not outlive the link to it.
    if (!m_dwg) {
        m_scale = nullptr;
        m_detScale = nullptr;
        return false;
    }
    CRScale* scale = nullptr;
    // A named detail scale that the drawing no longer has leaves no scale at all; the page scale
    // does not step in.
    if (!m_tko.ScaleID.isEmpty()) {
        m_detScale = m_dwg->FindDetScale(m_tko.ScaleID);
        scale = m_detScale ? &m_detScale->Scale : nullptr;
    } else {
        scale = m_dwg->GetPageScale();
    }
    if (scale && scale->Unset)
        scale = nullptr;
    m_scale = scale;
    // The stored factors are kept when no scale is found, and the false result makes ApplyScale
    // skip the recalculation.
    if (!scale)
        return false;
    m_tko.XPerPix = scale->PerPixelX;
    m_tko.YPerPix = scale->PerPixelY;
    return true;
}

void CSbvDoxTko::ApplyScaleRecalc(bool totals)
{
    if (m_scale) {
        m_tko.XPerPix = m_scale->PerPixelX;
        m_tko.YPerPix = m_scale->PerPixelY;
        m_tko.LengthUom = ScaleUnitToUomId(m_scale->ActUom);
    } else {
        // Without a scale, one unit per pixel is used. The factors must not be 0 here, since 0
        // would turn the measurement into one that is not to scale.
        m_tko.XPerPix = 1.0;
        m_tko.YPerPix = 1.0;
        m_tko.LengthUom = 2;
    }
    if (totals)
        RecalcTotals();
}

// Returns 0 when the measurement lies inside the region, 1 when it lies outside and 2 when it
// overlaps. The rectangles decide if they can; otherwise the points are tested one by one. A
// segment that crosses the region without having a point in it therefore counts as outside.
int CSbvDoxTko::ClassifyDetScale(const CRScaleDet& det) const
{
    switch (RectRelation(det.Rect, m_vals.Bounds)) {
    case 1: return 1;
    case 0: return 0;
    default: break;
    }
    int seen = -1;
    for (const CRTkoItem& item : m_tko.Items) {
        for (const CRTkoPt& p : item.Pts) {
            const int inside = p.x >= det.Rect.left && p.x < det.Rect.right && p.y >= det.Rect.top && p.y < det.Rect.bottom;
            // The first point that disagrees with the one before it proves an overlap.
            if (seen >= 0 && inside != seen)
                return 2;
            seen = inside;
        }
    }
    return seen == 1 ? 0 : 1;
}

int CSbvDoxTko::CheckDetailScaleOnly(bool prompt, int mode) { return ChooseDetailScale(prompt, mode, true); }

// Returns 1 when no region is overlapped and 0 otherwise. The scale is stored just for mode 1;
// other modes merely check. Pass totals as false when the caller runs Recalc afterwards, to avoid
// working them out twice.
int CSbvDoxTko::ChooseDetailScale(bool prompt, int mode, bool totals)
{
    if (!m_dwg)
        return 1;
    int result = 1;
    CRScale* candidate = m_dwg->GetPageScale();
    CRScaleDet* found = nullptr;
    if (GetPtCount() == 0) {
        if (mode == 1)
            m_scale = candidate;
        return 1;
    }
    for (const auto& entry : m_dwg->GetDetScales()) {
        if (entry->Page != m_vals.Page)
            continue;
        // An entry without a description is no region: its scale replaces the page scale as the
        // fallback for this page.
        if (entry->Desc.isEmpty()) {
            candidate = &entry->Scale;
            continue;
        }
        const int where = ClassifyDetScale(*entry);
        if (where == 1)
            continue;
        if (where == 0) {
            found = entry.get();
            candidate = &entry->Scale;
            break;
        }
        result = 0;
        if (!prompt)
            return 0;
        const QString text = QString::asprintf("Measurement \"%s\" overlaps detail scale \"%s\"",
                                               GetDisplayDesc().toUtf8().constData(), entry->Desc.toUtf8().constData());
        if (RMessageBox(text, MB_OKCANCEL) == IDCANCEL)
            return 0;
    }
    // After an overlap nothing is applied, and the scale in force stays as it was.
    if (result == 1 && mode == 1) {
        m_scale = candidate;
        m_detScale = found;
        if (found)
            m_tko.ScaleID = found->ID;
        ApplyScaleRecalc(totals);
    }
    return result;
}

bool CSbvDoxTko::CheckDetailScale(bool prompt, int mode)
{
    // Recalc works the totals out: the choice need not.
    if (!ChooseDetailScale(prompt, mode, mode == 0))
        return false;
    if (mode != 0)
        Recalc(2);
    return true;
}

// Asks nothing of the user. When a region is overlapped the scale stays, but the quantities are
// still worked out under it.
void CSbvDoxTko::Update()
{
    ChooseDetailScale(false, 1, false);
    Recalc(2);
}

int CSbvDoxTko::CheckPtDetailScale(int x, int y, bool prompt)
{
    if (GetPtCount() == 0 || !m_dwg)
        return 1;
    auto holds = [x, y](const CRScaleDet& det) {
        return x >= det.Rect.left && x < det.Rect.right && y >= det.Rect.top && y < det.Rect.bottom;
    };
    QString message;
    // Under the page scale a new point must stay out of the described regions; under a detail
    // scale it must stay within that region. The scales are compared by address, so two scales
    // with equal factors remain distinct.
    if (m_scale == m_dwg->GetPageScale()) {
        for (const auto& det : m_dwg->GetDetScales()) {
            if (det->Page == m_vals.Page && !det->Desc.isEmpty() && holds(*det)) {
                message = QString::asprintf("Point lies inside detail scale \"%s\"", det->Desc.toUtf8().constData());
                break;
            }
        }
    } else if (m_detScale && m_scale == &m_detScale->Scale && !m_detScale->Desc.isEmpty() && !holds(*m_detScale)) {
        message = QString::asprintf("Point lies outside detail scale \"%s\"", m_detScale->Desc.toUtf8().constData());
    }
    if (message.isEmpty())
        return 1;
    if (prompt)
        RMessageBox(message, MB_OK);
    return 0;
}

// True as soon as one group lacks its text. Counts are exempt because they need no length.
bool CSbvDoxTko::NeedsNTS() const
{
    if (m_tko.XPerPix != 0.0 || m_trace->DataTypes[0] == CRTrace::Count)
        return false;
    for (const CRTkoItem& item : m_tko.Items) {
        if (item.NtsText.isEmpty())
            return true;
    }
    return false;
}

bool CSbvDoxTko::GetNtsIconRect(const RDoxViewMap& view, RECT& rect, bool toDwg) const
{
    POINT first;
    if (!NeedsNTS() || !GetPoint(0, first))
        return false;
    const POINT w = view.DwgToWnd(first);
    const int d = m_ext ? 25 : 4;
    // Built in window coordinates, so the icon stays 19 by 18 pixels at any zoom. An extension
    // moves it further right, from 4 to 25 pixels.
    rect = {w.x + d, w.y + 4, w.x + d + 19, w.y + 22};
    if (toDwg)
        rect = view.WndToDwgRect(rect);
    return true;
}

int CSbvDoxTko::MaxArcSagitta() const
{
    const int arcLine = LoadDoxSettings().ArcLine;
    double best = 0.0;
    auto test = [&](const CRTkoPt& a, const CRTkoPt& b) {
        // The angle belongs to the point where the segment starts, so the closing segment uses the
        // last point's. A point without one takes the setting.
        const int theta = a.ArcAngle == kArcAngleUnset ? arcLine : a.ArcAngle;
        best = std::max(best, ArcSagitta(Dist(a.x, a.y, b.x, b.y), theta));
    };
    for (const CRTkoItem& item : m_tko.Items) {
        for (size_t i = 1; i < item.Pts.size(); ++i)
            test(item.Pts[i - 1], item.Pts[i]);
        if (m_trace->LineClosed && !item.Pts.empty())
            test(item.Pts.back(), item.Pts.front());
    }
    return int(best + 0.5);
}

// Widens the bounds of the points by what is drawn around them. Marks, icon, arrows and label
// depend on the view and are left out without one, so the result can then be smaller than what
// appears on screen.
RECT CSbvDoxTko::GetBoundRect(const RDoxViewMap* view, int flags) const
{
    RECT out = m_vals.Bounds;
    if (m_ext && view) {
        RECT extent;
        if (m_ext->GetMarkRect(*view, extent, 0))
            ExtendRectByRect(out, extent);
    }
    if (m_ext && m_tko.XPerPix > 0.0) {
        double m = 0.0;
        for (const QString& name : kPointSizeVars) {
            double v = 0.0;
            if (m_ext->GetVarNum(name, v))
                m = std::max(m, v);
        }
        if (m > 0.0)
            Grow(out, int(m / m_tko.XPerPix + 0.5));
    }
    if (view) {
        RECT nts;
        if (GetNtsIconRect(*view, nts, true))
            ExtendRectByRect(out, nts);
        for (const bool next : {true, false}) {
            RECT arrow;
            if (m_mpTko && (flags & 1) && m_mpTko->GetArrowRect(*view, arrow, next))
                ExtendRectByRect(out, view->WndToDwgRect(arrow));
        }
        RECT label;
        if (GetLabelRect(label, *view))
            ExtendRectByRect(out, label);
    }
    if (m_trace->Curved) {
        const int s = MaxArcSagitta();
        // An arc may bulge to either side, so the bounds grow by the largest sagitta in all
        // directions.
        RECT grown = m_vals.Bounds;
        Grow(grown, s);
        ExtendRectByRect(out, grown);
    }
    return out;
}

double CSbvDoxTko::HitTestItems(int x, int y, int& number) const
{
    number = -1;
    double best = 1e9;
    int base = 0;
    for (const CRTkoItem& item : m_tko.Items) {
        int k = -1;
        const double d = item.NearestPt(x, y, k);
        if (k >= 0 && (number < 0 || d < best)) {
            best = d;
            // Points are numbered through all groups: point 1 of the second group, after a first
            // group of 4, is number 5.
            number = base + k;
        }
        base += item.GetCount();
    }
    return best;
}

// position is the number a point inserted on the nearest segment would take: 1 between points 0
// and 1, and one past the group's last point for the closing segment. It is -1 when there is no
// segment, and the returned distance then means nothing.
double CSbvDoxTko::NearestSegment(int x, int y, bool closing, int& position) const
{
    position = -1;
    double best = 1e9;
    int base = 0;
    const POINT p{x, y};
    for (const CRTkoItem& item : m_tko.Items) {
        const int n = item.GetCount();
        for (int k = 1; k < n; ++k) {
            const double d = DistPtToSeg(p, item.Pts[size_t(k - 1)].Pt(), item.Pts[size_t(k)].Pt());
            if (position < 0 || d < best) {
                best = d;
                position = base + k;
            }
        }
        // With two points the closing segment would be the single segment over again.
        if (closing && n > 2) {
            const double d = DistPtToSeg(p, item.Pts[size_t(n - 1)].Pt(), item.Pts[0].Pt());
            if (position < 0 || d < best) {
                best = d;
                position = base + n;
            }
        }
        base += n;
    }
    // The loop compares squared distances, so the root is taken once at the end.
    return std::sqrt(best);
}

// The smallest group around the point decides. A point in a cut-out is outside, while one in an
// island within that cut-out is inside again. area is in square pixels and is also set when the
// point is in a cut-out.
bool CSbvDoxTko::IsPtInside(int x, int y, double& area) const
{
    const bool cutOuts = GetItemCount() > 1 && m_tko.Items.front().Orientation;
    const CRTkoItem* smallest = nullptr;
    area = 1e9;
    for (const CRTkoItem& item : m_tko.Items) {
        if (item.GetCount() <= 2 || x < item.Bounds.left || x >= item.Bounds.right || y < item.Bounds.top ||
            y >= item.Bounds.bottom)
            continue;
        const std::vector<POINT> pts = item.GetPts();
        if (!PointInPolygon(x, y, pts))
            continue;
        const double a = double(std::llabs(PolygonArea(pts)));
        if (!smallest || a < area) {
            smallest = &item;
            area = a;
        }
    }
    if (!smallest)
        return false;
    return !(cutOuts && !smallest->Orientation);
}

// Tries vertex, edge and interior in that order, and edges and interior just when the trace draws
// them. The result is a distance for the first two and an area for the interior. Callers must look
// at hit: 0.0 comes back both for a miss and for a hit on an arrow or icon.
double CSbvDoxTko::HitTest(int x, int y, double tolerance, const RDoxViewMap* view, int& hit, int flags) const
{
    hit = DoxHitNone;
    int number = -1;
    double d = HitTestItems(x, y, number);
    if (number >= 0 && d <= tolerance) {
        hit = DoxHitVertex;
        return d;
    }
    if (!m_trace->IsUnset()) {
        if (m_trace->LineStyle != CRTrace::LineNone) {
            int position = -1;
            d = NearestSegment(x, y, m_trace->LineClosed, position);
            if (position >= 0 && d <= tolerance) {
                hit = DoxHitEdge;
                return d;
            }
        }
        double area = 0.0;
        if (m_trace->FillStyle != CRTrace::FillNone && IsPtInside(x, y, area)) {
            hit = DoxHitInside;
            return area;
        }
    }
    if (!view)
        return 0.0;
    const POINT w = view->DwgToWnd({x, y});
    RECT nts;
    const bool onArrow = m_mpTko && (flags & 1) && m_mpTko->HitTestArrows(*view, w.x, w.y);
    const bool onNts = GetNtsIconRect(*view, nts, false) && w.x >= nts.left && w.x < nts.right && w.y >= nts.top &&
                       w.y < nts.bottom;
    if (onArrow || onNts)
        hit = DoxHitInside;
    return 0.0;
}

bool CSbvDoxTko::IsQtyShown(int code) const
{
    const int* show = m_trace->ShowQtys;  // Area, Count, Length, Perimeter
    // The lengths and areas of the points of a count mean nothing.
    if (m_trace->DataTypes[0] == CRTrace::Count && code != 4 && code != 9 && code % 5 != 0)
        return false;
    switch (code) {
    case 0: case 5: case 10: return show[1] != 0;
    case 1: case 6: case 11: return show[2] != 0;
    case 2: case 7: case 12: return show[3] != 0;
    case 3: case 8: case 13: return show[0] != 0;
    default: return true;
    }
}

void CSbvDoxTko::GetQtySelectors(CSbvTkoQtyArray& list) const
{
    list.clear();
    for (int code = 0; code <= 13; ++code) {
        if (!IsQtyShown(code))
            continue;
        // Codes 4 and 9 stand for the extension's variables and expand to a selector list of their
        // own; 9 needs a multi-page group.
        if (code == 4 || code == 9) {
            if (!m_trace->GetExtID().isEmpty() && (code == 4 || m_mpTko))
                AddExtVarQtySelectors(*this, code, list);
            continue;
        }
        // Codes 5 to 8 need a multi-page group, and 10 to 13 at least two point groups on this
        // page.
        if (code >= 5 && code <= 8 && !m_mpTko)
            continue;
        if (code >= 10 && GetItemCount() < 2)
            continue;
        list.push_back(std::make_unique<CSbvTkoQty>(code, QString(), -1));
    }
}

void CSbvDoxTko::SetDwg(RDoxDwg* dwg)
{
    // The base class call comes first because ApplyScale reads the drawing.
    CSbvDox::SetDwg(dwg);
    ApplyScale();
}

void CSbvDoxTko::SetDwgUpdated(RDoxDwg* dwg)
{
    // Update works the quantities out under the scale it chooses, so the pass under the scale
    // taken on attaching is left out; an extension or a multi-part measurement keeps it, as
    // their own work may hang on it.
    if (m_ext || m_mpTko) {
        CSbvDox::SetDwgUpdated(dwg);
        return;
    }
    // Calls the base version directly: this class's own SetDwg would run the full recalculation
    // that is being avoided here.
    CSbvDox::SetDwg(dwg);
    if (ApplyScaleFactors())
        RecalcBounds();  // the region choice looks at the bounds that pass gave
    Update();
}

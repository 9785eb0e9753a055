// Scan lines over point groups: boundary crossings with a band, runs per group, union of
// outlines and subtraction of cut-outs; the rotation about a centre.
#include "foundation/ScanPoly.h"

#include "foundation/CNum.h"
#include "foundation/Geometry.h"

#include <algorithm>
#include <cmath>

// Turns point groups by an angle and finds where horizontal lines or bands run inside the area
// they enclose. Groups are copied from a measurement and, when an angle is set, turned about the
// top-left corner of its bounds. A scan turns each group's boundary into crossings sorted by x and
// the crossings into runs, unites the runs of the outlines and those of the cut-outs separately,
// and subtracts the second from the first. The points as given are kept beside the turned ones. y
// grows downwards, so the line angle negates the y difference.
double LineAngle(double x1, double y1, double x2, double y2)
{
    const double a = x2 - x1;
    const double b = y2 - y1;
    if (a > 0)
        return std::atan2(-b, a);
    // Leftward lines are measured as their mirror image and folded back: (0,0) to (-10,-10) gives
    // pi - pi/4, (0,0) to (-10,10) gives pi/4 - pi.
    if (a < 0) {
        if (b < 0)
            return kPi - std::atan2(-b, -a);
        if (b == 0)
            return kPi;
        return std::atan2(b, -a) - kPi;
    }
    if (b < 0)
        return kPi / 2;
    if (b > 0)
        return -kPi / 2;
    return 0.0;
}

// Stores sine and cosine for both directions, so turning a point needs no trigonometry. Must run
// before any turn: until then all factors are 0 and every point would land on (0,0).
void CRRotXform::Set(double cx, double cy, double radians)
{
    m_cx = cx;
    m_cy = cy;
    m_angle = radians;
    m_sinNeg = std::sin(-radians);
    m_cosNeg = std::cos(-radians);
    m_sin = std::sin(radians);
    m_cos = std::cos(radians);
}

// After this, FromFrame lays the line level and ToFrame puts it back: for (0,0) to (10,10) the
// angle is -pi/4, FromFrame takes (10,10) to (14,0) and ToFrame takes (14,0) to (10,10).
void CRRotXform::SetFromLine(double x1, double y1, double x2, double y2) { Set(x1, y1, LineAngle(x1, y1, x2, y2)); }

// Rounds to the nearest pixel, halves upwards, on both sides of zero: turning about a corner
// gives negative coordinates, and truncating those toward zero would move them by up to a
// pixel and break the round trip through both frames.
POINT CRRotXform::Turn(POINT p, double cx, double cy, double sine, double cosine)
{
    const double dx = p.x - cx;
    const double dy = p.y - cy;
    return {RTruncToInt(std::floor(cx + cosine * dx - sine * dy + 0.5)),
            RTruncToInt(std::floor(cy + sine * dx + cosine * dy + 0.5))};
}

void CRRotXform::ToFrame(std::span<const POINT> in, std::span<POINT> out) const
{
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = ToFrame(in[i]);
}

void CRRotXform::FromFrame(std::span<const POINT> in, std::span<POINT> out) const
{
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = FromFrame(in[i]);
}

POINT CRRotXform::ToFrame(POINT p) const { return Turn(p, m_cx, m_cy, m_sinNeg, m_cosNeg); }

POINT CRRotXform::FromFrame(POINT p) const { return Turn(p, m_cx, m_cy, m_sin, m_cos); }

RScanPolySource::~RScanPolySource() = default;

namespace {

enum Side : int { Above = 0, Inside = 1, Below = 2 };

// Both band edges count as Inside, so a vertex exactly on a scan line (a equal to b) is Inside.
// Needs a <= b, otherwise no y is Inside.
Side SideOf(double y, double a, double b) { return y < a ? Above : y > b ? Below : Inside; }

// The x where the edge, extended if need be, meets height h. Callers pass only edges whose ends
// lie on different sides of the band, so the y difference is never 0.
double EdgeXAt(POINT p1, POINT p2, double h)
{
    if (p1.x == p2.x)
        return p1.x;
    return p1.x + (h - p1.y) * double(p1.x - p2.x) / double(p1.y - p2.y);
}

// Keeps the list sorted by xMin: a new crossing goes after every one whose xMin is not larger.
void InsertXing(std::vector<CRLnXing>& xings, const CRLnXing& x)
{
    auto at = std::upper_bound(xings.begin(), xings.end(), x.xMin,
                               [](double v, const CRLnXing& e) { return v < e.xMin; });
    xings.insert(at, x);
}

// Walks the closed boundary once, the last point joining the first, and records each visit to the
// band with the x range it covers there.
void FindXings(const std::vector<POINT>& pts, double a, double b, std::vector<CRLnXing>& xings)
{
    xings.clear();
    const size_t n = pts.size();
    if (n == 0)
        return;
    size_t start = n;
    for (size_t i = 0; i < n; ++i) {
        if (SideOf(pts[i].y, a, b) != Inside) {
            start = i;
            break;
        }
    }
    // No vertex lies outside, so the whole group fits in the band and counts as one touch over its
    // full width.
    if (start == n) {
        const auto [lo, hi] = std::minmax_element(pts.begin(), pts.end(),
                                                  [](const POINT& l, const POINT& r) { return l.x < r.x; });
        InsertXing(xings, {0, double(hi->x), double(lo->x)});
        return;
    }
    // The walk starts outside the band, so every entry is closed by a leave before it ends.
    double lo = 0.0, hi = 0.0;
    Side from = Above;
    for (size_t k = 1; k <= n; ++k) {
        const POINT& p = pts[(start + k - 1) % n];
        const POINT& c = pts[(start + k) % n];
        const Side sp = SideOf(p.y, a, b);
        const Side sc = SideOf(c.y, a, b);
        if (sp == sc && sp != Inside)
            continue;
        // The edge jumps the whole band without a vertex in it; its x at both band edges gives the
        // range.
        if (sp != Inside && sc != Inside) {
            const double xa = EdgeXAt(p, c, a);
            const double xb = EdgeXAt(p, c, b);
            InsertXing(xings, {1, std::max(xa, xb), std::min(xa, xb)});
        } else if (sp != Inside) {
            const double xe = EdgeXAt(p, c, sp == Above ? a : b);
            lo = std::min(xe, double(c.x));
            hi = std::max(xe, double(c.x));
            from = sp;
        } else if (sc == Inside) {
            lo = std::min(lo, double(c.x));
            hi = std::max(hi, double(c.x));
        } else {
            const double xl = EdgeXAt(p, c, sc == Above ? a : b);
            lo = std::min(lo, xl);
            hi = std::max(hi, xl);
            // Leaving on the side of entry is a touch, on the other side a pass through. For a
            // square from (0,0) to (10,10) scanned at y = 0, the top edge enters from below and
            // leaves below: a touch from 0 to 10.
            InsertXing(xings, {sc != from ? 1 : 0, hi, lo});
        }
    }
}

// Passes through the band pair up, the first opening a run at its xMin and the second closing it
// at its xMax. A touch outside a run adds its own width; one inside adds nothing.
void RunsOfOutline(const std::vector<CRLnXing>& xings, std::vector<CRLnSeg>& runs)
{
    runs.clear();
    bool inside = false;
    double start = 0.0;
    for (const CRLnXing& x : xings) {
        if (x.crosses) {
            if (!inside) {
                start = x.xMin;
                inside = true;
            } else {
                if (x.xMax - start > 0)
                    runs.push_back({start, x.xMax});
                inside = false;
            }
        } else if (!inside && x.xMax - x.xMin > 0) {
            runs.push_back({x.xMin, x.xMax});
        }
    }
}

// The opposite choice of ends to an outline: a run goes from the xMax of the opening pass to the
// xMin of the next crossing, leaving the boundary's own width out.
void RunsOfCutOut(const std::vector<CRLnXing>& xings, std::vector<CRLnSeg>& runs)
{
    runs.clear();
    bool inside = false;
    double start = 0.0;
    for (const CRLnXing& x : xings) {
        if (!inside) {
            if (x.crosses) {
                start = x.xMax;
                inside = true;
            }
            continue;
        }
        // A touch inside the cut-out also ends the run, and a new one starts behind it, so that
        // stretch of boundary is not cut away.
        if (x.xMin - start > 0)
            runs.push_back({start, x.xMin});
        if (x.crosses)
            inside = false;
        else
            start = x.xMax;
    }
}

// Merges a sorted run list into another; a widened run swallows the runs it reaches, so no two
// runs of the result overlap and no length is counted twice.
void UniteRuns(std::vector<CRLnSeg>& into, const std::vector<CRLnSeg>& other)
{
    size_t i = 0, k = 0;
    while (k < other.size()) {
        if (i >= into.size()) {
            into.insert(into.end(), other.begin() + k, other.end());
            return;
        }
        const CRLnSeg& o = other[k];
        CRLnSeg& r = into[i];
        if (o.x0 > r.x1) {
            ++i;
        } else if (o.x1 < r.x0) {
            into.insert(into.begin() + i, o);
            ++i;
            ++k;
        } else {
            r.x0 = std::min(r.x0, o.x0);
            r.x1 = std::max(r.x1, o.x1);
            // The widened run may now reach its followers: 0..4 and 6..9 united with 3..7 become
            // 0..7, then 0..9. i stays, since the next run of other may overlap this one too.
            size_t j = i + 1;
            while (j < into.size() && into[j].x0 <= into[i].x1) {
                into[i].x1 = std::max(into[i].x1, into[j].x1);
                ++j;
            }
            into.erase(into.begin() + i + 1, into.begin() + j);
            ++k;
        }
    }
}

// Both lists must be sorted. A cut in the middle splits a run: 0..10 less 3..5 leaves 0..3 and
// 5..10.
void SubtractRuns(std::vector<CRLnSeg>& from, const std::vector<CRLnSeg>& cuts)
{
    size_t i = 0, k = 0;
    while (i < from.size() && k < cuts.size()) {
        const CRLnSeg& c = cuts[k];
        if (c.x0 > from[i].x1) {
            ++i;
        } else if (c.x1 < from[i].x0) {
            ++k;
        } else {
            if (c.x0 > from[i].x0) {
                from.insert(from.begin() + i, CRLnSeg{from[i].x0, c.x0});
                ++i;
                from[i].x0 = c.x0;
            }
            if (from[i].x1 > c.x1) {
                from[i].x0 = c.x1;
                ++k;
            } else {
                // The cut covers the rest of this run; k stays because the same cut may reach into
                // the next one.
                from.erase(from.begin() + i);
            }
        }
    }
}

}  // namespace

// Leaves the angle alone, so groups loaded afterwards are turned by it.
void CRScanPoly::Clear()
{
    m_kinds.clear();
    m_points.clear();
    m_turned.clear();
    m_bounds = RECT{};
    m_turnedBounds = RECT{};
}

void CRScanPoly::SetFromDoxel(const RScanPolySource& measurement)
{
    Clear();
    const int count = std::max(0, measurement.GetGroupCount());
    m_bounds = measurement.GetBounds();
    m_points.reserve(count);
    m_kinds.reserve(count);
    // Points and kinds are filled in step, as the scan looks up a group's kind by the same index.
    for (int g = 0; g < count; ++g) {
        m_points.push_back(measurement.GetItemPts(g));
        m_kinds.push_back(measurement.GetGroupKind(g));
    }
    if (m_angle != 0.0)
        SetAngle(m_angle);
}

void CRScanPoly::SetAngle(double degrees)
{
    m_turned.clear();
    m_angle = degrees;
    if (degrees == 0.0 || m_points.empty())
        return;
    m_xform.Set(m_bounds.left, m_bounds.top, degrees * kPi / 180.0);
    m_turnedBounds = EmptyBounds();
    m_turned.reserve(m_points.size());
    // Turns the points as given, not the previous result, so rounding errors do not add up over
    // several angles.
    for (const std::vector<POINT>& group : m_points) {
        std::vector<POINT>& turned = m_turned.emplace_back(group.size());
        m_xform.FromFrame(group, turned);
        ExtendRectByPoints(m_turnedBounds, turned);
    }
}

const std::vector<std::vector<POINT>>& CRScanPoly::CurPoints() const
{
    return m_angle != 0.0 && !m_points.empty() ? m_turned : m_points;
}

// Applies the same turn as the groups got, which brings a point of the measurement into the
// coordinates of the scan lines.
POINT CRScanPoly::RotatePoint(POINT p) const
{
    return m_angle != 0.0 && !m_points.empty() ? m_xform.FromFrame(p) : p;
}

void CRScanPoly::ScanBand(std::vector<CRLnSeg>& runs, double a, double b) const
{
    runs.clear();
    std::vector<CRLnXing> xings;
    std::vector<CRLnSeg> groupRuns;
    std::vector<CRLnSeg> cutRuns;
    bool anyOutline = false, anyCut = false;
    const std::vector<std::vector<POINT>>& groups = CurPoints();
    for (size_t g = 0; g < groups.size(); ++g) {
        FindXings(groups[g], a, b, xings);
        if (m_kinds[g] != 0) {
            RunsOfOutline(xings, groupRuns);
            if (!anyOutline)
                runs = groupRuns;
            else
                UniteRuns(runs, groupRuns);
            anyOutline = true;
        } else {
            RunsOfCutOut(xings, groupRuns);
            if (!anyCut)
                cutRuns = groupRuns;
            else
                UniteRuns(cutRuns, groupRuns);
            anyCut = true;
        }
    }
    // Cutting waits until all groups are read, so a cut-out applies to every outline whatever the
    // group order.
    if (anyCut)
        SubtractRuns(runs, cutRuns);
}

void CRScanPoly::ScanLine(std::vector<CRLnSeg>& runs, double y) const { ScanBand(runs, y, y); }

// Outlines are united before summing, so a stretch shared by two of them counts once. A line that
// misses the area gives 0.
double CRScanPoly::ScanLineLength(double y) const
{
    std::vector<CRLnSeg> runs;
    ScanLine(runs, y);
    double total = 0.0;
    for (const CRLnSeg& r : runs)
        total += std::fabs(r.x1 - r.x0);
    return total;
}

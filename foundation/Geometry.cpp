// Distances, hit tests, polygons, rectangles, quarter turns and label quadrants.
#include "foundation/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Stateless geometry on integer points and rectangles, with y growing downwards. The nearest-point
// and nearest-segment searches compare squared distances and take a root just for the distance
// they report. Bounds grow through ExtendRectByPoints, which treats right and bottom as lying one
// past the last point, and the hit tests and clipping use the same half-open edges. For labels,
// the quadrants are cleared, marked once per neighbour, searched for a free one, and that number
// is then given to LabelAnchor.
LONG RoundToLong(double v) { return LONG(std::floor(v + 0.5)); }

// (a * b) / c rounded half away from zero, as the system's MulDiv.
LONG MulDiv(LONG a, LONG b, LONG c)
{
    // A zero divisor gives -1 instead of a trap, so callers must rule it out themselves if -1
    // could pass for a result.
    if (c == 0)
        return -1;
    const std::int64_t num = std::int64_t(a) * b;
    const std::int64_t den = c;
    // Half the divisor is added to the magnitude and the sign is put back last, so 7 / 2 gives 4
    // and -7 / 2 gives -4. The 64-bit product keeps a * b from overflowing.
    const std::int64_t half = (den < 0 ? -den : den) / 2;
    const bool negative = (num < 0) != (den < 0);
    const std::int64_t q = ((num < 0 ? -num : num) + half) / (den < 0 ? -den : den);
    return LONG(negative ? -q : q);
}

}  // namespace

double Dist(double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); }

double ScaledDist(POINT p0, POINT p1, double sx, double sy)
{
    return std::hypot((p1.x - p0.x) * sx, (p1.y - p0.y) * sy);
}

double DistSquared(POINT p0, POINT p1)
{
    const double dx = double(p1.x) - p0.x;
    const double dy = double(p1.y) - p0.y;
    return dx * dx + dy * dy;
}

// Returns the squared distance, measured to the nearest point after it is rounded to whole
// coordinates. For p (1, 1) and the segment (0, 0)-(3, 1), t is 0.4, the point (1.2, 0.4) becomes
// (1, 0) and the result is 1. A segment of zero length counts as the point a.
double DistPtToSeg(POINT p, POINT a, POINT b, POINT* nearest)
{
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    POINT best = a;
    if (len2 > 0) {
        const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
        if (t >= 1.0)
            best = b;
        else if (t > 0.0)
            best = {RoundToLong(a.x + t * dx), RoundToLong(a.y + t * dy)};
    }
    if (nearest)
        *nearest = best;
    return DistSquared(p, best);
}

double DistSquaredToRect(POINT p, RECT rect)
{
    NormalizeRect(rect);
    // Zero inside the rectangle and also on its right and bottom edges, unlike the half-open tests
    // below. Outside a corner both parts count: (13, 14) against {0, 0, 10, 10} gives 9 + 16 = 25.
    const double dx = p.x < rect.left ? rect.left - p.x : p.x > rect.right ? p.x - rect.right : 0;
    const double dy = p.y < rect.top ? rect.top - p.y : p.y > rect.bottom ? p.y - rect.bottom : 0;
    return dx * dx + dy * dy;
}

// Squared distance to the outline along the ray from the centre, which is not the shortest
// distance in general. Points inside get a distance too. For {0, 0, 20, 10} and (22, 13), the
// offset (12, 8) has k = 0.5, leaving (6, 4) and a result of 52.
double DistSquaredToEllipse(POINT p, RECT rect)
{
    NormalizeRect(rect);
    const double cx = (rect.left + rect.right) / 2.0;
    const double cy = (rect.top + rect.bottom) / 2.0;
    const double dx = p.x - cx;
    const double dy = p.y - cy;
    if (rect.Width() == 0 || rect.Height() == 0)
        return dx * dx + dy * dy;
    // The two axis cases read the distance straight from the rectangle's edges. The first also
    // catches the centre itself, for which k would divide by zero.
    if (dx == 0) {
        const double e = std::min(std::abs(p.y - rect.top), std::abs(p.y - rect.bottom));
        return e * e;
    }
    if (dy == 0) {
        const double e = std::min(std::abs(p.x - rect.left), std::abs(p.x - rect.right));
        return e * e;
    }
    const double a = rect.Width() / 2.0;
    const double b = rect.Height() / 2.0;
    // The ray's point on the ellipse: (dx, dy) scaled to ((x/a)^2 + (y/b)^2 = 1).
    const double k = 1.0 / std::sqrt((dx / a) * (dx / a) + (dy / b) * (dy / b));
    const double ex = dx - dx * k;
    const double ey = dy - dy * k;
    return ex * ex + ey * ey;
}

// Ties go to the lower index. The distance is truncated and is reported even when the point is out
// of tolerance: a squared distance of 30 with tolerance 5 returns -1 but stores 5. With no points
// it is not written.
int FindNearPoint(int x, int y, std::span<const POINT> points, double tolerance, int* distance)
{
    int best = -1;
    double bestD2 = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const double d2 = DistSquared({x, y}, points[i]);
        if (best < 0 || d2 < bestD2) {
            best = int(i);
            bestD2 = d2;
        }
    }
    if (best < 0)
        return -1;
    if (distance)
        *distance = int(std::sqrt(bestD2));
    return bestD2 <= tolerance * tolerance ? best : -1;
}

int FindNearSegment(int x, int y, std::span<const POINT> points, double tolerance, int* distance)
{
    int best = -1;
    double bestD2 = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const double d2 = DistPtToSeg({x, y}, points[i - 1], points[i]);
        if (best < 0 || d2 < bestD2) {
            // A segment is named by the index of its first point. The line from the last point
            // back to the first is not tested.
            best = int(i - 1);
            bestD2 = d2;
        }
    }
    if (best < 0)
        return -1;
    if (distance)
        *distance = int(std::sqrt(bestD2));
    return bestD2 <= tolerance * tolerance ? best : -1;
}

bool SegmentHitsRect(POINT a, POINT b, const RECT& rect)
{
    if (rect.IsEmpty())
        return false;
    // The cheap rejection and the endpoint test settle the simple cases; what is left may still
    // pass a corner without touching the inside.
    if (std::max(a.x, b.x) < rect.left || std::min(a.x, b.x) >= rect.right
        || std::max(a.y, b.y) < rect.top || std::min(a.y, b.y) >= rect.bottom)
        return false;
    if (rect.Contains(a) || rect.Contains(b))
        return true;
    // Clip the parameter range against the inside [left, right) x [top, bottom).
    const double eps = 1e-9;
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    // Each call narrows [t0, t1], the part of the segment still inside: negative p is an entry,
    // positive p an exit, and zero p means parallel, where q alone decides. For (0, 5)-(20, 5) and
    // {5, 0, 10, 10}, t0 becomes 0.25 and t1 about 0.5, so it hits. The eps keeps the right and
    // bottom edges outside.
    const auto clip = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double r = q / p;
        if (p < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        return t0 <= t1;
    };
    return clip(-dx, a.x - rect.left) && clip(dx, rect.right - eps - a.x)
           && clip(-dy, a.y - rect.top) && clip(dy, rect.bottom - eps - a.y);
}

bool PolylineHitsRect(std::span<const POINT> points, const RECT& rect)
{
    for (size_t i = 1; i < points.size(); ++i) {
        if (SegmentHitsRect(points[i - 1], points[i], rect))
            return true;
    }
    return false;
}

namespace {

// Where the segment (u0, v0)-(u1, v1) meets the line u = at, when that lies in [lo, hi).
std::optional<LONG> CrossingAt(LONG u0, LONG v0, LONG u1, LONG v1, LONG at, LONG lo, LONG hi)
{
    // A segment parallel to the line has no single crossing, and leaving here also keeps the
    // divisor below from being zero.
    if (u0 == u1 || at < std::min(u0, u1) || at > std::max(u0, u1))
        return std::nullopt;
    const LONG v = v0 + MulDiv(v1 - v0, at - u0, u1 - u0);
    if (v < lo || v >= hi)
        return std::nullopt;
    return v;
}

}  // namespace

bool SegmentRectCrossing(POINT a, POINT b, const RECT& rect, POINT* point)
{
    // The row or column of the rectangle the segment passes first on its way in.
    const LONG row = b.y > a.y ? rect.top : rect.bottom - 1;
    // x and y swap roles here so that one helper serves rows and columns. For (0, 0)-(10, 20) and
    // a top of 10 the crossing is (5, 10).
    if (const auto x = CrossingAt(a.y, a.x, b.y, b.x, row, rect.left, rect.right)) {
        if (point)
            *point = {*x, row};
        return true;
    }
    // Reached when the row is missed, or crossed beyond the rectangle's sides. If this fails too,
    // the caller's point is left unwritten.
    const LONG column = b.x > a.x ? rect.left : rect.right - 1;
    if (const auto y = CrossingAt(a.x, a.y, b.x, b.y, column, rect.top, rect.bottom)) {
        if (point)
            *point = {column, *y};
        return true;
    }
    return false;
}

bool PointInPolygon(int x, int y, std::span<const POINT> points)
{
    if (points.size() < 3)
        return false;
    bool inside = false;
    // Starting from the last point includes the closing edge, so the first point need not be
    // repeated.
    POINT p1 = points.back();
    for (const POINT& p2 : points) {
        // One end must be at y or below and the other strictly above. A vertex level with y is
        // thus not counted twice, horizontal edges drop out, and the division further down has a
        // nonzero divisor.
        const bool spans = (p1.y >= y && p2.y < y) || (p2.y >= y && p1.y < y);
        if (spans) {
            bool right;
            if (p1.x >= x && p2.x >= x)
                right = true;
            else if (p1.x < x && p2.x < x)
                right = false;
            else
                right = p1.x + std::trunc(double(p2.x - p1.x) * (y - p1.y) / (p2.y - p1.y) + 0.5) >= x;
            // Each edge met to the right of the point flips the state, so an area enclosed twice
            // counts as outside.
            if (right)
                inside = !inside;
        }
        p1 = p2;
    }
    return inside;
}

// A signed area, not its double: positive when the points run clockwise on screen. (0, 0), (4, 0),
// (0, 3) give a cross product of 12 and an area of 6. The shift rounds an odd product down before
// scaling.
double TriangleArea2(POINT p0, POINT p1, POINT p2, double sx, double sy)
{
    const std::int64_t cross = std::int64_t(p0.y - p1.y) * (p2.x - p0.x)
                               - std::int64_t(p0.y - p2.y) * (p1.x - p0.x);
    return double(cross >> 1) * sx * sy;
}

std::int64_t PolygonArea(std::span<const POINT> points)
{
    if (points.size() < 3)
        return 0;
    const POINT p0 = points[0];
    std::int64_t area = 0;
    // Sums a fan of signed triangles from the first point, so the overlaps of a concave outline
    // cancel. Each triangle is halved on its own, and odd products round down one by one.
    for (size_t i = 2; i < points.size(); ++i) {
        const POINT a = points[i - 1];
        const POINT b = points[i];
        area += (std::int64_t(p0.y - a.y) * (b.x - p0.x) - std::int64_t(a.x - p0.x) * (p0.y - b.y)) >> 1;
    }
    return area;
}

void ScalePoints(std::span<POINT> points, double sx, double sy)
{
    for (POINT& p : points) {
        p.x = LONG(p.x * sx + 0.5);
        p.y = LONG(p.y * sy + 0.5);
    }
}

// Cuts the polygon by one edge after another, feeding each result to the next. The input must not
// be a view of out, which is cleared first. A polygon wholly outside gives 0 points.
int ClipPolygonToRect(std::span<const POINT> points, const RECT& rect, std::vector<POINT>& out)
{
    out.clear();
    if (points.size() < 3)
        return 0;
    enum Edge { Left, Right, Top, Bottom };
    const auto inside = [&rect](Edge e, POINT p) {
        switch (e) {
        case Left: return p.x >= rect.left;
        case Right: return p.x < rect.right;
        case Top: return p.y >= rect.top;
        default: return p.y < rect.bottom;
        }
    };
    // Called just for ends on opposite sides of the edge, so the divisor cannot be zero. (0,
    // 0)-(10, 5) cut at right = 6 gives (6, 3).
    const auto cross = [&rect](Edge e, POINT p, POINT q) -> POINT {
        if (e == Left || e == Right) {
            const LONG x = e == Left ? rect.left : rect.right;
            return {x, p.y + MulDiv(q.y - p.y, x - p.x, q.x - p.x)};
        }
        const LONG y = e == Top ? rect.top : rect.bottom;
        return {p.x + MulDiv(q.x - p.x, y - p.y, q.y - p.y), y};
    };
    std::vector<POINT> in(points.begin(), points.end());
    for (Edge e : {Left, Right, Top, Bottom}) {
        std::vector<POINT> next;
        for (size_t i = 0; i < in.size(); ++i) {
            const POINT cur = in[i];
            if (i > 0 && inside(e, cur) != inside(e, in[i - 1]))
                next.push_back(cross(e, in[i - 1], cur));
            if (inside(e, cur))
                next.push_back(cur);
        }
        // The loop skips the edge from the last point to the first, so its crossing is added here,
        // which keeps the outline in order.
        if (!in.empty() && inside(e, in.front()) != inside(e, in.back()))
            next.push_back(cross(e, in.back(), in.front()));
        in = std::move(next);
    }
    out = std::move(in);
    return int(out.size());
}

RECT EmptyBounds()
{
    constexpr LONG most = std::numeric_limits<LONG>::max();
    constexpr LONG least = std::numeric_limits<LONG>::min();
    // Inverted on purpose, so that the first point added replaces all four sides. NormalizeRect
    // would turn it into the whole coordinate range.
    return {most, most, least, least};
}

void BoundsOfPoints(RECT& out, std::span<const POINT> points)
{
    out = EmptyBounds();
    ExtendRectByPoints(out, points);
}

bool ExtendRectByPoints(RECT& rect, std::span<const POINT> points)
{
    const RECT before = rect;
    for (const POINT& p : points) {
        rect.left = std::min(rect.left, p.x);
        rect.top = std::min(rect.top, p.y);
        // Right and bottom stay one past the point: (3, 4) added to empty bounds gives {3, 4, 4,
        // 5}.
        rect.right = std::max(rect.right, p.x + 1);
        rect.bottom = std::max(rect.bottom, p.y + 1);
    }
    return !(rect == before);
}

bool ExtendRectByPoint(RECT& rect, POINT point) { return ExtendRectByPoints(rect, {&point, 1}); }

bool ExtendRectByRect(RECT& rect, const RECT& other)
{
    // The far corner is added as a point, so {0, 0, 10, 10} added to empty bounds gives {0, 0, 11,
    // 11}, where UniteRects would keep 10.
    const POINT corners[] = {{other.left, other.top}, {other.right, other.bottom}};
    return ExtendRectByPoints(rect, corners);
}

RECT UniteRects(const RECT& a, const RECT& b)
{
    // An empty rectangle is ignored, so its position does not stretch the result.
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

double DegToRad(double degrees) { return degrees * kPi / 180.0; }

double RadToDeg(double radians) { return radians * 180.0 / kPi; }

// The remainder keeps the sign of the sum, hence the second step: 10 + -30 gives -20, then 340.
int AddDegrees(int a, int b) { return ((a + b) % 360 + 360) % 360; }

int AngleDiff360(int start, int end) { return ((end - start) % 360 + 360) % 360; }

// b is what the new x is taken from and c the new y, so they are the size of the area after the
// turn. With b = 10, (2, 3) turned by 90 gives (7, 2), and RotatePtQuarterBack with the same b and
// c returns (2, 3).
POINT RotatePtQuarter(POINT p, int rotation, int b, int c)
{
    switch (rotation) {
    case 90: return {b - p.y, p.x};
    case 180: return {b - p.x, c - p.y};
    case 270: return {p.y, c - p.x};
    default: return p;
    }
}

POINT RotatePtQuarterBack(POINT p, int rotation, int b, int c)
{
    switch (rotation) {
    case 90: return {p.y, b - p.x};
    case 180: return {b - p.x, c - p.y};
    case 270: return {c - p.y, p.x};
    default: return p;
    }
}

void SwapIfQuarterTurn(int rotation, LONG& width, LONG& height)
{
    if (rotation == 90 || rotation == 270)
        std::swap(width, height);
}

bool RectsOverlap(const RECT& a, const RECT& b)
{
    // Strict comparisons: rectangles that merely share an edge do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool RectContains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top
           && inner.bottom <= outer.bottom;
}

// 1 means apart, 0 means r2 lies within r1, and 2 is any other overlap, including r1 lying within
// r2.
int RectRelation(const RECT& r1, const RECT& r2)
{
    if (!RectsOverlap(r1, r2))
        return 1;
    return RectContains(r1, r2) ? 0 : 2;
}

void NormalizeRect(RECT& rect)
{
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
}

void ScaleRect(RECT& rect, double sx, double sy)
{
    rect.left = LONG(rect.left * sx + 0.5);
    rect.right = LONG(rect.right * sx + 0.5);
    rect.top = LONG(rect.top * sy + 0.5);
    rect.bottom = LONG(rect.bottom * sy + 0.5);
}

void InflateRectByFraction(RECT& rect, double fx, double fy)
{
    // The fraction is added on both sides: width 100 with 0.1 gains 10 left and 10 right, making
    // 120.
    const LONG dx = LONG(rect.Width() * fx + 0.5);
    const LONG dy = LONG(rect.Height() * fy + 0.5);
    rect.left -= dx;
    rect.right += dx;
    rect.top -= dy;
    rect.bottom += dy;
}

void MatchRectAspect(RECT& rect, const RECT& reference, int mode)
{
    const std::int64_t rw = reference.Width();
    const std::int64_t rh = reference.Height();
    if (rw == 0 || rh == 0)
        return;
    const std::int64_t w = rect.Width();
    const std::int64_t h = rect.Height();
    const std::int64_t width = (rw * h + rh / 2) / rh;
    if (width == w)
        return;
    // Mode 0 grows the rectangle, mode 1 shrinks it, mode 2 changes the width and other modes the
    // height; left and top stay put. With a 4 x 3 reference and a 100 x 60 rectangle, the fitting
    // width is 80, so mode 0 makes the height 75 and mode 1 the width 80.
    const bool changeWidth = mode == 2 || (mode == 0 && width > w) || (mode == 1 && width < w);
    if (changeWidth)
        rect.right = LONG(rect.left + width);
    else
        rect.bottom = LONG(rect.top + (rh * w + rw / 2) / rw);
}

std::array<POINT, 4> RectCorners(const RECT& rect)
{
    return {POINT{rect.left, rect.top}, POINT{rect.right, rect.top}, POINT{rect.right, rect.bottom},
            POINT{rect.left, rect.bottom}};
}

void ClampBoxInRect(POINT& position, LONG width, LONG height, const RECT& bounds)
{
    // Left and top are corrected last, so a box larger than the bounds ends up at their top left
    // corner and sticks out on the far side.
    if (position.x + width > bounds.right)
        position.x = bounds.right - width;
    if (position.y + height > bounds.bottom)
        position.y = bounds.bottom - height;
    if (position.x < bounds.left)
        position.x = bounds.left;
    if (position.y < bounds.top)
        position.y = bounds.top;
}

void FitRectInRect(RECT& rect, const RECT& bounds)
{
    NormalizeRect(rect);
    // The size is cut down before the position is clamped, otherwise an oversized box could not
    // fit.
    const LONG width = std::min(rect.Width(), bounds.Width());
    const LONG height = std::min(rect.Height(), bounds.Height());
    POINT at{rect.left, rect.top};
    ClampBoxInRect(at, width, height, bounds);
    rect = {at.x, at.y, at.x + width, at.y + height};
}

namespace {

// Rounds down for negative values as well, where plain division goes toward zero: -3 gives -2. A
// window larger than its owner is thus centred by the same rule as a smaller one.
LONG HalfDown(LONG v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

}  // namespace

POINT CenterRectOver(const RECT& owner, LONG width, LONG height)
{
    return {owner.left + HalfDown(owner.Width() - width), owner.top + HalfDown(owner.Height() - height)};
}

std::optional<POINT> PlaceRectBeside(const RECT& anchor, const RECT& window, const RECT& work)
{
    const LONG w = window.Width();
    const LONG h = window.Height();
    // Tried in order: right, left, above, below. The side places keep the window's top and the
    // others its left. A place counts if the whole window fits in the work area.
    const POINT tries[] = {
        {anchor.right, window.top},
        {anchor.left - w, window.top},
        {window.left, anchor.top - h},
        {window.left, anchor.bottom},
    };
    for (const POINT& at : tries) {
        if (RectContains(work, {at.x, at.y, at.x + w, at.y + h}))
            return at;
    }
    return std::nullopt;
}

void ClearQuadrants(RQuadrants& quadrants) { quadrants.taken.fill(false); }

void MarkQuadrant(POINT point, POINT neighbour, RQuadrants& quadrants)
{
    // A neighbour straight across or straight above or below lies on the border of two quadrants
    // and blocks neither.
    if (neighbour.x == point.x || neighbour.y == point.y)
        return;
    const bool right = neighbour.x > point.x;
    const bool above = neighbour.y < point.y;
    // Numbering: 0 above right, 1 above left, 2 below right, 3 below left. LabelAnchor decodes the
    // same order, so both must change together.
    quadrants.taken[(above ? 0 : 2) + (right ? 0 : 1)] = true;
}

int FirstFreeQuadrant(const RQuadrants& quadrants)
{
    for (int q = 0; q < 4; ++q) {
        if (!quadrants.taken[q])
            return q;
    }
    // 4 means that no quadrant is free; LabelAnchor then returns the point itself and leaves the
    // alignment unwritten.
    return 4;
}

POINT LabelAnchor(int quadrant, int x, int y, int dx, int dy, Qt::Alignment* alignment)
{
    if (quadrant < 0 || quadrant > 3)
        return {x, y};
    const bool right = quadrant == 0 || quadrant == 2;
    const bool above = quadrant < 2;
    if (alignment) {
        // The text starts at the anchor and runs away from the point.
        *alignment = (right ? Qt::AlignLeft : Qt::AlignRight) | (above ? Qt::AlignBottom : Qt::AlignTop);
    }
    // Quadrant 1 at (50, 50) with dx 4 and dy 3 gives (46, 47), aligned right and bottom.
    return {right ? x + dx : x - dx, above ? y - dy : y + dy};
}

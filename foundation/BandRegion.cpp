// Band outlines of thick lines.
#include "foundation/BandRegion.h"

#include <cmath>
#include <vector>

namespace {

// Plus 0.5, truncated toward zero.
int Round(double v)
{
    // 2.5 gives 3, but -2.5 gives -2.
    return int(v + 0.5);
}

}  // namespace

// A vertical line keeps its x in b; otherwise b is the y intercept. direction is 1 when the line
// runs left, or towards smaller y when vertical, and tells the two senses of one line apart.
void CRLineEq::SetThrough(double x1, double y1, double x2, double y2)
{
    if (x1 == x2) {
        vertical = 1;
        b = x1;
        m = 0.0;
        direction = y2 < y1 ? 1 : 0;
        return;
    }
    vertical = 0;
    m = (y2 - y1) / (x2 - x1);
    b = y1 - x1 * m;
    direction = x2 < x1 ? 1 : 0;
}

double CRLineEq::NormalAngle() const
{
    // The normal is (-m, 1) for a line running right and (m, -1) for one running left, so it stays
    // on the same hand of the direction of travel.
    return direction ? std::atan2(-1.0, m) : std::atan2(1.0, -m);
}

void CRLineEq::OffsetFrom(const CRLineEq& line, double d)
{
    *this = line;
    if (line.vertical) {
        b = line.b + (line.direction ? d : -d);
        return;
    }
    const double a = line.NormalAngle();
    // Moves the point (0, b) by d along the normal and follows the slope back to x = 0. For m = 1
    // and d = 1, b grows by 0.71 + 0.71 = 1.41.
    b = line.b + d * std::sin(a) - d * std::cos(a) * line.m;
}

bool CRLineEq::Intersect(const CRLineEq& other, POINT& point) const
{
    if ((vertical && other.vertical) || (!vertical && !other.vertical && m == other.m))
        return false;
    double x = 0.0;
    double y = 0.0;
    if (vertical) {
        x = b;
        y = other.m * x + other.b;
    } else if (other.vertical) {
        x = other.b;
        y = m * x + b;
    } else {
        x = (other.b - b) / (m - other.m);
        y = m * x + b;
    }
    point = {Round(x), Round(y)};
    return true;
}

POINT CRLineEq::OffsetPoint(int x, int y, double d) const
{
    if (vertical)
        return {x + Round(direction ? d : -d), y};
    if (m == 0.0)
        return {x, y + Round(direction ? -d : d)};
    const double a = NormalAngle();
    return {x + Round(std::cos(a) * d), y + Round(std::sin(a) * d)};
}

POINT MirrorPoint(int a, int b, int c, int d)
{
    return {2 * a - c, 2 * b - d};
}

// Calculates one side of the band, corner by corner, as the crossing of the parallels of the two
// adjoining segments; the other side is that point mirrored through the corner.
std::optional<QPainterPath> BuildBandRegion(const POINT* points, int count, double halfWidth, bool closed, bool swap)
{
    std::vector<POINT> pts;
    for (int i = 0; i < count; ++i) {
        // A repeated point would make a segment of no length, which SetThrough takes for a
        // vertical line and so bends the corner wrongly.
        if (pts.empty() || pts.back().x != points[i].x || pts.back().y != points[i].y)
            pts.push_back(points[i]);
    }
    if (closed && pts.size() > 2 && pts.front().x == pts.back().x && pts.front().y == pts.back().y)
        pts.pop_back();
    if (pts.size() < 2)
        return std::nullopt;
    const int n = int(pts.size());
    CRLineEq base;
    base.SetThrough(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
    CRLineEq parallel;
    parallel.OffsetFrom(base, halfWidth);
    POINT side = base.OffsetPoint(pts[0].x, pts[0].y, halfWidth);
    if (closed) {
        CRLineEq closing;
        closing.SetThrough(pts[n - 1].x, pts[n - 1].y, pts[0].x, pts[0].y);
        CRLineEq closingPar;
        closingPar.OffsetFrom(closing, halfWidth);
        POINT cross;
        // When the first and closing segments have equal slopes there is no crossing, and the
        // square offset from above stays.
        if (closingPar.Intersect(parallel, cross))
            side = cross;
    }
    QPainterPath first;
    QPainterPath second;
    std::vector<POINT> others;
    first.moveTo(side.x, side.y);
    const POINT startMirror = MirrorPoint(pts[0].x, pts[0].y, side.x, side.y);
    if (closed)
        second.moveTo(startMirror.x, startMirror.y);
    else
        others.push_back(startMirror);
    // A closed line takes one step more, back to pts[0]: with n = 4 the corners are 1, 2, 3, 0.
    const int last = closed ? n : n - 1;
    for (int i = 1; i <= last; ++i) {
        const POINT p = pts[size_t(i % n)];
        POINT next{};
        bool hasNext = true;
        if (i == n - 1 && !closed)
            hasNext = false;
        else
            next = pts[size_t((i + 1) % n)];
        if (!hasNext) {
            side = base.OffsetPoint(p.x, p.y, halfWidth);
        } else {
            CRLineEq newBase;
            newBase.SetThrough(p.x, p.y, next.x, next.y);
            CRLineEq newPar;
            newPar.OffsetFrom(newBase, halfWidth);
            POINT cross;
            side = parallel.Intersect(newPar, cross) ? cross : base.OffsetPoint(p.x, p.y, halfWidth);
            // The next corner crosses its parallel with this one, so both must move on together.
            base = newBase;
            parallel = newPar;
        }
        first.lineTo(side.x, side.y);
        const POINT mirror = MirrorPoint(p.x, p.y, side.x, side.y);
        if (closed)
            second.lineTo(mirror.x, mirror.y);
        else
            others.push_back(mirror);
    }
    if (!closed) {
        // Goes back along the other side in reverse, so that the two sides join at the ends
        // without crossing.
        for (auto it = others.rbegin(); it != others.rend(); ++it)
            first.lineTo(it->x, it->y);
        first.closeSubpath();
        return first;
    }
    first.closeSubpath();
    second.closeSubpath();
    // Which outline is the outer one depends on the direction of the points. For (0,0), (10,0),
    // (10,10), (0,10) and halfWidth 1, first runs from (1,1) to (9,9) inside second, so the ring
    // needs swap; without it the result is empty.
    return swap ? second.subtracted(first) : first.subtracted(second);
}

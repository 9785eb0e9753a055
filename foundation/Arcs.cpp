// Arc geometry and drawing.
#include "foundation/Arcs.h"

#include "foundation/Geometry.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kTwoPi = 2 * kPi;

double Chord(POINT a, POINT b) { return Dist(a.x, a.y, b.x, b.y); }

// Halves go up towards positive infinity: 2.5 gives 3 and -2.5 gives -2. Points on both sides of
// zero are thus rounded in the same direction, unlike with std::lround.
LONG RoundToLong(double v) { return LONG(std::floor(v + 0.5)); }

double Normalise360(double degrees)
{
    // std::fmod keeps the sign of its argument, so a negative remainder is lifted by a full turn:
    // -90 becomes 270.
    double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360.0 : d;
}

// The clockwise arc from p to q round a centre.
RArcSpan SpanFromTo(double cx, double cy, double radius, POINT p, POINT q)
{
    // Angles rise clockwise because y grows downwards on the screen. From 270 to 0 degrees the
    // difference is -270, which normalises to a sweep of 90. Equal directions give a sweep of 0
    // and not a full circle.
    const double start = RadToDeg(AngleOf(p.x, p.y, cx, cy));
    const double end = RadToDeg(AngleOf(q.x, q.y, cx, cy));
    return {cx, cy, radius, start, Normalise360(end - start)};
}

// One scallop over the chord p-q: radius 0.75 of the chord, centre on the chord's right.
RArcSpan Scallop(POINT p, POINT q)
{
    // The chord must not be zero, since it divides below; CloudEdgeArcs makes sure of that. For a
    // chord of 4 the radius is 3 and the centre lies sqrt(9 - 4), about 2.24, from the chord's
    // middle.
    const double c = Chord(p, q);
    const double r = 0.75 * c;
    const double h = std::sqrt(r * r - (c / 2) * (c / 2));
    const double nx = -(q.y - p.y) / c;
    const double ny = (q.x - p.x) / c;
    return SpanFromTo((p.x + q.x) / 2.0 + nx * h, (p.y + q.y) / 2.0 + ny * h, r, p, q);
}

void PaintSpan(QPainter& painter, const RArcSpan& span)
{
    const QRectF box(span.cx - span.radius, span.cy - span.radius, 2 * span.radius, 2 * span.radius);
    // Qt counts angles counter-clockwise on the screen, in sixteenths of a degree.
    painter.drawArc(box, qRound(-span.startDeg * 16), qRound(-span.sweepDeg * 16));
}

}  // namespace

// Follows from chord = 2 * radius * sin(angle / 2), with the angle in radians: a chord of 10 over
// half a turn gives 5. A negative angle gives a negative radius, which ArcCenter needs for the
// side; 0 stands for a flat arc.
double ArcRadius(POINT a, POINT b, double angle)
{
    const double s = std::sin(angle / 2);
    return s == 0 ? 0.0 : Chord(a, b) * 0.5 / s;
}

void ArcCenter(POINT a, POINT b, double angle, double& cx, double& cy)
{
    const double chord = Chord(a, b);
    // Ends less than one unit apart give no usable direction, and the division by the chord would
    // fail for equal points.
    if (chord < 1) {
        cx = a.x;
        cy = a.y;
        return;
    }
    // The offset carries the sign of the radius. From (0,0) to (10,0) a quarter turn puts the
    // centre at (5,5), and the same angle negated puts it at (5,-5).
    const double offset = std::cos(angle / 2) * ArcRadius(a, b, angle);
    cx = (a.x + b.x) / 2.0 - (b.y - a.y) / chord * offset;
    cy = (a.y + b.y) / 2.0 + (b.x - a.x) / chord * offset;
}

POINT ArcMidPoint(POINT a, POINT b, double angle)
{
    const double chord = Chord(a, b);
    if (chord < 1)
        return a;
    // The height of the arc over its chord. For a quarter turn over a chord of 10 it is about
    // 2.07, on the side away from the centre.
    const double s = (1 - std::cos(angle / 2)) * ArcRadius(a, b, angle);
    return {RoundToLong((a.x + b.x) / 2.0 - (a.y - b.y) * s / chord),
            RoundToLong((a.y + b.y) / 2.0 - (b.x - a.x) * s / chord)};
}

double AngleOf(double x, double y, double cx, double cy)
{
    const double a = std::atan2(y - cy, x - cx);
    return a < 0 ? a + kTwoPi : a;
}

// When it returns false, the centre and radius are left as they were. The radius pointer may be
// null.
bool CircleThrough3(POINT p0, POINT p1, POINT p2, double& cx, double& cy, double* radius)
{
    if (p0 == p1 || p0 == p2 || p1 == p2)
        return false;
    const double a1 = double(p1.x) - p0.x;
    const double b1 = double(p1.y) - p0.y;
    const double a2 = double(p2.x) - p0.x;
    const double b2 = double(p2.y) - p0.y;
    // Chords along nearly one line give no trustworthy circle.
    const double turn = std::fmod(std::abs(std::atan2(b1, a1) - std::atan2(b2, a2)), kPi);
    // Folding by kPi makes both ends of the range mean nearly one line: p1 and p2 in the same
    // direction from p0, or in opposite ones.
    if (turn < 0.08727 || kPi - turn < 0.08727)
        return false;
    // Both perpendicular bisectors: (p - p0) . chord = |chord|^2 / 2, taken from p0.
    const double c1 = (a1 * a1 + b1 * b1) / 2;
    const double c2 = (a2 * a2 + b2 * b2) / 2;
    const double det = a1 * b2 - a2 * b1;
    if (det == 0)
        return false;
    // Cramer's rule on the two equations, relative to p0. For (0,0), (4,0) and (0,4) the
    // determinant is 16 and the offset is (2,2).
    const double ox = (c1 * b2 - c2 * b1) / det;
    const double oy = (a1 * c2 - a2 * c1) / det;
    cx = p0.x + ox;
    cy = p0.y + oy;
    if (radius)
        *radius = std::hypot(ox, oy);
    return true;
}

int ArcSweepThrough3(POINT p0, POINT p1, POINT p2)
{
    double cx = 0;
    double cy = 0;
    if (!CircleThrough3(p0, p1, p2, cx, cy))
        return 0;
    const double a0 = AngleOf(p0.x, p0.y, cx, cy);
    const double a2 = AngleOf(p2.x, p2.y, cx, cy);
    // The side on which p1 lies gives the direction. The sweep is measured that way, brought to a
    // positive value and returned in whole degrees, negative when it runs backwards; 0 means there
    // is no circle.
    const bool forwards = TriangleArea2(p0, p1, p2) >= 0;
    double sweep = std::fmod(forwards ? a2 - a0 : a0 - a2, kTwoPi);
    if (sweep < 0)
        sweep += kTwoPi;
    return int(std::lround(RadToDeg(forwards ? sweep : -sweep)));
}

bool IsOnArc(double cx, double cy, POINT a, POINT p, POINT b, double* sweep)
{
    const double a1 = AngleOf(a.x, a.y, cx, cy);
    const double a2 = AngleOf(p.x, p.y, cx, cy);
    const double a3 = AngleOf(b.x, b.y, cx, cy);
    // Tells whether p is met when going from a to b with rising angles, and gives the signed sweep
    // through p. With a at 0, b at 90 and p at 180 degrees the result is false and the sweep is
    // -270. The second branch handles arcs that pass angle zero.
    double m = a3 - a1;
    bool forwards;
    if (m > 0) {
        forwards = !(a1 > a2 || a2 > a3);
        if (!forwards)
            m = -(kTwoPi - m);
    } else {
        forwards = a1 < a2 || a2 < a3;
        if (forwards)
            m += kTwoPi;
    }
    if (sweep)
        *sweep = m;
    return forwards;
}

void ArcFromRadius(POINT a, POINT b, double radius, double& cx, double& cy, POINT& mid)
{
    const double h = Chord(a, b);
    if (h == 0)
        return;
    const double r = std::abs(radius);
    // A radius shorter than half the chord cannot reach both ends. The clamp to zero then puts the
    // centre on the chord's middle instead of taking the root of a negative number.
    const double d = std::sqrt(std::max(0.0, r * r - (h / 2) * (h / 2)));
    const double nx = (a.y - b.y) / h;
    const double ny = (b.x - a.x) / h;
    const double mx = (a.x + b.x) / 2.0;
    const double my = (a.y + b.y) / 2.0;
    const double c1x = mx - d * nx;
    const double c1y = my - d * ny;
    const double c2x = mx + d * nx;
    const double c2y = my + d * ny;
    // Two circles of this radius pass through both ends; the one nearer the old centre is taken,
    // so the arc does not jump while the radius changes.
    const bool firstNearer = std::hypot(c1x - cx, c1y - cy) <= std::hypot(c2x - cx, c2y - cy);
    const double ncx = firstNearer ? c1x : c2x;
    const double ncy = firstNearer ? c1y : c2y;
    // Keep the arc on the side of the old mid point: the direction through it is kept.
    const bool oldForwards = IsOnArc(cx, cy, a, mid, b);
    POINT candidate{RoundToLong(ncx - r * nx), RoundToLong(ncy - r * ny)};
    if (IsOnArc(ncx, ncy, a, candidate, b) != oldForwards)
        candidate = {RoundToLong(ncx + r * nx), RoundToLong(ncy + r * ny)};
    // The outputs are written last, because the old centre and mid point are still read above.
    cx = ncx;
    cy = ncy;
    mid = candidate;
}

RArcSpan ArcDrawSpan(POINT a, POINT b, double angle)
{
    double cx = 0;
    double cy = 0;
    ArcCenter(a, b, angle, cx, cy);
    const double radius = std::abs(ArcRadius(a, b, angle));
    // A span runs clockwise, so a negative angle is drawn by exchanging the ends.
    return angle >= 0 ? SpanFromTo(cx, cy, radius, a, b) : SpanFromTo(cx, cy, radius, b, a);
}

void DrawArc(QPainter& painter, POINT a, POINT b, double angle)
{
    const RArcSpan span = ArcDrawSpan(a, b, angle);
    // A flat arc is its chord.
    if (span.radius == 0)
        painter.drawLine(a.x, a.y, b.x, b.y);
    else
        PaintSpan(painter, span);
}

std::vector<RArcSpan> CloudEdgeArcs(POINT a, POINT b, double arcLength)
{
    std::vector<RArcSpan> arcs;
    const double length = Chord(a, b);
    // A length of zero or less gives no steps, and the edge then gets one scallop from end to end
    // if it is longer than 3.
    const int n = arcLength > 0 ? int(length / arcLength) : 0;
    POINT at = a;
    if (n > 0) {
        // Whole-number steps can fall short of b: 109 units at a length of 10 make 10 steps of 10,
        // and the last 9 get a scallop of their own below. A rest of 3 or less is dropped.
        const LONG dx = (b.x - a.x) / n;
        const LONG dy = (b.y - a.y) / n;
        for (int i = 0; i < n; ++i) {
            const POINT next{at.x + dx, at.y + dy};
            // Steps can round down to nothing when the arc length is under one unit. A scallop
            // over equal points would divide by zero.
            if (!(next == at))
                arcs.push_back(Scallop(at, next));
            at = next;
        }
    }
    if (Chord(at, b) > 3)
        arcs.push_back(Scallop(at, b));
    return arcs;
}

void DrawCloudEdge(QPainter& painter, POINT a, POINT b, double arcLength)
{
    for (const RArcSpan& span : CloudEdgeArcs(a, b, arcLength))
        PaintSpan(painter, span);
}

// Stand-in for the shared geometry helpers until they land on main.
#pragma once

#include "platform/wintypes.h"

#include <cmath>
#include <utility>

// Small integer geometry helpers: quarter turns of points and their inverse, rectangle ordering,
// point-to-segment distance, row dithering and arc drawing. The two turning functions undo each
// other when given the same rotation, b and c: with b = 99, (10, 20) turned by 90 is (79, 10), and
// turning back gives (10, 20). Rotations other than 90, 180 and 270 leave the point alone.
inline POINT RotatePtQuarter(POINT p, int rotation, int b, int c)
{
    switch (rotation) {
    case 90: return {b - p.y, p.x};
    case 180: return {b - p.x, c - p.y};
    case 270: return {p.y, c - p.x};
    default: return p;
    }
}

inline POINT RotatePtQuarterBack(POINT p, int rotation, int b, int c)
{
    switch (rotation) {
    case 90: return {p.y, b - p.x};
    case 180: return {b - p.x, c - p.y};
    case 270: return {c - p.y, p.x};
    default: return p;
    }
}

inline void NormalizeRect(RECT& r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
}

// Returns the squared distance, measured to the nearest point after rounding it to whole
// coordinates. For (5, 3) and a segment from (0, 0) to (10, 0), t is 0.5, the nearest point (5, 0)
// and the result 9. A segment of no length counts as its point a.
inline double DistPtToSeg(POINT p, POINT a, POINT b, POINT* nearest)
{
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    POINT n;
    if (t <= 0) {
        n = a;
    } else if (t >= 1) {
        n = b;
    } else {
        n = {LONG(std::lround(a.x + t * dx)), LONG(std::lround(a.y + t * dy))};
    }
    if (nearest)
        *nearest = n;
    const double ex = double(p.x) - n.x;
    const double ey = double(p.y) - n.y;
    return ex * ex + ey * ey;
}

// Rounds each value to 0 or 255 and spreads the error over unvisited neighbours in sixteenths. 100
// becomes 0 and adds 44 to the right and 19, 31 and 6 below. A null next drops the lower shares.
inline void DitherRow(int* values, int* next, int n)
{
    for (int i = 0; i < n; ++i) {
        const int old = values[i];
        if (old == 0 || old == 255)
            continue;
        const int nw = old < 128 ? 0 : 255;
        const int err = old - nw;
        values[i] = nw;
        auto add = [err](int& v, int w) { v = int(std::floor(w * err / 16.0 + 0.5 + v)); };
        if (i + 1 < n)
            add(values[i + 1], 7);
        if (next) {
            if (i > 0)
                add(next[i - 1], 3);
            add(next[i], 5);
            if (i + 1 < n)
                add(next[i + 1], 1);
        }
    }
}

#include <QPainter>

inline double DegToRad(double degrees)
{
    return degrees * 3.14159 / 180.0;
}

inline void DrawArc(QPainter& painter, POINT a, POINT b, double angle)
{
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    const double chord = std::sqrt(dx * dx + dy * dy);
    const double s = std::sin(angle / 2);
    // Falling back to a line also avoids dividing by zero below.
    if (chord < 1 || s == 0) {
        painter.drawLine(a.x, a.y, b.x, b.y);
        return;
    }
    const double r = chord * 0.5 / s;
    const double mx = (a.x + b.x) / 2.0;
    const double my = (a.y + b.y) / 2.0;
    const double d = std::cos(angle / 2) * r;
    const double cx = mx - dy / chord * d;
    const double cy = my + dx / chord * d;
    const double rr = std::fabs(r);
    const double start = std::atan2(a.y - cy, a.x - cx) * 180 / 3.14159;
    const double end = std::atan2(b.y - cy, b.x - cx) * 180 / 3.14159;
    double sweep = end - start;
    if (sweep < 0)
        sweep += 360;
    // Qt counts sixteenths of a degree counterclockwise, hence the factor and the signs.
    painter.drawArc(QRectF(cx - rr, cy - rr, 2 * rr, 2 * rr), int(-start * 16), int(-sweep * 16));
}

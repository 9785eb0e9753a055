// The band of a thick line: the area within half the line width on either side of a polyline,
// with mitred corners, and the straight-line type it is built with.
#pragma once

#include "platform/wintypes.h"

#include <QPainterPath>

#include <optional>

class CRLineEq {
public:
    void SetThrough(double x1, double y1, double x2, double y2);
    double NormalAngle() const;
    // This becomes the parallel of line at distance d on its normal side.
    void OffsetFrom(const CRLineEq& line, double d);
    // False for two vertical lines or equal slopes.
    bool Intersect(const CRLineEq& other, POINT& point) const;
    POINT OffsetPoint(int x, int y, double d) const;

    int direction = 0;
    int vertical = 0;
    double b = 0.0;
    double m = 0.0;
};

// (c, d) mirrored through (a, b).
POINT MirrorPoint(int a, int b, int c, int d);

// None when the points give fewer than two distinct positions. A closed line gives a ring: the
// outer side less the inner one, or the other way round with swap.
std::optional<QPainterPath> BuildBandRegion(const POINT* points, int count, double halfWidth, bool closed, bool swap);

// Geometry over integer pixel points (y growing downwards) and rectangles with exclusive right
// and bottom: distances, hit tests, polygon area, containment and clipping, rectangle
// arithmetic, quarter turns and label quadrants.
#pragma once

#include "platform/wintypes.h"

#include <QtCore/qnamespace.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The program's value of pi: every conversion between radians and degrees uses it.
inline constexpr double kPi = 3.14159;

double Dist(double x0, double y0, double x1, double y1);
// The x difference scaled by sx and the y difference by sy.
double ScaledDist(POINT p0, POINT p1, double sx, double sy);
double DistSquared(POINT p0, POINT p1);
// Squared distance from p to its nearest point on the segment: the foot of the perpendicular
// rounded to pixels when it falls inside the segment, else the nearer end.
double DistPtToSeg(POINT p, POINT a, POINT b, POINT* nearest = nullptr);
// 0 inside or on the (normalised) rectangle, else the squared distance to its border.
double DistSquaredToRect(POINT p, RECT rect);
// Squared distance to where the line from the centre of the inscribed ellipse through p
// meets the ellipse; to the centre for a rectangle without width or height.
double DistSquaredToEllipse(POINT p, RECT rect);
// Index of the nearest point (the first on ties) when within the tolerance, else -1; the
// distance out is the truncated distance to it.
int FindNearPoint(int x, int y, std::span<const POINT> points, double tolerance,
                  int* distance = nullptr);
// The same over the segments between consecutive points; the index is the segment's first.
int FindNearSegment(int x, int y, std::span<const POINT> points, double tolerance,
                    int* distance = nullptr);
// Whether the segment touches the rectangle's inside.
bool SegmentHitsRect(POINT a, POINT b, const RECT& rect);
bool PolylineHitsRect(std::span<const POINT> points, const RECT& rect);
// Where the segment, going from a towards b, enters the rectangle: through the top or bottom
// row within its width, else through the left or right column within its height.
bool SegmentRectCrossing(POINT a, POINT b, const RECT& rect, POINT* point);
// Even-odd rule; false for fewer than three points.
bool PointInPolygon(int x, int y, std::span<const POINT> points);

// Twice the integer cross product halved by an arithmetic shift, times sx * sy; positive
// when the three points turn clockwise on the screen.
double TriangleArea2(POINT p0, POINT p1, POINT p2, double sx = 1.0, double sy = 1.0);
// Signed area in square pixels as a fan of halved integer triangles (each rounds towards
// minus infinity); positive for polygons running clockwise on the screen.
std::int64_t PolygonArea(std::span<const POINT> points);
// Each coordinate multiplied, plus 0.5, truncated.
void ScalePoints(std::span<POINT> points, double sx, double sy);
// Sutherland-Hodgman clipping against left, right, top and bottom in that order (inside:
// left <= x < right, top <= y < bottom); returns the number of points written to out.
int ClipPolygonToRect(std::span<const POINT> points, const RECT& rect, std::vector<POINT>& out);

// The rectangle every point extends: it holds nothing.
RECT EmptyBounds();
// The smallest rectangle holding the points (right and bottom one past the largest values);
// EmptyBounds for no points.
void BoundsOfPoints(RECT& out, std::span<const POINT> points);
// Grow the rectangle to hold the points; true when it changed.
bool ExtendRectByPoints(RECT& rect, std::span<const POINT> points);
bool ExtendRectByPoint(RECT& rect, POINT point);
// Takes the other rectangle's top-left and bottom-right corners as two points, so the
// result reaches one pixel beyond the other's right and bottom.
bool ExtendRectByRect(RECT& rect, const RECT& other);
// The smallest rectangle covering both; an empty one counts as none.
RECT UniteRects(const RECT& a, const RECT& b);

double DegToRad(double degrees);
double RadToDeg(double radians);
// Whole degrees brought into 0 ... 359.
int AddDegrees(int a, int b);
int AngleDiff360(int start, int end);
// Turns a page point by a quarter turn, b and c being the page extents of the turn.
POINT RotatePtQuarter(POINT p, int rotation, int b, int c);
POINT RotatePtQuarterBack(POINT p, int rotation, int b, int c);
void SwapIfQuarterTurn(int rotation, LONG& width, LONG& height);

// The two share interior area.
bool RectsOverlap(const RECT& a, const RECT& b);
// inner lies within outer, edges included.
bool RectContains(const RECT& outer, const RECT& inner);
// 1 when apart (touching counts as apart), 0 when r2 lies within r1, 2 when r2 overlaps r1
// and reaches outside it.
int RectRelation(const RECT& r1, const RECT& r2);
void NormalizeRect(RECT& rect);
void ScaleRect(RECT& rect, double sx, double sy);
void InflateRectByFraction(RECT& rect, double fx, double fy);
// Gives the rectangle the reference's aspect: mode 0 widens only, 1 narrows only (else the
// height changes), 2 always changes the width, 3 always the height. Nothing happens for a
// reference without width or height.
void MatchRectAspect(RECT& rect, const RECT& reference, int mode);
// Top-left, top-right, bottom-right, bottom-left.
std::array<POINT, 4> RectCorners(const RECT& rect);
// Moves the box so that it ends inside the bounds, then so that it starts inside them.
void ClampBoxInRect(POINT& position, LONG width, LONG height, const RECT& bounds);
// Normalised, cut to the bounds' size, then moved inside them.
void FitRectInRect(RECT& rect, const RECT& bounds);
// Position that centres a box over the owner rectangle (halves rounded down).
POINT CenterRectOver(const RECT& owner, LONG width, LONG height);
// Position beside the anchor within the work area: to its right, else its left (keeping the
// window's top), else above, else below it (keeping its left); none when nothing fits.
std::optional<POINT> PlaceRectBeside(const RECT& anchor, const RECT& window, const RECT& work);

// Which quadrants round a point are taken by neighbours: 0 upper right, 1 upper left,
// 2 lower right, 3 lower left.
struct RQuadrants {
    std::array<bool, 4> taken{};
};
void ClearQuadrants(RQuadrants& quadrants);
// Marks the quadrant of the neighbour; nothing when it shares an axis with the point.
void MarkQuadrant(POINT point, POINT neighbour, RQuadrants& quadrants);
// The first free quadrant, 4 when none is.
int FirstFreeQuadrant(const RQuadrants& quadrants);
// The anchor (x +- dx, y +- dy) in the quadrant, and the text alignment that makes a label
// run away from the point; quadrant 4 gives the point itself and leaves the alignment.
POINT LabelAnchor(int quadrant, int x, int y, int dx, int dy, Qt::Alignment* alignment = nullptr);

// Arcs through points: an arc is given by its two end points and its included angle in
// radians, a negative angle meaning the arc on the other side of the chord. Also the
// scalloped edges of cloud annotations.
#pragma once

#include "platform/wintypes.h"

#include <vector>

class QPainter;

// Signed: the sign of the angle; 0 when sin(angle / 2) is 0.
double ArcRadius(POINT a, POINT b, double angle);
// The chord's midpoint moved along the chord's normal (-dy, dx) by cos(angle / 2) times the
// signed radius; a itself when the ends are less than a pixel apart.
void ArcCenter(POINT a, POINT b, double angle, double& cx, double& cy);
// The point of the arc halfway between its ends, rounded; a for ends less than a pixel apart.
POINT ArcMidPoint(POINT a, POINT b, double angle);
// atan2 of the point round the centre, in 0 ... 2 pi (clockwise on the screen).
double AngleOf(double x, double y, double cx, double cy);
// The circle through three points; false when two coincide or when the chords from the first
// point lie within 0.08727 radians of one line.
bool CircleThrough3(POINT p0, POINT p1, POINT p2, double& cx, double& cy, double* radius = nullptr);
// Sweep in whole degrees from p0 through p1 to p2, positive when the points turn clockwise on
// the screen; 0 when no circle fits.
int ArcSweepThrough3(POINT p0, POINT p1, POINT p2);
// Whether the arc from a through p to b round the centre runs forwards (clockwise on the
// screen); the sweep out is that arc's signed angle.
bool IsOnArc(double cx, double cy, POINT a, POINT p, POINT b, double* sweep = nullptr);
// Of the two centres at that radius for the chord a-b, takes the one nearer the given centre,
// and moves the mid point to the middle of the arc on the side where it was.
void ArcFromRadius(POINT a, POINT b, double radius, double& cx, double& cy, POINT& mid);

// An arc as it is drawn: centre, radius, start and sweep in degrees, both clockwise on the
// screen from the positive x axis, the sweep in 0 ... 360.
struct RArcSpan {
    double cx = 0;
    double cy = 0;
    double radius = 0;
    double startDeg = 0;
    double sweepDeg = 0;
};
// The arc of DrawArc: from a to b for angles of 0 or more, from b to a for negative ones.
RArcSpan ArcDrawSpan(POINT a, POINT b, double angle);
void DrawArc(QPainter& painter, POINT a, POINT b, double angle);

// The arcs of a cloud edge from a to b: distance / arcLength (rounded down) arcs over equal
// integer steps, then one over the rest when more than 3 pixels remain; each of radius 0.75
// times its chord, bulging to the left of the direction of travel.
std::vector<RArcSpan> CloudEdgeArcs(POINT a, POINT b, double arcLength);
void DrawCloudEdge(QPainter& painter, POINT a, POINT b, double arcLength);

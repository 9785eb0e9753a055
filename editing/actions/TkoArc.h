// The arc through the last three points of a measurement: its circle, the points that stand
// for it along the circle, and the same arc at another radius.
#pragma once

#include "platform/wintypes.h"

#include <QString>

class CSbvDoxTko;

// A plain record, copied member by member: the circle through P1, P2 and P3 and the points
// that replace P2 between P1 and P3.
struct CRTkoArc {
    int Count = 0;                // points put between P1 and P3
    unsigned char LastUnc = 0;    // uncounted flag of P3
    unsigned char MidUnc = 0;     // uncounted flag of P2, given to every inserted point
    int Valid = 0;
    double CentreX = 0.0;         // drawing pixels
    double CentreY = 0.0;
    double StartAngle = 0.0;      // of P1 round the centre, radians in [0, 2 pi)
    double Radius = 0.0;          // pixels
    double Step = 0.0;            // signed angle between inserted points
    POINT P1{};
    POINT P2{};
    POINT P3{};

    // From the last three points of the measurement's last group; valid, else the message.
    int SetFromLast3Pts(const CSbvDoxTko& tko, QString& message);
    // Points per "DwgView/ArcDegrees" (at least 1 degree) along the sweep through P2; 1, or 0
    // with the message when the points lie too close for one more.
    int CalcPtCount(QString& message);
    // The same ends at a radius in pixels, the centre on the side of the old one and the arc
    // running the same way round; 1, or 0 with the message.
    int SetRadius(double radius, QString& message);
    // P2 and P3 give way to the arc's points, each kept inside the rectangle (drawing pixels,
    // right and bottom exclusive); P3 ends the arc where it was.
    void InsertPts(CSbvDoxTko& tko, const RECT& clamp) const;
    // The inserted points and P3 go; P2 and P3 come back.
    void RemovePts(CSbvDoxTko& tko) const;
};

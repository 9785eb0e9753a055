// The arc through three points of a measurement.
#include "editing/actions/TkoArc.h"

#include "foundation/Arcs.h"
#include "foundation/Geometry.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxTko.h"

#include <algorithm>
#include <cmath>

namespace {

// Degrees per point of "DwgView/ArcDegrees"; below 1 would divide by zero or insert points
// without end.
int ArcDegrees()
{
    int degrees = 12;
    // A failed read sets 12 again, so the result does not depend on what ReadInt left in the
    // variable.
    if (CSbvPrefs* prefs = GetAppPrefs(); !prefs || !prefs->ReadInt(RPref::DwgView_ArcDegrees, degrees))
        degrees = 12;
    return std::max(degrees, 1);
}

}  // namespace

int CRTkoArc::SetFromLast3Pts(const CSbvDoxTko& tko, QString& message)
{
    // Cleared first, so that an early return leaves an arc which InsertPts and RemovePts ignore.
    Valid = 0;
    if (tko.GetLastItemPtCount() < 3) {
        message = QStringLiteral("At least 3 points are needed");
        return 0;
    }
    const int n = tko.GetPtCount();
    const CRTkoPt* p1 = tko.GetPt(n - 3);
    const CRTkoPt* p2 = tko.GetPt(n - 2);
    const CRTkoPt* p3 = tko.GetPt(n - 1);
    P1 = p1->Pt();
    P2 = p2->Pt();
    P3 = p3->Pt();
    // Only the flags of P2 and P3 are kept, because P1 is never removed from the measurement.
    MidUnc = p2->Uncounted;
    LastUnc = p3->Uncounted;
    if (!CircleThrough3(P1, P2, P3, CentreX, CentreY, &Radius)) {
        message = QStringLiteral("No arc can be accurately drawn through the last 3 points");
        return 0;
    }
    Valid = CalcPtCount(message);
    return Valid;
}

int CRTkoArc::CalcPtCount(QString& message)
{
    const int degrees = ArcDegrees();
    StartAngle = AngleOf(P1.x, P1.y, CentreX, CentreY);
    double sweep = 0.0;
    IsOnArc(CentreX, CentreY, P1, P2, P3, &sweep);
    // The fraction is dropped: a quarter circle at 12 degrees gives 90 / 12 = 7 points. They
    // divide the sweep into 8 equal steps of 11.25 degrees, hence Count + 1 below.
    Count = int(std::abs(sweep) * 57.295827908797776 / degrees);
    if (Count == 0) {
        message = QStringLiteral("Points are too close to insert more");
        return 0;
    }
    Step = sweep / (Count + 1);
    return 1;
}

int CRTkoArc::SetRadius(double radius, QString& message)
{
    if (!Valid)
        return 0;
    // No circle through both ends can have a radius below half their distance: with ends 100
    // pixels apart, anything under 50 is refused and the arc stays unchanged.
    if (radius < Dist(P1.x, P1.y, P3.x, P3.y) / 2) {
        message = QStringLiteral("Radius is too small");
        return 0;
    }
    Radius = radius;
    ArcFromRadius(P1, P3, radius, CentreX, CentreY, P2);
    // A large radius flattens the arc and can bring Count to 0. By then the radius and centre are
    // already replaced, so callers that need the old arc must work on a copy.
    Valid = CalcPtCount(message);
    return Valid;
}

void CRTkoArc::InsertPts(CSbvDoxTko& tko, const RECT& clamp) const
{
    if (!Valid)
        return;
    // Removes P3 and P2, so these must still be the last two points of the measurement.
    tko.DeleteLastPt();
    tko.DeleteLastPt();
    double angle = StartAngle;
    for (int i = 0; i < Count; ++i) {
        angle += Step;
        int x = int(std::cos(angle) * Radius + (CentreX + 0.5));
        int y = int(std::sin(angle) * Radius + (CentreY + 0.5));
        // The inner max keeps the upper bound from falling below the lower one for an empty
        // rectangle, which std::clamp does not allow.
        x = std::clamp(x, int(clamp.left), std::max(int(clamp.left), int(clamp.right) - 1));
        y = std::clamp(y, int(clamp.top), std::max(int(clamp.top), int(clamp.bottom) - 1));
        tko.AddPt(x, y, MidUnc != 0);
    }
    tko.AddPt(P3.x, P3.y, LastUnc != 0);
}

void CRTkoArc::RemovePts(CSbvDoxTko& tko) const
{
    if (!Valid)
        return;
    // Runs Count + 1 times, for the inserted points and P3. Clamping moves points but never drops
    // one, so the number matches InsertPts as long as the same arc is used.
    for (int i = 0; i <= Count; ++i)
        tko.DeleteLastPt();
    tko.AddPt(P2.x, P2.y, MidUnc != 0);
    tko.AddPt(P3.x, P3.y, LastUnc != 0);
}

// The transform of a drawing comparison built from its record, and its offset, skew and scale
// steps.
#include "model/projects/SbvDwgTag.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace {

// Builds the transform of a drawing comparison from its record and runs the middle part of the
// mapping. The constructor brings sizes and alignment into the turned coordinates of the old page,
// so MapPtUnrotated need only shift, skew and scale, in that order.
int Near(double v) { return int(std::trunc(v + 0.5)); }

bool IsQuarterTurn(int rotation) { return rotation == 90 || rotation == 270; }

}  // namespace

CSbvDwgCmpXfm::CSbvDwgCmpXfm(CSbvDwgCmp& cmp) : Cmp(&cmp)
{
    BaseRotation = cmp.BaseRotation;
    TotalRotation = cmp.GetTotalRotation();
    OldHeight = cmp.OldHeight;
    OldWidth = cmp.OldWidth;
    if (IsQuarterTurn(BaseRotation))
        std::swap(OldHeight, OldWidth);
    NewHeight = cmp.NewHeight;
    NewWidth = cmp.NewWidth;
    if (IsQuarterTurn(TotalRotation))
        std::swap(NewHeight, NewWidth);
    const double scale = cmp.Scale > 0.0 ? cmp.Scale : 1.0;
    int dx = cmp.AlignX;
    int dy = cmp.AlignY;
    // The alignment turns with the page: (10, 4) becomes (-4, 10) at 90, (-10, -4) at 180 and (4,
    // -10) at 270.
    switch (BaseRotation) {
    case 90: std::tie(dx, dy) = std::pair(-cmp.AlignY, cmp.AlignX); break;
    case 180: std::tie(dx, dy) = std::pair(-cmp.AlignX, -cmp.AlignY); break;
    case 270: std::tie(dx, dy) = std::pair(cmp.AlignY, -cmp.AlignX); break;
    default: break;
    }
    OffsetX = dx;
    // With dy 0 the bottom edges meet: OldHeight 1000, NewHeight 300 and scale 2 give 1000 - 600 =
    // 400.
    OffsetY = dy + OldHeight - Near(NewHeight * scale);
    const int skew = int(cmp.AlignSkew);
    if (skew != 0 && cmp.OldWidth != 0) {
        SkewSign = skew > 0 ? 1 : -1;
        // Uses the record's width, not the swapped member: a skew of 20 over 2000 gives 0.01.
        SkewFactor = double(std::abs(skew)) / cmp.OldWidth;
    }
    InvScale = 1.0 / scale;
}

POINT CSbvDwgCmpXfm::MapPtUnrotated(int x, int y) const
{
    x -= OffsetX;
    y -= OffsetY;
    int sx = x;
    int sy = y;
    // Both sums start from the shifted x and y, not from each other's result: with OldHeight 1000
    // and factor 0.01, (200, 300) becomes (207, 302).
    if (SkewSign > 0) {
        sx = x + Near((OldHeight - y) * SkewFactor);
        sy = y + Near(x * SkewFactor);
    } else if (SkewSign < 0) {
        sx = x + Near(y * SkewFactor);
        sy = y + Near((OldWidth - x) * SkewFactor);
    }
    if (InvScale != 1.0) {
        sx = Near(sx * InvScale);
        sy = Near(sy * InvScale);
    }
    return {sx, sy};
}

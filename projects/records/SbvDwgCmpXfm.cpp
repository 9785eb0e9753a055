// The transform of a drawing comparison: points and rectangles of the old page on the new page.
#include "projects/records/SbvDwgTag.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace {

// Maps points and rectangles of a comparison's old page onto its new page. The constructor turns
// sizes and alignment into offsets, skew and inverse scale once; MapPt then undoes the base
// rotation, applies those values and turns the result by the total rotation.
int Near(double v) { return int(std::trunc(v + 0.5)); }

bool IsQuarterTurn(int rotation) { return rotation == 90 || rotation == 270; }

}  // namespace

CSbvDwgCmpXfm::CSbvDwgCmpXfm(CSbvDwgCmp& cmp) : Cmp(&cmp)
{
    BaseRotation = cmp.BaseRotation;
    TotalRotation = cmp.GetTotalRotation();
    OldHeight = cmp.OldHeight;
    OldWidth = cmp.OldWidth;
    // A quarter turn exchanges height and width.
    if (IsQuarterTurn(BaseRotation))
        std::swap(OldHeight, OldWidth);
    NewHeight = cmp.NewHeight;
    NewWidth = cmp.NewWidth;
    if (IsQuarterTurn(TotalRotation))
        std::swap(NewHeight, NewWidth);
    const double scale = cmp.Scale > 0.0 ? cmp.Scale : 1.0;
    int dx = cmp.AlignX;
    int dy = cmp.AlignY;
    // Turns the alignment with the page: at 90, (10, 4) becomes (-4, 10).
    switch (BaseRotation) {
    case 90: std::tie(dx, dy) = std::pair(-cmp.AlignY, cmp.AlignX); break;
    case 180: std::tie(dx, dy) = std::pair(-cmp.AlignX, -cmp.AlignY); break;
    case 270: std::tie(dx, dy) = std::pair(cmp.AlignY, -cmp.AlignX); break;
    default: break;
    }
    OffsetX = dx;
    // Lines up the bottom edges: heights 1000 and 900 at scale 1 add 100.
    OffsetY = dy + OldHeight - Near(NewHeight * scale);
    const int skew = int(cmp.AlignSkew);
    if (skew != 0 && cmp.OldWidth != 0) {
        SkewSign = skew > 0 ? 1 : -1;
        // Shift per pixel: a skew of 10 over width 2000 gives 0.005.
        SkewFactor = double(std::abs(skew)) / cmp.OldWidth;
    }
    InvScale = 1.0 / scale;
}

// Order matters: offset, then skew, then scale.
POINT CSbvDwgCmpXfm::MapPtUnrotated(int x, int y) const
{
    x -= OffsetX;
    y -= OffsetY;
    int sx = x;
    int sy = y;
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

POINT CSbvDwgCmpXfm::MapPt(int x, int y) const
{
    const int p = OldHeight;
    const int q = OldWidth;
    switch (BaseRotation) {
    case 90: std::tie(x, y) = std::pair(q - y, x); break;
    case 180: std::tie(x, y) = std::pair(q - x, p - y); break;
    case 270: std::tie(x, y) = std::pair(y, p - x); break;
    default: break;
    }
    POINT pt = MapPtUnrotated(x, y);
    // Equal base and total rotations cancel out when nothing else applies.
    switch (TotalRotation) {
    case 90: pt = {pt.y, NewWidth - pt.x}; break;
    case 180: pt = {NewWidth - pt.x, NewHeight - pt.y}; break;
    case 270: pt = {NewHeight - pt.y, pt.x}; break;
    default: break;
    }
    return pt;
}

RECT CSbvDwgCmpXfm::MapRect(const RECT& rect) const
{
    const POINT a = MapPt(rect.left, rect.top);
    const POINT b = MapPt(rect.right, rect.bottom);
    // Rotation can exchange the corners, so the edges are sorted again.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

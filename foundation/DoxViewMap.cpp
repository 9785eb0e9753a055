// The view conversions' rectangle helpers.
#include "foundation/DoxViewMap.h"

#include "foundation/Geometry.h"

RDoxViewMap::~RDoxViewMap() = default;

namespace {

// The rectangle through both corners mapped, normalised: a map may turn the corners round.
template <class Map>
RECT MapCorners(const RECT& rect, Map map)
{
    const POINT a = map(POINT{rect.left, rect.top});
    const POINT b = map(POINT{rect.right, rect.bottom});
    RECT out{a.x, a.y, b.x, b.y};
    NormalizeRect(out);
    return out;
}

}  // namespace

RECT RDoxViewMap::DwgToWndRect(const RECT& rect) const
{
    return MapCorners(rect, [this](POINT p) { return DwgToWnd(p); });
}

RECT RDoxViewMap::WndToDwgRect(const RECT& rect) const
{
    return MapCorners(rect, [this](POINT p) { return WndToDwg(p); });
}

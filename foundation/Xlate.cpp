// Point transform lists.
#include "foundation/Xlate.h"

#include "foundation/Geometry.h"

// Builds lists of steps and carries points through them. ApplyXlateActs feeds the result of one
// step into the next, so the order of adding matters: 10 shifted by 5 and then doubled gives 30,
// doubled first it gives 25.
void AddXlateOffset(CRXlateList& list, int dx, int dy)
{
    CRXlateAct act;
    act.kind = CRXlateAct::Shift;
    act.dx = dx;
    act.dy = dy;
    list.push_back(act);
}

void AddXlateRotate(CRXlateList& list, int angle, int width, int height, bool inverse)
{
    // -90 becomes 270 and 450 becomes 90, but 720 only comes down to 360, so callers keep the
    // angle from -360 to 719.
    if (angle < 0)
        angle += 360;
    else if (angle >= 360)
        angle -= 360;
    CRXlateAct act;
    act.kind = inverse ? CRXlateAct::RotateBack : CRXlateAct::Rotate;
    act.angle = angle;
    act.width = width;
    act.height = height;
    list.push_back(act);
}

void AddXlateScale(CRXlateList& list, double factor)
{
    CRXlateAct act;
    act.kind = CRXlateAct::Scale;
    act.factor = factor;
    list.push_back(act);
}

POINT ApplyXlateActs(const CRXlateList& list, int x, int y)
{
    POINT p{x, y};
    for (const CRXlateAct& act : list) {
        switch (act.kind) {
        case CRXlateAct::Shift:
            p = {p.x + act.dx, p.y + act.dy};
            break;
        case CRXlateAct::Rotate:
            p = RotatePtQuarter(p, act.angle, act.width, act.height);
            break;
        case CRXlateAct::RotateBack:
            p = RotatePtQuarterBack(p, act.angle, act.width, act.height);
            break;
        case CRXlateAct::Scale:
            ScalePoints({&p, 1}, act.factor, act.factor);
            break;
        default:
            break;
        }
    }
    return p;
}

void XlateRectActs(const CRXlateList& list, RECT& rect, RECT* out)
{
    // Both corners are worked out before the target is written, because the target may be rect
    // itself.
    const POINT a = ApplyXlateActs(list, rect.left, rect.top);
    const POINT b = ApplyXlateActs(list, rect.right, rect.bottom);
    RECT& target = out ? *out : rect;
    target = {a.x, a.y, b.x, b.y};
    // A turn can carry the left edge past the right one.
    NormalizeRect(target);
}

void FreeXlateActs(CRXlateList& list) { list.clear(); }

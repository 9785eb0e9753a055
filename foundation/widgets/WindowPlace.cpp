// Window placement over the foundation's rectangle arithmetic.
#include "foundation/widgets/WindowPlace.h"

#include "foundation/Geometry.h"
#include "foundation/QtRect.h"
#include "foundation/ScreenFns.h"

#include <QWidget>

namespace {

// The widget's rectangle on the screen: the frame of a window, else its own area.
RECT ScreenRect(const QWidget* w)
{
    if (w->isWindow())
        return ToRect(w->frameGeometry());
    return ToRect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}

}  // namespace

void CenterWindowOver(const QWidget* owner, QWidget* window)
{
    const RECT frame = ScreenRect(window);
    const RECT over = owner ? ScreenRect(owner)
                            : GetWorkAreaNear(frame.left + frame.Width() / 2, frame.top + frame.Height() / 2);
    const POINT at = CenterRectOver(over, frame.Width(), frame.Height());
    window->move(at.x, at.y);
}

bool PlaceWindowBeside(const QWidget* anchor, QWidget* window)
{
    const RECT a = ScreenRect(anchor);
    const RECT work = GetWorkAreaNear(a.left + a.Width() / 2, a.top + a.Height() / 2);
    const auto at = PlaceRectBeside(a, ScreenRect(window), work);
    if (!at)
        return false;
    window->move(at->x, at->y);
    return true;
}

// Screens through QGuiApplication.
#include "foundation/ScreenFns.h"

#include "foundation/Geometry.h"
#include "foundation/QtRect.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <mutex>

// Keeps the primary screen's density from the first call for the rest of the process, so that call
// must come after the screens are known: even the fallback of 96 stays. The placement functions
// pick a screen by distance, then clamp a box into its available area. With no screen they leave
// the box alone.
void GetScreenDpi(int* x, int* y)
{
    static std::once_flag once;
    static int dpiX = 96;
    static int dpiY = 96;
    std::call_once(once, [] {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            dpiX = qRound(screen->logicalDotsPerInchX());
            dpiY = qRound(screen->logicalDotsPerInchY());
        }
    });
    if (x)
        *x = dpiX;
    if (y)
        *y = dpiY;
}

SIZE InchesToScreenPx(double xInches, double yInches)
{
    int dx = 0;
    int dy = 0;
    GetScreenDpi(&dx, &dy);
    // At 96 per inch, 1.3 inches give 124.8, plus 0.5 is 125.3, hence 125.
    return {LONG(xInches * dx + 0.5), LONG(yInches * dy + 0.5)};
}

RECT GetWorkAreaNear(int x, int y)
{
    const QScreen* nearest = nullptr;
    double best = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        // Zero while x lies between the edges: with edges 0 and 1919, x = 2000 gives 81.
        const double dx = std::max({g.left() - x, 0, x - g.right()});
        const double dy = std::max({g.top() - y, 0, y - g.bottom()});
        const double d = dx * dx + dy * dy;
        if (!nearest || d < best) {
            nearest = screen;
            best = d;
        }
    }
    return nearest ? ToRect(nearest->availableGeometry()) : RECT{};
}

void KeepRectOnScreen(POINT& position, LONG width, LONG height)
{
    const RECT work = GetWorkAreaNear(position.x, position.y);
    if (!work.IsEmpty())
        ClampBoxInRect(position, width, height, work);
}

void KeepRectOnScreenRect(RECT& rect)
{
    const LONG w = rect.Width();
    const LONG h = rect.Height();
    POINT at{rect.left, rect.top};
    // Judged by the centre, so a rectangle straddling two screens goes to the one holding its
    // middle.
    const RECT work = GetWorkAreaNear(rect.left + w / 2, rect.top + h / 2);
    if (work.IsEmpty())
        return;
    ClampBoxInRect(at, w, h, work);
    rect = {at.x, at.y, at.x + w, at.y + h};
}

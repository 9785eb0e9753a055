// The test window of the mouse tools.
#include "editing/tools/tests/ToolTestWnd.h"

#include "drawing/imaging/tests/ImgFixtures.h"
#include "foundation/QtRect.h"
#include "platform/testing/TestEnv.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

namespace tooltest {

namespace {

QString BlankTiff(int width, int height)
{
    const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/blank.tif");
    imgtest::TiffPage page;
    page.width = width;
    page.height = height;
    page.compression = 4;
    imgtest::WriteTiff(path, {page});
    return path;
}

}  // namespace

RTestWnd::RTestWnd(int width, int height, int cx, int cy) : RTestWnd(BlankTiff(width, height), cx, cy) {}

RTestWnd::RTestWnd(const QString& path, int cx, int cy)
{
    resize(cx, cy);
    dwg.LoadImage(path, 0);
    view.SetDwg(&dwg);
    view.Relayout(cx, cy);
    stack.top = CreateMsMgrDflt(*this);
    setMouseTracking(true);
    show();
    (void)QTest::qWaitForWindowExposed(this);
}

RTestWnd::~RTestWnd() { ClearMsMgrStack(stack); }

POINT RTestWnd::ClientToScreen(POINT point) const
{
    const QPoint g = mapToGlobal(QPoint(point.x, point.y));
    return {g.x(), g.y()};
}

Qt::MouseButtons RTestWnd::GetMouseButtons() const { return QGuiApplication::mouseButtons(); }

int RTestWnd::OnDblClkHit(int x, int y)
{
    dblClicks.push_back({x, y});
    return dblClkResult;
}

void RTestWnd::SetZoom(double ratio)
{
    // A zoom to the whole client area leaves the fit-to-window mode at the present ratio.
    view.SetRatio(ratio);
    view.SetOrigin(0, 0);
    view.ZoomToRect(width(), height(), RECT{0, 0, width(), height()});
    view.Relayout(width(), height());
}

QImage RTestWnd::Render()
{
    QImage image(width(), height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintMsMgrFeedback(stack, painter);
    return image;
}

namespace {

int KeyFlags(const QMouseEvent& e) { return MouseKeyFlags(e.buttons(), e.modifiers()); }

int EventOf(Qt::MouseButton button, int left, int middle, int right)
{
    return button == Qt::LeftButton ? left : button == Qt::MiddleButton ? middle : right;
}

}  // namespace

void RTestWnd::mousePressEvent(QMouseEvent* e)
{
    const int ev = EventOf(e->button(), EvLButtonDown, EvMButtonDown, EvRButtonDown);
    DispatchMsMgr(stack, ev, KeyFlags(*e), e->position().toPoint().x(), e->position().toPoint().y());
}

void RTestWnd::mouseReleaseEvent(QMouseEvent* e)
{
    if (dropReleases)
        return;
    const int ev = EventOf(e->button(), EvLButtonUp, EvMButtonUp, EvRButtonUp);
    DispatchMsMgr(stack, ev, KeyFlags(*e), e->position().toPoint().x(), e->position().toPoint().y());
}

void RTestWnd::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The window has no handler for a middle double click.
    if (e->button() == Qt::MiddleButton)
        return;
    const int ev = e->button() == Qt::LeftButton ? EvLButtonDblClk : EvRButtonDblClk;
    DispatchMsMgr(stack, ev, KeyFlags(*e), e->position().toPoint().x(), e->position().toPoint().y());
}

void RTestWnd::mouseMoveEvent(QMouseEvent* e)
{
    DispatchMsMgr(stack, EvMouseMove, KeyFlags(*e), e->position().toPoint().x(), e->position().toPoint().y());
}

// Through the window system, so that the application's button state follows as it does for a
// person's mouse.
void Press(QWidget* w, Qt::MouseButton button, QPoint at)
{
    QTest::mousePress(w->windowHandle(), button, Qt::NoModifier, at);
}

void Release(QWidget* w, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers mods)
{
    QTest::mouseRelease(w->windowHandle(), button, mods, at);
}

// Moves may be queued by the window system: each one is delivered before the test goes on.
void Move(QWidget* w, QPoint at)
{
    QTest::mouseMove(w->windowHandle(), at);
    QCoreApplication::processEvents();
}

}  // namespace tooltest

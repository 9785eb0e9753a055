// The import's page viewer: the fitted page, zoom steps and their limits, scrolling by the view
// settings' factors, the zoom rectangle, the wheel's remainder, quarter turns about the view's
// centre and the view state handed from page to page.
#include "import/session/tests/ImpTestEnv.h"

#include "drawing/imaging/SorbelImg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "import/widgets/ImpImgMgr.h"
#include "import/widgets/ImpImgWnd.h"
#include "platform/testing/TestEnv.h"

#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// A landscape page of 640 × 320 pixels.
std::unique_ptr<CSorbelImg> WidePage()
{
    const QString path = vrnotest::MakeTempFolder(QStringLiteral("viewer")) + QStringLiteral("/wide.tif");
    if (!WriteFramedTiff(path, 640, 320))
        return nullptr;
    return OpenDwgImgPage(path, false, 0);
}

class ImpViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_image = WidePage();
        ASSERT_NE(m_image, nullptr);
        ASSERT_EQ(m_image->GetWidth(), 640);
        m_mgr.SetImage(m_image.get());
        m_mgr.ZoomFull(kW, kH);
    }
    // The page point at the view's centre.
    POINT Centre() const { return m_mgr.WindowToImage(kW / 2, kH / 2); }

    static constexpr int kW = 400;
    static constexpr int kH = 400;
    std::unique_ptr<CSorbelImg> m_image;
    CVrnoImpImgMgr m_mgr;
};

void Wheel(QWidget& view, QPoint at, int delta)
{
    QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
}

}  // namespace

TEST_F(ImpViewerTest, TheFittedPageKeepsItsShapeAndZoomInStopsBelowAQuarter)
{
    // 640 × 320 into 400 × 400: 400 × 200 of the window, 1.6 page pixels a window pixel.
    EXPECT_TRUE(m_mgr.IsFitPage());
    EXPECT_EQ(m_mgr.GetAreaSize().cx, 400);
    EXPECT_EQ(m_mgr.GetAreaSize().cy, 200);
    EXPECT_DOUBLE_EQ(m_mgr.GetScale(), 1.6);
    EXPECT_FALSE(m_mgr.ZoomOut(kW, kH));

    // Each step in divides the scale by 1.5 about the view's centre.
    ASSERT_TRUE(m_mgr.ZoomIn(kW, kH));
    EXPECT_FALSE(m_mgr.IsFitPage());
    EXPECT_NEAR(m_mgr.GetScale(), 1.6 / 1.5, 1e-9);
    EXPECT_NEAR(Centre().x, 320, 2);
    // Still taller than the page: its top at the window's, the window below it left empty.
    EXPECT_EQ(m_mgr.GetOrigin().y, 0);
    EXPECT_EQ(m_mgr.GetAreaSize().cy, 300);

    // At 0.3 a step still zooms, to 0.2; below a quarter the next is refused.
    m_mgr.RestoreViewState(kW, kH, QStringLiteral("300;100;50"));
    EXPECT_TRUE(m_mgr.ZoomIn(kW, kH));
    EXPECT_NEAR(m_mgr.GetScale(), 0.2, 1e-9);
    EXPECT_FALSE(m_mgr.ZoomIn(kW, kH));
    EXPECT_NEAR(m_mgr.GetScale(), 0.2, 1e-9);

    // Zooming out until the view covers the page both ways fits it again.
    int steps = 0;
    while (m_mgr.ZoomOut(kW, kH) && steps < 20)
        ++steps;
    EXPECT_LT(steps, 20);
    EXPECT_TRUE(m_mgr.IsFitPage());
    EXPECT_DOUBLE_EQ(m_mgr.GetScale(), 1.6);
    EXPECT_EQ(m_mgr.GetOrigin().x, 0);
}

TEST_F(ImpViewerTest, AZoomAboutAPointKeepsThatPagePointUnderIt)
{
    m_mgr.RestoreViewState(kW, kH, QStringLiteral("700;100;20"));  // 280 × 280 of the page
    const POINT at{300, 150};
    const POINT page = m_mgr.WindowToImage(at.x, at.y);
    ASSERT_TRUE(m_mgr.ZoomIn(kW, kH, &at));
    ASSERT_TRUE(m_mgr.ZoomIn(kW, kH, &at));
    const POINT now = m_mgr.ImageToWindow(page.x, page.y);
    EXPECT_NEAR(now.x, at.x, 1);
    EXPECT_NEAR(now.y, at.y, 1);
}

TEST_F(ImpViewerTest, ScrollingMovesByTheFactorsOfTheViewSettingsAndStaysOnThePage)
{
    m_mgr.RestoreViewState(kW, kH, QStringLiteral("500;0;0"));  // a 200 × 200 view of the page
    ASSERT_EQ(m_mgr.GetViewSize().cx, 200);
    const struct {
        int code;
        int expected;
    } steps[] = {
        {CVrnoImpImgMgr::LineDown, 40},  {CVrnoImpImgMgr::PageDown, 200}, {CVrnoImpImgMgr::LineUp, 160},
        {CVrnoImpImgMgr::Bottom, 440},   {CVrnoImpImgMgr::PageDown, 440}, {CVrnoImpImgMgr::Top, 0},
        {CVrnoImpImgMgr::LineUp, 0},
    };
    for (const auto& s : steps) {
        m_mgr.Scroll(false, s.code, 0);
        EXPECT_EQ(m_mgr.GetOrigin().x, s.expected) << s.code;
    }
    EXPECT_TRUE(m_mgr.Scroll(false, CVrnoImpImgMgr::ThumbPosition, 1000));
    EXPECT_EQ(m_mgr.GetOrigin().x, 440);
    const RImpScrollBar bar = m_mgr.GetScrollBar(false);
    EXPECT_EQ(bar.range, 640);
    EXPECT_EQ(bar.pos, 440);
    EXPECT_EQ(bar.page, 200);

    // The factors are settings, read again once written.
    GetAppPrefs()->WriteInt(QString(RPref::DwgView_LineFactor), 5);
    m_mgr.Scroll(false, CVrnoImpImgMgr::LineUp, 0);
    EXPECT_EQ(m_mgr.GetOrigin().x, 430);
    GetAppPrefs()->WriteInt(QString(RPref::DwgView_LineFactor), 20);
}

TEST_F(ImpViewerTest, AQuarterTurnKeepsThePagePointAtTheCentreAndTheStateComesBack)
{
    m_mgr.RestoreViewState(kW, kH, QStringLiteral("500;400;100"));
    const POINT before = Centre();  // (500, 200): the right half, low
    m_mgr.SetRotation(90, kW, kH);
    ASSERT_EQ(m_image->GetRotation(), 90);
    ASSERT_EQ(m_image->GetWidth(), 320);
    // Turned clockwise, (x, y) of the page lies at (height - y, x).
    EXPECT_NEAR(Centre().x, 320 - before.y, 2);
    EXPECT_NEAR(Centre().y, before.x, 2);
    m_mgr.SetRotation(0, kW, kH);
    EXPECT_NEAR(Centre().x, before.x, 2);
    EXPECT_NEAR(Centre().y, before.y, 2);
    EXPECT_EQ(m_mgr.SaveViewState(false), QStringLiteral("500;400;100"));
}

TEST_F(ImpViewerTest, TheWindowZoomsByWholeWheelStepsAndByARectangleOfFourPixelsOrMore)
{
    CVrnoImpImgWnd view;
    view.resize(420, 420);
    view.show();
    view.SetImage(m_image.get(), {});
    QWidget* port = view.viewport();
    const double fitted = view.Mgr().GetScale();
    Wheel(*port, QPoint(100, 100), 60);
    EXPECT_DOUBLE_EQ(view.Mgr().GetScale(), fitted);
    Wheel(*port, QPoint(100, 100), 60);
    EXPECT_NEAR(view.Mgr().GetScale(), fitted / 1.5, 1e-9);
    EXPECT_TRUE(view.horizontalScrollBar()->isVisible());
    view.ZoomFull();
    EXPECT_TRUE(view.Mgr().IsFitPage());

    // A rectangle 3 pixels wide changes nothing and the mode goes.
    view.ToggleZoomRect();
    ASSERT_EQ(view.TopMode(), CVrnoImpMsMgr::KindZoomRect);
    QTest::mousePress(port, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(port, QPoint(53, 90));
    QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(53, 90));
    EXPECT_EQ(view.TopMode(), CVrnoImpMsMgr::KindDefault);
    EXPECT_TRUE(view.Mgr().IsFitPage());

    // A quarter of the window's width: four times closer, from its corner.
    view.ToggleZoomRect();
    const POINT corner = view.Mgr().WindowToImage(100, 40);
    const int width = port->width() / 4;
    QTest::mousePress(port, Qt::LeftButton, {}, QPoint(100, 40));
    QTest::mouseMove(port, QPoint(100 + width, 60));
    QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(100 + width, 60));
    EXPECT_EQ(view.TopMode(), CVrnoImpMsMgr::KindDefault);
    EXPECT_NEAR(view.Mgr().GetScale(), fitted / 4, 0.02);
    EXPECT_NEAR(view.Mgr().GetOrigin().x, corner.x, 1);
    EXPECT_NEAR(view.Mgr().GetOrigin().y, corner.y, 1);

    // Dragging with the middle button moves the page with the mouse.
    const POINT origin = view.Mgr().GetOrigin();
    QTest::mousePress(port, Qt::MiddleButton, {}, QPoint(200, 200));
    EXPECT_EQ(view.TopMode(), CVrnoImpMsMgr::KindDrag);
    QMouseEvent move(QEvent::MouseMove, QPointF(180, 190), port->mapToGlobal(QPointF(180, 190)), Qt::NoButton,
                     Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::MiddleButton, {}, QPoint(180, 190));
    EXPECT_EQ(view.TopMode(), CVrnoImpMsMgr::KindDefault);
    EXPECT_GT(view.Mgr().GetOrigin().x, origin.x);
    EXPECT_GT(view.Mgr().GetOrigin().y, origin.y);

    // Without a page the mouse reaches no mode.
    view.SetImage(nullptr, {});
    view.ToggleZoomRect();
    QTest::mousePress(port, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(view.TopMode(), CVrnoImpMsMgr::KindZoomRect);
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
}

TEST_F(ImpViewerTest, ADragPushedOverTheZoomRectangleGoesWithItsButtonAndLeavesTheRectangleOn)
{
    CVrnoImpImgWnd view;
    view.resize(420, 420);
    view.show();
    view.SetImage(m_image.get(), {});
    QWidget* port = view.viewport();
    const auto press = [&](Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), port->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(port, &e);
    };
    const auto release = [&](Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(at), port->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(port, &e);
    };
    const auto move = [&](Qt::MouseButtons held, QPoint at) {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), port->mapToGlobal(QPointF(at)), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(port, &e);
    };

    // A fitted page does not drag.
    press(Qt::MiddleButton, Qt::MiddleButton, QPoint(100, 100));
    EXPECT_EQ(view.TopMode(), CVrnoImpMsMgr::KindDefault);
    release(Qt::MiddleButton, Qt::NoButton, QPoint(100, 100));

    ASSERT_TRUE(view.ZoomIn());
    ASSERT_TRUE(view.ZoomIn());
    view.ToggleZoomRect();
    ASSERT_TRUE(view.IsZoomRectOn());
    // The rectangle passes the middle button on; the default mode below pushes a drag on top.
    const POINT origin = view.Mgr().GetOrigin();
    press(Qt::MiddleButton, Qt::MiddleButton, QPoint(200, 200));
    EXPECT_EQ(view.TopMode(), CVrnoImpMsMgr::KindDrag);
    EXPECT_TRUE(view.HasZoomRect());
    EXPECT_EQ(port->cursor().shape(), Qt::SizeAllCursor);
    move(Qt::MiddleButton, QPoint(170, 180));
    release(Qt::MiddleButton, Qt::NoButton, QPoint(170, 180));
    EXPECT_GT(view.Mgr().GetOrigin().x, origin.x);
    EXPECT_TRUE(view.IsZoomRectOn());
    EXPECT_EQ(port->cursor().shape(), Qt::ArrowCursor);
    view.ToggleZoomRect();
    EXPECT_FALSE(view.HasZoomRect());

    // The right button pressed while the left is held drags too; the left alone does not.
    press(Qt::LeftButton, Qt::LeftButton, QPoint(150, 150));
    EXPECT_EQ(view.TopMode(), CVrnoImpMsMgr::KindDefault);
    press(Qt::RightButton, Qt::LeftButton | Qt::RightButton, QPoint(150, 150));
    EXPECT_EQ(view.TopMode(), CVrnoImpMsMgr::KindDrag);
    const POINT before = view.Mgr().GetOrigin();
    move(Qt::LeftButton | Qt::RightButton, QPoint(190, 170));
    EXPECT_LT(view.Mgr().GetOrigin().x, before.x);
    // Either button up ends it.
    release(Qt::RightButton, Qt::LeftButton, QPoint(190, 170));
    EXPECT_EQ(view.TopMode(), CVrnoImpMsMgr::KindDefault);
    release(Qt::LeftButton, Qt::NoButton, QPoint(190, 170));
    EXPECT_EQ(view.TopMode(), CVrnoImpMsMgr::KindDefault);
}

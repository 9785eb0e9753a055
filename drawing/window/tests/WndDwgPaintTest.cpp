// A drawing file shown in the light window: painted from the view (ink and white paper at the
// pixels the view maps), white without a drawing, and the same picture for Copy View.
#include "drawing/window/WndDwgLt.h"

#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/tests/WndDwgTestUtil.h"

#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

bool IsBlack(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::black); }
bool IsWhite(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::white); }

class WndDwgPaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ink in the top-left quarter of an 800 × 600 page.
        ASSERT_EQ(dwg.LoadImage(wndtest::InkTiff(QStringLiteral("plan.tif"), 800, 600, {{400, 300}}), 0), 1);
        wnd.viewport()->resize(400, 300);
        wnd.resize(400, 300);
        wnd.show();
    }

    QImage Screen() { return wnd.viewport()->grab().toImage(); }

    CSorbelDwg dwg;
    CRWndDwgLt wnd;
};

}  // namespace

TEST_F(WndDwgPaintTest, WithoutADrawingTheWindowIsWhiteAndHasNoScrollBars)
{
    const QImage screen = Screen();
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(IsWhite(screen, 5, 5));
    EXPECT_TRUE(IsWhite(screen, screen.width() - 5, screen.height() - 5));
    EXPECT_EQ(wnd.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(WndDwgPaintTest, AShownDrawingPaintsItsPageInFullView)
{
    wnd.SetDwg(&dwg);
    EXPECT_EQ(wnd.GetDwg(), &dwg);
    EXPECT_TRUE(wnd.IsFullView());
    const QSize client = wnd.viewport()->size();
    const QImage screen = Screen();
    // The whole page fits the client area: the ink fills its top-left quarter.
    const double ratio = wnd.GetVwMgr().GetRatioX();
    EXPECT_NEAR(ratio, std::max(800.0 / client.width(), 600.0 / client.height()), 0.01);
    const int inkW = int(400 / ratio), inkH = int(300 / ratio);
    EXPECT_TRUE(IsBlack(screen, inkW / 2, inkH / 2));
    EXPECT_TRUE(IsBlack(screen, inkW - 3, inkH - 3));
    EXPECT_TRUE(IsWhite(screen, inkW + 3, inkH / 2));
    EXPECT_TRUE(IsWhite(screen, inkW / 2, inkH + 3));
    EXPECT_GT(wnd.GetScreenRes(), 0);
}

TEST_F(WndDwgPaintTest, AZoomedViewPaintsThePartItShowsAndCopyViewMatchesTheScreen)
{
    wnd.SetDwg(&dwg);
    const QSize client = wnd.viewport()->size();
    // One image pixel per window pixel from (300, 200): the ink ends at window (100, 100).
    wnd.GetVwMgr().ApplyView(client.width(), client.height(), QStringLiteral("1000;300;200"), false);
    wnd.UpdateScroll();
    EXPECT_FALSE(wnd.IsFullView());
    const QImage screen = Screen();
    EXPECT_TRUE(IsBlack(screen, 98, 98));
    EXPECT_TRUE(IsWhite(screen, 102, 50));
    EXPECT_TRUE(IsWhite(screen, 50, 102));
    EXPECT_EQ(wnd.verticalScrollBar()->value(), 200);
    EXPECT_EQ(wnd.horizontalScrollBar()->value(), 300);

    const QImage copy = wnd.RenderView();
    ASSERT_EQ(copy.size(), client);
    for (const QPoint p : {QPoint(98, 98), QPoint(102, 50), QPoint(50, 102), QPoint(client.width() - 2, 3)})
        EXPECT_EQ(copy.pixelColor(p), screen.pixelColor(p)) << p.x() << "," << p.y();
}

TEST_F(WndDwgPaintTest, ShowingNoDrawingAgainClearsThePicture)
{
    wnd.SetDwg(&dwg);
    wnd.SetDwg(nullptr);
    EXPECT_EQ(wnd.GetDwg(), nullptr);
    const QImage screen = Screen();
    EXPECT_TRUE(IsWhite(screen, 10, 10));
}

TEST_F(WndDwgPaintTest, AScreenshotOfTheWindowIsWrittenAsPng)
{
    wnd.SetDwg(&dwg);
    const QSize client = wnd.viewport()->size();
    wnd.GetVwMgr().ApplyView(client.width(), client.height(), QStringLiteral("1500;100;50"), false);
    wnd.UpdateScroll();
    const QImage shot = wnd.grab().toImage();
    const QString path = QStringLiteral(VRNO_TEST_BINARY_DIR "/drawing-window.png");
    ASSERT_TRUE(shot.save(path));
    QImage back(path);
    ASSERT_EQ(back.size(), shot.size());
    // The scroll bars show beside the picture: the view is zoomed in.
    EXPECT_EQ(wnd.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    const POINT inkCorner = wnd.GetVwMgr().ImgToWnd(400, 300);
    EXPECT_TRUE(IsBlack(back, inkCorner.x - 3, inkCorner.y - 3));
    EXPECT_TRUE(IsWhite(back, inkCorner.x + 3, inkCorner.y + 3));
}

// The magnifier over a drawing window: where it stands as the cursor moves, its zoom, the
// tool's feedback and the crosshair lines in its picture.
#include "drawing/display/DwgVwMap.h"
#include "drawing/imaging/tests/ImgFixtures.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/xhair/WndXHair.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/tests/FreshPrefs.h"
#include "platform/testing/TestEnv.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A black square of image pixels 200 to 209 on a white page of 400 by 400.
bool Square(int x, int y) { return x >= 200 && x < 210 && y >= 200 && y < 210; }

QString SquarePage()
{
    const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/square.tif");
    imgtest::TiffPage page;
    page.width = 400;
    page.height = 400;
    page.photometric = 1;
    page.pixels = imgtest::BilevelRows(400, 400, Square);
    EXPECT_TRUE(imgtest::WriteTiff(path, {page}));
    return path;
}

// A tool standing at an image pixel, drawing a vertical stroke 20 pixels left of it.
class RTestTool : public RXHairTool {
public:
    bool HasXHairFeedback() const override { return feedback; }
    void DrawXHairFeedback(QPainter& dc, const CRDwgVwMap& view, int dim, const RECT& clip) override
    {
        dims.push_back(dim);
        clips.push_back(clip);
        const POINT at = view.ImgToWnd(pos.x, pos.y);
        dc.drawLine(at.x - 20, clip.top, at.x - 20, clip.bottom);
    }
    std::optional<POINT> GetXHairPos() const override { return pos; }

    bool feedback = true;
    POINT pos{205, 205};
    std::vector<int> dims;
    std::vector<RECT> clips;
};

class Magnifier : public FreshPrefsTest {
protected:
    void SetUp() override
    {
        FreshPrefsTest::SetUp();
        dwg.LoadImage(SquarePage(), 0);
        client.resize(400, 300);
        client.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&client));
    }
    void TearDown() override
    {
        xhair.Hide();
        FreshPrefsTest::TearDown();
    }

    // The client area of the magnifier as it shows.
    QImage Shot() const
    {
        const QRect c = xhair.GetClientRect();
        return xhair.GetWindow()->grab().toImage().copy(c);
    }
    // Where the cursor at the client point of the drawing window stands on the screen.
    QPoint Screen(int x, int y) const { return client.mapToGlobal(QPoint(x, y)); }
    QPoint ClientCentreOnScreen() const
    {
        const QRect c = xhair.GetClientRect();
        return xhair.GetWindow()->mapToGlobal(c.topLeft() + QPoint(c.width() >> 1, c.height() >> 1));
    }

    CSorbelDwg dwg;
    QWidget client;
    RTestTool tool;
    CWndXHair xhair;
};

}  // namespace

TEST_F(Magnifier, ItCentresOnTheCursorAndShowsTheImagePixelUnderIt)
{
    ASSERT_TRUE(xhair.Show(client, &dwg, QCursor(Qt::CrossCursor), &tool));
    ASSERT_NE(xhair.GetWindow(), nullptr);
    EXPECT_FALSE(xhair.GetWindow()->isVisible());
    EXPECT_EQ(xhair.GetWindow()->size(), QSize(125, 125));

    xhair.Follow(100, 100, 205, 205);
    ASSERT_TRUE(xhair.GetWindow()->isVisible());
    EXPECT_EQ(ClientCentreOnScreen(), Screen(100, 100));
    const QRect c = xhair.GetClientRect();
    const int cx = c.width() >> 1, cy = c.height() >> 1;
    const QImage shot = Shot();
    // At zoom 100 one image pixel is one screen pixel: the square spans 5 pixels either way.
    EXPECT_EQ(shot.pixelColor(cx, cy), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(cx + 4, cy - 5), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(cx + 5, cy), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(cx - 6, cy), QColor(Qt::white));
    // The cursor's point maps back onto the image pixel it shows.
    const POINT img = xhair.WndToImg(100, 100);
    EXPECT_EQ(img.x, 205);
    EXPECT_EQ(img.y, 205);
    ASSERT_FALSE(tool.dims.empty());
    EXPECT_EQ(tool.dims.back(), 1);
    EXPECT_EQ(tool.clips.back().right, c.width());
}

TEST_F(Magnifier, SmallMovesShiftTheContentAndTheEdgeBandCentresTheWindowAgain)
{
    ASSERT_TRUE(xhair.Show(client, &dwg, QCursor(Qt::CrossCursor), &tool));
    xhair.Follow(100, 100, 205, 205);
    const QPoint placed = xhair.GetWindow()->pos();
    const QRect c = xhair.GetClientRect();
    const int cx = c.width() >> 1;

    // One pixel right, while the tool's image pixel moved by two: the window stays and the
    // content moves so that the pixel keeps under the cursor.
    xhair.Follow(101, 100, 207, 205);
    EXPECT_EQ(xhair.GetWindow()->pos(), placed);
    EXPECT_EQ(xhair.GetMap().GetOrigin().x, 207 - (cx + 1));
    EXPECT_EQ(xhair.WndToImg(101, 100).x, 207);

    // Still inside the band: a cursor 9 pixels from the right edge keeps the window.
    const int lastInside = c.width() - CWndXHair::kEdge - 1 - cx;
    xhair.Follow(100 + lastInside, 100, 205 + lastInside, 205);
    EXPECT_EQ(xhair.GetWindow()->pos(), placed);
    // Within 8 pixels of the edge the window jumps to centre on the cursor.
    xhair.Follow(101 + lastInside, 100, 206 + lastInside, 205);
    EXPECT_NE(xhair.GetWindow()->pos(), placed);
    EXPECT_EQ(ClientCentreOnScreen(), Screen(101 + lastInside, 100));
    EXPECT_EQ(xhair.GetMap().GetOrigin().x, 206 + lastInside - cx);
}

TEST_F(Magnifier, AZoomOfTwoHundredShowsEachImagePixelTwice)
{
    GetAppPrefs()->WriteInt(RPref::XHair_Zoom, 200);
    ASSERT_TRUE(xhair.Show(client, &dwg, QCursor(Qt::CrossCursor), &tool));
    xhair.Follow(100, 100, 200, 200);
    const QRect c = xhair.GetClientRect();
    const int cx = c.width() >> 1, cy = c.height() >> 1;
    const QImage shot = Shot();
    // Image pixels 200 to 209 fill 20 screen pixels from the centre on.
    EXPECT_EQ(shot.pixelColor(cx, cy), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(cx + 18, cy + 18), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(cx + 21, cy), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(cx - 2, cy), QColor(Qt::white));
}

TEST_F(Magnifier, CrosshairLinesShowOnlyWhenTheyAreOnButTheFeedbackAlways)
{
    // Blue lines, 1 pixel wide.
    GetAppPrefs()->WriteInt(RPref::DwgView_XHairWidth, 1);
    ASSERT_TRUE(xhair.Show(client, &dwg, QCursor(Qt::CrossCursor), &tool));
    xhair.Follow(100, 100, 205, 205);
    const QRect c = xhair.GetClientRect();
    const int cx = c.width() >> 1, cy = c.height() >> 1;
    QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(cx - 20, 10), QColor(Qt::black)) << "feedback, inverted white";
    EXPECT_EQ(shot.pixelColor(cx - 40, cy), QColor(Qt::white)) << "no lines";
    xhair.Hide();

    GetAppPrefs()->WriteInt(RPref::DwgView_XHairUse, 1);
    ASSERT_TRUE(xhair.Show(client, &dwg, QCursor(Qt::CrossCursor), &tool));
    xhair.Follow(100, 100, 205, 205);
    shot = Shot();
    EXPECT_EQ(shot.pixelColor(cx - 40, cy), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(cx, 10), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(cx - 20, 10), QColor(Qt::black));

    tool.feedback = false;
    xhair.GetWindow()->update();
    shot = Shot();
    EXPECT_EQ(shot.pixelColor(cx - 20, 10), QColor(Qt::white));
}

TEST_F(Magnifier, HidingTakesTheWindowAway)
{
    ASSERT_TRUE(xhair.Show(client, &dwg, QCursor(Qt::CrossCursor), &tool));
    xhair.Follow(100, 100, 205, 205);
    QPointer<QWidget> window = xhair.GetWindow();
    xhair.Hide();
    EXPECT_FALSE(xhair.IsShown());
    EXPECT_EQ(xhair.GetWindow(), nullptr);
    EXPECT_FALSE(window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // Following while hidden does nothing.
    xhair.Follow(100, 100, 205, 205);
    EXPECT_FALSE(xhair.IsShown());
}

// The view of a drawing with an image: turned coordinates and page sizes, the stored view
// text, zoom limits, rotation about the centre, and painting offscreen (frame rings, doxels,
// highlights) into a QImage.
#include "drawing/display/DwgPainter.h"
#include "drawing/display/DwgVwMap.h"

#include "drawing/imaging/tests/ImgFixtures.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxTko.h"
#include "platform/testing/TestEnv.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A blank bilevel TIFF of that many pages.
QString BlankTiff(const QString& name, int width, int height, int pages)
{
    const QString path = vrnotest::MakeTempFolder() + QLatin1Char('/') + name;
    imgtest::TiffPage page;
    page.width = width;
    page.height = height;
    page.compression = 4;
    std::vector<imgtest::TiffPage> all(size_t(pages), page);
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
    // nothing.
    EXPECT_TRUE(imgtest::WriteTiff(path, all));
    return path;
}

class DwgViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With 2000 × 1600 pixels in a window of 400 × 300 the height decides the full view: 1600
        // / 300 is about 5.333 image pixels per window pixel, against 5 across.
        ASSERT_EQ(dwg.LoadImage(BlankTiff(QStringLiteral("plan.tif"), 2000, 1600, 3), 0), 1);
        ASSERT_TRUE(dwg.GetImg());
        view.SetDwg(&dwg);
        view.Relayout(kCx, kCy);
    }
    // The hooks belong to the whole process and may refer to locals of the test that set them, so
    // they are emptied after each case.
    void TearDown() override { SetDwgPaintHooks({}); }

    static constexpr int kCx = 400;
    static constexpr int kCy = 300;
    CSorbelDwg dwg;
    CRDwgVwMgr view;
};

QColor Pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

}  // namespace

TEST(DwgView, ATurnedPageMapsPointsAndReportsItsSizeInInches)
{
    CSorbelDwg dwg;
    // Bilevel rows are whole 32-pixel words, turned ones too: the page keeps its size.
    ASSERT_EQ(dwg.LoadImage(BlankTiff(QStringLiteral("letter.tif"), 2560, 3328, 1), 0), 1);
    // Height comes first, then width, both in whole inches.
    EXPECT_EQ(dwg.GetPageSizeText(), QLatin1String("11Hx9W"));
    EXPECT_FALSE(dwg.IsLandscapeAt(-1));
    EXPECT_TRUE(dwg.IsLandscapeAt(90));
    dwg.SetImgRotation(90);
    // A quarter turn swaps the sides, so the turned image is as wide as the page was high.
    EXPECT_EQ(dwg.GetImgRect().right, 3328);
    const POINT img = dwg.DwgToImg(10, 20);
    // At 90 degrees a drawing point (x, y) lands at (height − y, x): 3328 − 20 = 3308 across and
    // 10 down.
    EXPECT_EQ(img.x, 3308);
    EXPECT_EQ(img.y, 10);
    const POINT back = dwg.ImgToDwg(img.x, img.y);
    EXPECT_EQ(back.x, 10);
    EXPECT_EQ(back.y, 20);
    RECT r{10, 20, 110, 220};
    dwg.DwgToImgRect(r);
    // The turn makes the old bottom edge the new left one. The result is put back in order, with
    // left below right, instead of keeping the corners as they were turned.
    EXPECT_EQ(r.left, 3328 - 220);
    EXPECT_EQ(r.right, 3328 - 20);
    dwg.ImgToDwgRect(r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 220);
}

TEST_F(DwgViewTest, TheViewTextGivesRatioOriginAndPage)
{
    // The last argument lets the text choose the page. Pages count from 0, so 2 is the last of the
    // three.
    view.ApplyView(kCx, kCy, QStringLiteral("1500;200;300;2"), true);
    EXPECT_DOUBLE_EQ(view.GetRatioX(), 1.5);
    EXPECT_DOUBLE_EQ(view.GetRatioY(), 1.5);
    EXPECT_EQ(view.GetOrigin().x, 200);
    EXPECT_EQ(view.GetOrigin().y, 300);
    EXPECT_EQ(dwg.GetImgPage(), 2);
    EXPECT_FALSE(view.IsFullView());
    EXPECT_EQ(view.FormatView(true), QLatin1String("1500;200;300;2"));
    EXPECT_EQ(view.FormatView(false), QLatin1String("1500;200;300"));

    // A missing part of the origin counts as 0 instead of keeping the old 300, while the page
    // stays as it was.
    view.ApplyView(kCx, kCy, QStringLiteral("1500;200"), false);
    EXPECT_EQ(view.GetOrigin().x, 200);
    EXPECT_EQ(view.GetOrigin().y, 0);
    EXPECT_EQ(dwg.GetImgPage(), 2);

    // A text without a usable ratio shows the whole page.
    for (const char* text : {"0;50;60", "", "abc"}) {
        view.ApplyView(kCx, kCy, QLatin1String(text), false);
        EXPECT_TRUE(view.IsFullView()) << text;
        // In "0;50;60" the origin is readable, but without a ratio it is dropped too.
        EXPECT_EQ(view.GetOrigin().x, 0) << text;
        // The ratio must stay above zero, whatever the text, for window and image coordinates to
        // convert both ways.
        EXPECT_GT(view.GetRatioX(), 0) << text;
    }
}

TEST_F(DwgViewTest, AnEdgeLessThanAWindowPixelAwayIsInView)
{
    // Whole but for four image pixels, less than one window pixel at this ratio.
    view.ApplyView(kCx, kCy, QStringLiteral("5320;0;0"), false);
    ASSERT_FALSE(view.IsFullView());
    // 300 window rows × 5.32 = 1596 of the 1600 image rows. The four left over make 4 / 5.32,
    // about 0.75 of a window pixel, too little to scroll to.
    ASSERT_EQ(view.GetViewImgRect().bottom, 1596);
    EXPECT_TRUE(view.IsAtTop());
    EXPECT_TRUE(view.IsAtBottom());
    // Now the four rows are hidden above the view and the bottom edge is met exactly, which tests
    // the same tolerance at the top.
    view.ApplyView(kCx, kCy, QStringLiteral("5320;0;4"), false);
    EXPECT_TRUE(view.IsAtTop());
    EXPECT_TRUE(view.IsAtBottom());

    // Zoomed in, the edges are a real scroll away.
    view.ApplyView(kCx, kCy, QStringLiteral("2000;0;0"), false);
    EXPECT_TRUE(view.IsAtTop());
    EXPECT_FALSE(view.IsAtBottom());
    // At ratio 2 two image rows are one whole window pixel, the smallest distance that counts as
    // away from the edge.
    view.ApplyView(kCx, kCy, QStringLiteral("2000;0;2"), false);
    EXPECT_FALSE(view.IsAtTop());
    // The view is 300 × 2 = 600 rows high, so from 1000 it ends exactly at 1600. From 998, below,
    // it stops one window pixel short.
    view.ApplyView(kCx, kCy, QStringLiteral("2000;0;1000"), false);
    EXPECT_TRUE(view.IsAtBottom());
    view.ApplyView(kCx, kCy, QStringLiteral("2000;0;998"), false);
    EXPECT_FALSE(view.IsAtBottom());
}

TEST_F(DwgViewTest, ZoomInStopsBeyondFourTimesAndZoomOutInFullView)
{
    EXPECT_TRUE(view.IsFullView());
    EXPECT_FALSE(view.ZoomOut(kCx, kCy));
    int steps = 0;
    // The count ends the loop if ZoomIn never refuses; the check after it then fails instead of
    // the test hanging.
    while (view.ZoomIn(kCx, kCy) && steps < 100)
        ++steps;
    EXPECT_LT(steps, 100);
    // A ratio of 0.25 is four window pixels per image pixel. ZoomIn refuses once the ratio is
    // already below that, so the last permitted step passes it. By steps of 1.5 from 5.333, the
    // seventh gives 0.312 and the eighth 0.208.
    EXPECT_LT(view.GetRatioX(), 0.25);
    // The step before was still allowed.
    EXPECT_GE(view.GetRatioX() * 1.5, 0.25);
    EXPECT_FALSE(view.ZoomIn(kCx, kCy));
    EXPECT_TRUE(view.ZoomOut(kCx, kCy));
    while (view.ZoomOut(kCx, kCy))
        ;
    EXPECT_TRUE(view.IsFullView());
}

TEST_F(DwgViewTest, AZoomStepKeepsTheImagePixelUnderThePoint)
{
    view.ApplyView(kCx, kCy, QStringLiteral("2000;400;400"), false);
    const POINT at{100, 80};
    // At ratio 2 from origin 400, 400 the window point (100, 80) shows image pixel (600, 560).
    const POINT before = view.WndToImg(at.x, at.y);
    ASSERT_TRUE(view.ZoomIn(kCx, kCy, &at));
    const POINT after = view.WndToImg(at.x, at.y);
    // The origin is held in whole image pixels, so the pixel under the point can shift slightly
    // through rounding.
    EXPECT_NEAR(after.x, before.x, 2);
    EXPECT_NEAR(after.y, before.y, 2);
}

TEST_F(DwgViewTest, AQuarterTurnKeepsTheCentreWithinOnePixel)
{
    view.ApplyView(kCx, kCy, QStringLiteral("1000;600;500"), false);
    // Kept in drawing coordinates, which do not turn with the page: window centre (200, 150) at
    // origin (600, 500) is (800, 650) for all four angles. It lies far enough from the edges for
    // the window to fit round it after any of the turns.
    const POINT centre = view.WndToDwg(kCx / 2, kCy / 2);
    for (int angle : {90, 180, 270, 0}) {
        // The angle is absolute, and each turn starts from the view the last one left. The point
        // is not taken anew, so rounding errors that added up over the four turns would show.
        view.Rotate(angle, kCx, kCy);
        EXPECT_EQ(dwg.GetImgRotation(), angle);
        const POINT shown = view.DwgToWnd(centre.x, centre.y);
        EXPECT_NEAR(shown.x, kCx / 2, 1) << angle;
        EXPECT_NEAR(shown.y, kCy / 2, 1) << angle;
    }
}

TEST_F(DwgViewTest, PaintingShowsFrameRingsDoxelsAndHighlightsAtTheirPixels)
{
    CRScaleDet entry;
    entry.Desc = QStringLiteral("Detail");
    entry.ID = QStringLiteral("1");
    entry.Rect = {100, 100, 300, 200};
    entry.Scale.Unset = 0;
    QString error;
    ASSERT_TRUE(dwg.AddDetScale(entry, &error, true, false));

    auto tko = std::make_unique<CSbvDoxTko>();
    tko->AddPt(20, 220, false);
    tko->AddPt(60, 260, false);
    dwg.AddDox(std::move(tko));
    std::vector<RECT> painted;
    RDwgPaintHooks hooks;
    // Stands in for the real doxel painting: it notes which doxels are asked for and fills their
    // bounds in red, so that both the choice and the place can be checked.
    hooks.drawDox = [&painted](const CSbvDox& dox, QPainter& dc, const CRDwgVwMap& map, int, const RECT&) {
        RECT r = dox.GetVals().Bounds;
        map.DwgToWndRect(r);
        painted.push_back(r);
        dc.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), Qt::red);
        return RECT{};
    };
    SetDwgPaintHooks(hooks);

    RDwgHiliteArray hilites;
    auto item = std::make_unique<RDwgHilite>();
    item->Rect = {320, 20, 380, 80};
    item->Color = RGB(0, 160, 0);
    hilites.push_back(std::move(item));
    int owner = 0;
    dwg.SetHighlights(&owner, hilites);

    // At ratio 1 from the origin, window, image and drawing coordinates are the same, so the
    // pixels below can be read straight off the rectangles above.
    view.ApplyView(kCx, kCy, QStringLiteral("1000;0;0"), false);
    QImage image(kCx, kCy, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The painter lives in its own block, so that painting has ended before the pixels are
        // read.
        QPainter dc(&image);
        CRDwgPainter(dwg).DrawImgGdip(dc, view, {0, 0, kCx, kCy});
    }

    // The three rings lie outside the rectangle 100 to 300 by 100 to 200. From left to right, or
    // top to bottom, each side goes light, blue, dark: 97, 98, 99 on the left and 300, 301, 302 on
    // the right. The outermost ring is therefore light at the left and top but dark at the right
    // and bottom.
    const QColor light(224, 224, 255), blue(0, 0, 255), dark(0, 0, 102);
    const struct {
        int x, y;
        QColor colour;
        const char* what;
    } cases[] = {
        {97, 150, light, "outer ring, left"},   {98, 150, blue, "middle ring, left"},
        {99, 150, dark, "inner ring, left"},    {200, 97, light, "outer ring, top"},
        {302, 150, dark, "outer ring, right"},  {301, 150, blue, "middle ring, right"},
        {300, 150, light, "inner ring, right"}, {200, 202, dark, "outer ring, bottom"},
        {150, 150, Qt::white, "page inside"},   {40, 240, Qt::red, "doxel"},
        {10, 10, Qt::white, "blank page"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pixel(image, c.x, c.y), c.colour) << c.what;
    // The highlight's outline is its own colour; its inside is a blend over the white page.
    EXPECT_EQ(Pixel(image, 320, 50), QColor(0, 160, 0));
    const QColor inside = Pixel(image, 350, 50);
    // The highlight has no red and the page has full red, so a value strictly between the two
    // proves a blend.
    EXPECT_LT(inside.red(), 255);
    EXPECT_GT(inside.red(), 0);
    ASSERT_EQ(painted.size(), 1u);

    // Only the doxels the damaged rectangle meets paint again.
    painted.clear();
    {
        QPainter dc(&image);
        CRDwgPainter(dwg).DrawImgGdip(dc, view, {300, 0, 400, 100});
    }
    EXPECT_TRUE(painted.empty());
}

TEST_F(DwgViewTest, PrintingDoxelsOnlyGivesAWhitePageWithoutFrames)
{
    CRScaleDet entry;
    entry.Desc = QStringLiteral("Detail");
    entry.ID = QStringLiteral("1");
    entry.Rect = {100, 100, 300, 200};
    QString error;
    ASSERT_TRUE(dwg.AddDetScale(entry, &error, true, false));
    view.ApplyView(kCx, kCy, QStringLiteral("1000;0;0"), false);
    QImage image(kCx, kCy, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter dc(&image);
        CRDwgPainter(dwg).DrawOnDC(dc, view, {0, 0, kCx, kCy}, true);
    }
    // This pixel is on the left side's middle ring. White, over the black the image was filled
    // with, shows that the page was painted and the frame left out.
    EXPECT_EQ(Pixel(image, 98, 150), QColor(Qt::white));
    {
        QPainter dc(&image);
        // The same pixel with the flag off turns blue, so the white before was due to the flag and
        // not to a missing frame.
        CRDwgPainter(dwg).DrawOnDC(dc, view, {0, 0, kCx, kCy}, false);
    }
    EXPECT_EQ(Pixel(image, 98, 150), QColor(0, 0, 255));
}

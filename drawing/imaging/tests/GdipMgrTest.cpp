// The overlay renderer: opacity levels from the settings, colours, sprites at their places and
// sizes, recolouring, point markers and polylines, painted offscreen.
#include "drawing/imaging/GdipMgr.h"
#include "foundation/SbvPrefs.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The bounds of the pixels that differ from the fill colour.
QRect PaintedBounds(const QImage& image, QRgb fill)
{
    // Uniting a null rectangle with a pixel gives just that pixel, and an untouched image gives
    // QRect() back. Right and bottom edges are inclusive, as always with QRect.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != fill)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

QImage Canvas(int w = 200, int h = 200)
{
    QImage image(w, h, QImage::Format_RGB32);
    // This has to be the same colour as kFill; otherwise PaintedBounds would take the whole
    // background for painting.
    image.fill(qRgb(10, 200, 10));
    return image;
}

const QRgb kFill = qRgb(10, 200, 10);

TEST(GdipOpacity, LevelsComeFromTheSettingOrTheDefaults)
{
    CSbvPrefs* prefs = GetAppPrefs();
    ASSERT_NE(prefs, nullptr);
    const QString key = "TransparencyPcnt";
    // The levels are read when a manager is constructed, so the setting has to be written first.
    // An empty one leaves every level at its default.
    prefs->WriteStr(key, "");
    CRGdipMgr defaults;
    EXPECT_DOUBLE_EQ(defaults.GetLevel(0), 1.0);
    EXPECT_DOUBLE_EQ(defaults.GetLevel(1), 0.5);
    EXPECT_DOUBLE_EQ(defaults.GetLevel(2), 0.8);
    EXPECT_DOUBLE_EQ(defaults.GetLevel(3), 0.8);
    EXPECT_DOUBLE_EQ(defaults.GetLevel(4), 0.75);

    // The list gives levels 1 to 4 in per cent. Level 0 is not in it and stays opaque.
    prefs->WriteStr(key, "40;100;70;20");
    CRGdipMgr mgr;
    EXPECT_DOUBLE_EQ(mgr.GetLevel(1), 0.4);
    EXPECT_DOUBLE_EQ(mgr.GetLevel(2), 1.0);
    EXPECT_DOUBLE_EQ(mgr.GetLevel(3), 0.7);
    EXPECT_DOUBLE_EQ(mgr.GetLevel(4), 0.2);
    // 0.4 x 255 = 102.
    EXPECT_EQ(mgr.GetAlpha(1), 102);
    // A negative argument is not a level but an alpha with its sign turned: -200 means 200, and
    // -51 means 51 / 255 = 0.2.
    EXPECT_EQ(mgr.GetAlpha(-200), 200);
    EXPECT_EQ(mgr.GetAlpha(0), 255);
    EXPECT_DOUBLE_EQ(mgr.GetOpacity(-51), 0.2);
    // The colour argument has red in its lowest byte, so 0x336699 is red 0x99, green 0x66, blue
    // 0x33 and comes out as 996633. Level 1 puts 102, or 0x66, in front.
    EXPECT_EQ(mgr.MakeArgb(0x00336699, 0), 0xFF996633u);
    EXPECT_EQ(mgr.MakeArgb(0x00336699, 1), 0x66996633u);

    // A short list keeps the defaults of the levels it leaves out.
    prefs->WriteStr(key, "30");
    // An existing manager sees a changed setting only after this call. Level 2 goes back to its
    // default of 0.8 and does not hold on to the 1.0 of the earlier list.
    mgr.ReloadOpacity();
    EXPECT_DOUBLE_EQ(mgr.GetLevel(1), 0.3);
    EXPECT_DOUBLE_EQ(mgr.GetLevel(2), 0.8);

    mgr.SetLevel(3, 0.456);
    mgr.WriteOpacitySettings();
    QString written;
    ASSERT_TRUE(prefs->ReadStr(key, written));
    // Levels are written as whole per cents, so 0.456 becomes 46. Defaults are written out as
    // well: the 80 and the 75 were not in the short list.
    EXPECT_EQ(written, "30;80;46;75");
    // The preferences outlive this test, so the setting is emptied for whatever constructs a
    // manager next.
    prefs->WriteStr(key, "");
}

TEST(GdipSprites, CellsLieWhereTheTableSays)
{
    CRGdipMgr mgr;
    // Right and bottom edges are exclusive, so neighbours may share a number: cell 12 ends at x =
    // 180, where cell 35 begins. Cells 0 and 11 fit a row of 16-pixel squares, 11 x 16 = 176.
    EXPECT_EQ(mgr.GetCell(0), (RECT{0, 0, 16, 16}));
    EXPECT_EQ(mgr.GetCell(11), (RECT{176, 0, 192, 16}));
    EXPECT_EQ(mgr.GetCell(12), (RECT{0, 20, 180, 40}));
    EXPECT_EQ(mgr.GetCell(17), (RECT{80, 40, 100, 60}));
    EXPECT_EQ(mgr.GetCell(21), (RECT{160, 40, 179, 59}));
    EXPECT_EQ(mgr.GetCell(23), (RECT{200, 40, 218, 58}));
    EXPECT_EQ(mgr.GetCell(24), (RECT{0, 60, 40, 100}));
    EXPECT_EQ(mgr.GetCell(28), (RECT{112, 60, 135, 83}));
    EXPECT_EQ(mgr.GetCell(32), (RECT{112, 84, 135, 107}));
    EXPECT_EQ(mgr.GetCell(33), (RECT{136, 84, 168, 101}));
    EXPECT_EQ(mgr.GetCell(34), (RECT{136, 60, 168, 77}));
    EXPECT_EQ(mgr.GetCell(35), (RECT{180, 20, 200, 40}));
    EXPECT_EQ(mgr.GetCell(39), (RECT{60, 110, 80, 130}));
    // The sheet has to reach at least as far as the cells listed above, the lowest of which ends
    // at y = 130.
    EXPECT_GE(mgr.GetSheet().width(), 220);
    EXPECT_GE(mgr.GetSheet().height(), 130);
}

TEST(GdipSprites, CentredSpriteCoversItsCellAroundThePoint)
{
    CRGdipMgr mgr;
    QImage image = Canvas();
    {
        // The painter lives in an inner block so that it has finished before the image is read,
        // here and in the tests below.
        QPainter p(&image);
        CRGdipGraphics g(p);
        mgr.DrawSpriteCentred(g, CRGdipMgr::CellHyperlink, 100, 100);
        EXPECT_EQ(g.GetLastStatus(), 0);
    }
    // The cell is 40 pixels square, so it runs from 100 - 20 = 80 to 119, both ends counted. The
    // sprite paints right up to its edges.
    EXPECT_EQ(PaintedBounds(image, kFill), QRect(QPoint(80, 80), QPoint(119, 119)));
}

TEST(GdipSprites, ColourKeyStaysTransparentAndFadingBlends)
{
    CRGdipMgr mgr;
    QImage image = Canvas();
    {
        QPainter p(&image);
        CRGdipGraphics g(p);
        mgr.DrawSprite(g, CRGdipMgr::CellPoint, 0, 0);
        // -128 is a direct alpha, about half, so the sprite's yellow and the green background mix
        // nearly evenly: red comes to about 132 and green to about 227.
        mgr.DrawSpriteFaded(g, CRGdipMgr::CellPoint, 50, 0, -128);
    }
    EXPECT_EQ(image.pixel(0, 0), kFill);        // the cell's corner is the key
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 0));
    const QRgb faded = image.pixel(60, 10);
    EXPECT_NEAR(qRed(faded), (255 + 10) / 2, 3);
    EXPECT_NEAR(qGreen(faded), (255 + 200) / 2, 3);
}

TEST(GdipSprites, RecolouredSpriteMapsWhiteAndBlack)
{
    CRGdipMgr mgr;
    QImage image = Canvas();
    {
        QPainter p(&image);
        CRGdipGraphics g(p);
        // The destination has the cell's own size, so nothing is scaled and the positions checked
        // below are positions within the sprite.
        mgr.DrawSpriteRecoloured(g, CRGdipMgr::CellHyperlink, RGB(0, 0, 255), RGB(255, 0, 0), {0, 0, 40, 40}, 0);
    }
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 255));   // white background as colour 1
    EXPECT_EQ(image.pixel(6, 20), qRgb(255, 0, 0));  // black ring as colour 2
}

TEST(GdipSprites, PointMarkersAreSquaresOfTwiceTheHalfSize)
{
    CRGdipMgr mgr;
    mgr.SetLevel(4, 1.0);
    // The two sizes give pictures of 12 x 0.7 = 8.4 and 30 x 0.7 = 21 pixels. The margin of 1.5
    // allows for smoothed edges.
    for (int half : {6, 15}) {
        QImage image = Canvas();
        {
            QPainter p(&image);
            CRGdipGraphics g(p);
            const POINT points[] = {{50, 50}};
            // Null in place of the two flag arrays means that no point is flagged.
            mgr.DrawPointMarkers(g, points, half, nullptr, nullptr);
        }
        // The marker's picture spans 14 of its cell's 20 pixels, and is scaled with the cell.
        const QRect painted = PaintedBounds(image, kFill);
        EXPECT_NEAR(painted.width(), 2 * half * 14 / 20.0, 1.5) << half;
        EXPECT_NEAR(painted.height(), 2 * half * 14 / 20.0, 1.5) << half;
        EXPECT_TRUE(QRect(50 - half, 50 - half, 2 * half, 2 * half).contains(painted)) << half;
    }
}

TEST(GdipSprites, SelectionColoursRepaintTheYellowOfThePointCell)
{
    CRGdipMgr mgr;
    // Exact colours are compared below, so level 4 is made opaque to keep the green background
    // from mixing in.
    mgr.SetLevel(4, 1.0);
    mgr.SetSelColors(RGB(0, 0, 255), RGB(255, 0, 0));
    QImage image = Canvas();
    {
        QPainter p(&image);
        CRGdipGraphics g(p);
        const POINT points[] = {{10, 10}, {40, 10}, {70, 10}};
        // The flags run parallel to the points. The first point has none and stays yellow, the
        // second is selected and takes the first selection colour, and the third is both selected
        // and not counted and takes the second.
        const bool notCounted[] = {false, false, true};
        const bool selected[] = {false, true, true};
        mgr.DrawPointMarkers(g, points, 10, notCounted, selected);
    }
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(40, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(70, 10), qRgb(255, 0, 0));
}

TEST(GdipShapes, MixedPolylineOfTwoPointsDrawsOneSegmentEvenClosed)
{
    QImage image = Canvas();
    {
        QPainter p(&image);
        CRGdipGraphics g(p);
        const POINT points[] = {{20, 100}, {180, 100}};
        // Two points make one segment and so need one bulge. Treating the closed line as two
        // segments would read past the end of this array.
        const double bulges[] = {0};
        DrawMixedPolyline(g, points, true, QPen(Qt::black, 1), bulges);
    }
    EXPECT_EQ(PaintedBounds(image, kFill), QRect(QPoint(20, 100), QPoint(180, 100)));

    QImage closed = Canvas();
    {
        QPainter p(&closed);
        CRGdipGraphics g(p);
        // The diagonal from (180, 20) to (20, 180) passes through (100, 100). The left side at x =
        // 20 is drawn only because the line is closed.
        const POINT triangle[] = {{20, 20}, {180, 20}, {20, 180}};
        DrawLines(g, triangle, true, QPen(Qt::black, 1));
    }
    EXPECT_NE(closed.pixel(100, 100), kFill);   // the closing segment from (20,180) to (20,20)... and the diagonal
    EXPECT_NE(closed.pixel(20, 100), kFill);
}

TEST(GdipShapes, ArcPolylineBulgesToOneSide)
{
    QImage image = Canvas();
    {
        QPainter p(&image);
        CRGdipGraphics g(p);
        const POINT points[] = {{50, 100}, {150, 100}};
        // A sweep of 180 degrees over a chord of 100 gives a radius of 50. The pen, 2 wide, adds
        // about a pixel on each side, hence 102 by 52.
        DrawArcPolyline(g, points, false, QPen(Qt::black, 2), 180);
    }
    const QRect painted = PaintedBounds(image, kFill);
    // A half circle over the chord: 100 wide, 50 high, all on one side of the chord's line.
    EXPECT_NEAR(painted.width(), 102, 3);
    EXPECT_NEAR(painted.height(), 52, 3);
    // Either side of the chord is accepted, but the arc must not cross it by more than the pen's
    // width.
    EXPECT_TRUE(painted.top() >= 98 || painted.bottom() <= 102);
}

TEST(GdipShapes, BrushesPensAndHatchCarryTheAlpha)
{
    CRGdipMgr mgr;
    EXPECT_EQ(mgr.CreateGdipSolidBrush(RGB(1, 2, 3), -10).color().rgba(), qRgba(1, 2, 3, 10));
    const QPen pen = mgr.CreateGdipPen(RGB(9, 8, 7), 0, 2.5);
    EXPECT_EQ(pen.color().rgba(), qRgba(9, 8, 7, 255));
    EXPECT_DOUBLE_EQ(pen.widthF(), 2.5);
    EXPECT_EQ(mgr.CreateGdipHatchBrush(RGB(0, 0, 0), 0, 4).style(), Qt::CrossPattern);
    const QBrush& hatch = mgr.GetHatchTextureBrush();
    const QImage texture = hatch.textureImage();
    ASSERT_FALSE(texture.isNull());
    // Row 7 carries half-transparent red, while the pixel at (1, 1) is fully transparent and lets
    // the drawing beneath show through.
    EXPECT_EQ(texture.pixel(0, 7), 0x80FF0000u);
    EXPECT_EQ(texture.pixel(1, 1), 0x00FFFFFFu);
    // Equal addresses show that the brush is held by the manager and not built anew for each call.
    EXPECT_EQ(&mgr.GetHatchTextureBrush(), &hatch);
}

TEST(GdipText, MeasuresRoundUpAndAnInactivePainterKeepsAStatus)
{
    QImage image = Canvas();
    QPainter p(&image);
    CRGdipGraphics g(p);
    EXPECT_GT(g.LineHeight(), 8);
    const QFont font = CreateGdipFontByName("Arial", 12, 1, 3);
    EXPECT_TRUE(font.bold());
    const SIZE size = MeasureGdipText(g, font, "Length 12'-6\"");
    // Glyph sizes depend on the fonts installed, so only generous lower limits are checked.
    EXPECT_GT(size.cx, 40);
    EXPECT_GT(size.cy, 10);
    DrawGdipText(g, "W", font, 0xFF000000u, 10, 10);
    // g still refers to the ended painter. The next call must paint nothing and leave a status
    // behind for the caller to ask for.
    p.end();
    EXPECT_NE(PaintedBounds(image, kFill), QRect());
    DrawGdipText(g, "W", font, 0xFF000000u, 10, 10);
    EXPECT_EQ(g.GetLastStatus(), kGdipWrongState);
    // A negative extent moves the origin: 10 - 4 = 6 and 10 - 6 = 4, and the sizes turn positive.
    EXPECT_EQ(NormalizeGdipRect(QRectF(10, 10, -4, -6)), QRectF(6, 4, 4, 6));
    EXPECT_EQ(RectToGdipF(RECT{1, 2, 11, 22}), QRectF(1, 2, 10, 20));
}

}  // namespace

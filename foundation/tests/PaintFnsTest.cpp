// Painting and colour helpers, and the screen helpers on the offscreen screen.
#include "foundation/PaintFns.h"
#include "foundation/ScreenFns.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the painting and colour helpers on small images in memory and checks chosen pixels or exact
// numbers against values worked out by hand. Canvas supplies the white ground and IsWhite tells
// whether a spot was left alone, which is how cutting and centring are proved. Painters are ended
// or go out of scope before the pixels are read. The screen test takes its expected values from
// the primary screen, so it is not tied to one resolution.
QImage Canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool IsWhite(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::white); }

}  // namespace

TEST(PaintFns, LightenColorTowardsWhite)
{
    // A level of 255 keeps the colour, 0 gives white, and levels outside that range are held to
    // its ends. At 128, red 100 becomes 255 - 155 * 128 / 255, about 177.
    struct Case { COLORREF in; int level; COLORREF out; };
    const Case cases[] = {
        {RGB(100, 0, 200), 255, RGB(100, 0, 200)},
        {RGB(100, 0, 200), 0, RGB(255, 255, 255)},
        {RGB(100, 0, 200), 128, RGB(177, 127, 227)},
        {RGB(100, 0, 200), 300, RGB(100, 0, 200)},
        {RGB(100, 0, 200), -5, RGB(255, 255, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LightenColor(c.in, c.level), c.out) << c.level;
}

TEST(PaintFns, DitherRowDiffusesTheError)
{
    std::vector<int> row{0, 255, 128, 127};
    std::vector<int> next(4, 0);
    DitherRow(row, next);
    EXPECT_EQ(row, (std::vector<int>{0, 255, 255, 0}));
    // 128 turns white, leaving an error of -127. Shares of 3, 5 and 1 sixteenths, rounded down,
    // put -24, -40 and -8 into the next row, and 7 sixteenths pull the last pixel from 127 to
    // about 72. That one turns black and adds 13 and 22 below, giving -27 and 14.
    EXPECT_EQ(next, (std::vector<int>{0, -24, -27, 14}));

    std::vector<int> alone{100, 100, 100};
    // An empty next row is allowed; the error then travels only to the right. 100 turns black and
    // lifts its neighbour to about 143, which turns white and lowers the third to about 51, hence
    // black.
    DitherRow(alone, {});
    EXPECT_EQ(alone, (std::vector<int>{0, 255, 0}));
}

TEST(PaintFns, ReplaceBitmapColorKeepsAlpha)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 128));
    image.setPixel(1, 0, qRgba(0, 0, 255, 255));
    // The match looks at the colour alone: the pixel with alpha 128 is found by a colour that has
    // no alpha, and keeps its 128.
    ReplaceBitmapColor(image, RGB(255, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(image.pixel(0, 0), qRgba(0, 255, 0, 128));
    EXPECT_EQ(image.pixel(1, 0), qRgba(0, 0, 255, 255));

    QImage indexed(1, 1, QImage::Format_Mono);
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    indexed.setPixel(0, 0, 1);
    ReplaceBitmapColor(indexed, RGB(255, 255, 255), RGB(1, 2, 3));
    // A mono pixel is an index into the colour table, which pixel() resolves to a colour. The mask
    // leaves alpha out of the comparison.
    EXPECT_EQ(indexed.pixel(0, 0) & RGB_MASK, qRgb(1, 2, 3) & RGB_MASK);
}

TEST(PaintFns, GradientFrameBorderAndFill)
{
    struct Case { int flags; QColor border, top, bottom; };
    const Case cases[] = {
        {4, QColor(208, 84, 6), QColor(255, 182, 114), QColor(208, 84, 6)},
        {1, QColor(158, 182, 206), QColor(241, 193, 95), QColor(249, 217, 159)},
        {0, QColor(158, 182, 206), QColor(211, 221, 228), QColor(249, 252, 253)},
    };
    for (const Case& c : cases) {
        QImage image = Canvas(20, 40);
        QPainter painter(&image);
        DrawGradientFrame(painter, {0, 0, 20, 40}, c.flags);
        painter.end();
        EXPECT_EQ(image.pixelColor(0, 0), c.border) << c.flags;
        // The rectangle's right and bottom are exclusive, so the border's last pixel is at (19,
        // 39).
        EXPECT_EQ(image.pixelColor(19, 39), c.border) << c.flags;
        // The rows read lie just inside the border, where the gradient may already be a step away
        // from its end colour.
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4
                   && std::abs(a.blue() - b.blue()) <= 4;
        };
        EXPECT_TRUE(near(image.pixelColor(10, 1), c.top)) << c.flags;
        EXPECT_TRUE(near(image.pixelColor(10, 38), c.bottom)) << c.flags;
    }
}

TEST(PaintFns, BitmapsAndImagesAreCentredAndCut)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage image = Canvas(20, 20);
    {
        QPainter painter(&image);
        // Four pixels centred in ten start at (10 - 4) / 2 = 3 and cover 3 to 6.
        DrawBitmapCentered(painter, red, {0, 0, 10, 10});
        // Larger than its rectangle: cut to it.
        QImage big(40, 40, QImage::Format_RGB32);
        big.fill(Qt::blue);
        DrawBitmapCentered(painter, big, {12, 12, 16, 16});
    }
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(6, 6), QColor(Qt::red));
    EXPECT_TRUE(IsWhite(image, 2, 2));
    EXPECT_TRUE(IsWhite(image, 7, 7));
    EXPECT_EQ(image.pixelColor(12, 12), QColor(Qt::blue));
    EXPECT_TRUE(IsWhite(image, 11, 11));
    EXPECT_TRUE(IsWhite(image, 16, 16));

    QImage part = Canvas(10, 10);
    {
        QPainter painter(&part);
        QImage two(4, 2, QImage::Format_RGB32);
        two.fill(Qt::red);
        for (int y = 0; y < 2; ++y)
            for (int x = 2; x < 4; ++x)
                two.setPixelColor(x, y, Qt::green);
        // Picks the green right half. Centring goes by the part's size, so its two columns start
        // at x = 4; the whole image would have started at 3.
        const RECT right{2, 0, 4, 2};
        DrawBitmapCentered(painter, two, {0, 0, 10, 10}, &right);
    }
    EXPECT_EQ(part.pixelColor(4, 4), QColor(Qt::green));
    EXPECT_TRUE(IsWhite(part, 3, 4));
}

TEST(PaintFns, ImageListImagesPlainAndTinted)
{
    QPixmap mark(4, 4);
    mark.fill(Qt::transparent);
    {
        QPainter p(&mark);
        p.fillRect(1, 1, 2, 2, Qt::black);
    }
    const QList<QPixmap> list{mark};
    QImage image = Canvas(24, 12);
    {
        QPainter painter(&image);
        // The 4x4 mark lands at 4 within 12 pixels, so its opaque middle covers 5 and 6 and its
        // clear edge leaves (4, 4) white. The tinted copy lies 12 further right.
        ImageListDrawCentered(painter, list, 0, {0, 0, 12, 12});
        ImageListDrawTinted(painter, list, 0, {12, 0, 24, 12}, RGB(0, 128, 255));
        // The list holds one image; an index past its end must draw nothing.
        ImageListDrawCentered(painter, list, 5, {0, 0, 12, 12});
    }
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::black));
    EXPECT_TRUE(IsWhite(image, 4, 4));
    EXPECT_EQ(image.pixelColor(17, 5), QColor(0, 128, 255));
    EXPECT_TRUE(IsWhite(image, 16, 4));
}

TEST(PaintFns, FillAroundAndRubberBand)
{
    QImage image = Canvas(10, 10);
    {
        QPainter painter(&image);
        // Only the ring between the two rectangles is painted. The inner one spans pixels 2 to 7,
        // so column 8 is black again.
        FillAroundRect(painter, {0, 0, 10, 10}, {2, 2, 8, 8}, QBrush(Qt::black));
    }
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(9, 9), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(1, 5), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(8, 5), QColor(Qt::black));
    EXPECT_TRUE(IsWhite(image, 2, 2));
    EXPECT_TRUE(IsWhite(image, 7, 7));

    QImage band(20, 20, QImage::Format_RGB32);
    band.fill(Qt::gray);
    {
        QPainter painter(&band);
        DrawXorRect(painter, {2, 2, 17, 17});
    }
    int changed = 0;
    for (int x = 2; x <= 17; ++x)
        changed += band.pixelColor(x, 2) != QColor(Qt::gray);
    // Columns 2 to 17 are 16 pixels and all of them change, so the outline includes the right edge
    // 17, unlike the fills above.
    EXPECT_EQ(changed, 16);
    EXPECT_EQ(band.pixelColor(9, 9), QColor(Qt::gray));
}

TEST(PaintFns, MultilineTextExtent)
{
    const QFont font(QStringLiteral("Liberation Sans"), 12);
    // Expected sizes come from these same metrics, so the test holds even where another font is
    // substituted.
    const QFontMetrics fm(font);
    const SIZE one = TextExtentMultiline(fm, QStringLiteral("abcd"));
    EXPECT_EQ(one.cx, fm.horizontalAdvance(QStringLiteral("abcd")));
    EXPECT_EQ(one.cy, fm.height());
    // The widest line is the middle one, so neither the first nor the last can stand in for it.
    // Each CR LF pair is a single break and adds no width.
    const SIZE two = TextExtentMultiline(fm, QStringLiteral("ab\r\nabcdef\r\nx"));
    EXPECT_EQ(two.cx, fm.horizontalAdvance(QStringLiteral("abcdef")));
    EXPECT_EQ(two.cy, 3 * fm.height());
}

TEST(ScreenFns, InchesAndWorkAreasOfTheScreen)
{
    int dx = 0;
    int dy = 0;
    GetScreenDpi(&dx, &dy);
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(dx, qRound(screen->logicalDotsPerInchX()));
    EXPECT_EQ(dy, qRound(screen->logicalDotsPerInchY()));
    const SIZE px = InchesToScreenPx(3.0, 1.5);
    // Adding 0.5 before the cast cuts the fraction rounds to the nearest pixel: 1.5 inches at 101
    // dpi is 151.5 and gives 152.
    EXPECT_EQ(px.cx, LONG(3.0 * dx + 0.5));
    EXPECT_EQ(px.cy, LONG(1.5 * dy + 0.5));

    const QRect avail = screen->availableGeometry();
    // A point far off the screen still gets the nearest work area.
    const RECT work = GetWorkAreaNear(avail.right() + 5000, avail.bottom() + 5000);
    EXPECT_EQ(work.left, avail.left());
    // QRect's right() is the last pixel inside, one less than the exclusive RECT edge, hence left
    // plus width.
    EXPECT_EQ(work.right, avail.left() + avail.width());

    // The 100x40 box would stick out 90 pixels on the right and start below the bottom; both
    // coordinates are moved in place until it just fits.
    POINT at{work.right - 10, work.bottom + 50};
    KeepRectOnScreen(at, 100, 40);
    EXPECT_EQ(at.x, work.right - 100);
    EXPECT_EQ(at.y, work.bottom - 40);
    // Wholly off to the left: it is shifted, not cut, so the width stays 100, and the top, already
    // in range, does not move.
    RECT r{-500, work.top + 10, -400, work.top + 30};
    KeepRectOnScreenRect(r);
    EXPECT_EQ(r.left, work.left);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.top, work.top + 10);
}

// Image lists cut from a strip with a transparent mask colour.
#include "foundation/ImageList.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Cuts strips built in memory with ImageListAddImage and checks the number, size and pixels of the
// pixmaps it leaves in the list. Strip fills all with the mask colour and marks pixel (1, 1) of
// each cell, red being 40 times the cell number. One pixel thus tells which cell it came from, and
// its neighbour whether the mask went transparent.
QImage Strip(int cells, int size)
{
    QImage strip(cells * size, size, QImage::Format_RGB32);
    strip.fill(qRgb(255, 0, 255));
    for (int c = 0; c < cells; ++c)
        strip.setPixel(c * size + 1, 1, qRgb(c * 40, 10, 20));
    return strip;
}

TEST(ImageListTest, StripIsCutIntoCellsWithTheMaskTransparent)
{
    // The 2x2 pixmap must be gone afterwards: five images, not six, show that adding replaces the
    // list's content.
    RImageList list{QPixmap(2, 2)};
    ASSERT_TRUE(ImageListAddImage(&list, Strip(5, 20), RGB(255, 0, 255), 20));
    ASSERT_EQ(list.size(), 5);
    for (int c = 0; c < 5; ++c) {
        const QImage cell = list[c].toImage();
        EXPECT_EQ(cell.size(), QSize(20, 20));
        EXPECT_EQ(qAlpha(cell.pixel(0, 0)), 0);
        EXPECT_EQ(cell.pixel(1, 1), qRgb(c * 40, 10, 20));
    }
}

TEST(ImageListTest, AStripWithItsOwnAlphaIsMaskedByItsColours)
{
    QImage strip(40, 20, QImage::Format_ARGB32);
    strip.fill(qRgba(255, 0, 255, 128));
    strip.setPixel(1, 1, qRgba(10, 200, 30, 128));
    RImageList list;
    ASSERT_TRUE(ImageListAddImage(&list, strip, RGB(255, 0, 255), 20));
    ASSERT_EQ(list.size(), 2);
    const QImage cell = list[0].toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(cell.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(cell.pixel(1, 1)), 128);
    // Premultiplied storage may round: 200 at alpha 128 is kept as 100 and comes back as 199.
    EXPECT_NEAR(qGreen(cell.pixel(1, 1)), 200, 2);
}

TEST(ImageListTest, WidthZeroMeansSquareCellsAndRemaindersAreDropped)
{
    RImageList list;
    // Copying past the right edge gives 55 pixels: three cells of 16 and 7 left over.
    QImage strip = Strip(3, 16).copy(0, 0, 3 * 16 + 7, 16);
    ASSERT_TRUE(ImageListAddImage(&list, strip, RGB(255, 0, 255), 0));
    EXPECT_EQ(list.size(), 3);
    ASSERT_TRUE(ImageListAddImage(&list, Strip(4, 16), RGB(255, 0, 255), 32));
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].width(), 32);
}

TEST(ImageListTest, MissingBitmapsFail)
{
    RImageList list;
    EXPECT_FALSE(ImageListAddBitmap(&list, "Veltrano", 99999, RGB(255, 0, 255), 20));
    EXPECT_FALSE(ImageListAddImage(&list, QImage(), RGB(255, 0, 255), 20));
    EXPECT_TRUE(list.isEmpty());
}

}  // namespace

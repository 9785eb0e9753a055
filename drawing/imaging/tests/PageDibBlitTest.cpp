// The unscaled copy of a page bitmap to a painter.
#include "drawing/imaging/DwgImgPaint.h"

#include "model/drawing/PageDib.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(PageDib, BlitCopiesTheLowerLeftPartAtTheTopLeftCorner)
{
    // An 8 × 8 bitmap, white except its bottom row: the blit of a 4 × 2 rectangle shows the
    // bitmap's two lowest rows, the black one last.
    CRPageDib dib = NewPageDib(8, 8, 1);
    for (int y = 0; y < 7; ++y)
        dib.TopRow(y)[0] = 0xFF;
    QImage target(20, 20, QImage::Format_RGB32);
    target.fill(Qt::red);
    {
        QPainter dc(&target);
        ASSERT_TRUE(BlitDib(dc, dib, {10, 5, 14, 7}));
    }
    EXPECT_EQ(target.pixel(10, 5), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(13, 6), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(14, 6), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(10, 7), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(9, 5), qRgb(255, 0, 0));
}

TEST(PageDib, ABlitOntoAPictureShowsWhatTheIndexedRowsShow)
{
    // One-bit and four-bit pages of odd widths with a pattern in every byte: the blit onto a
    // raster picture (through the colour table, 32 bits a pixel) paints what the rows of the
    // indexed picture paint.
    for (const int bits : {1, 4}) {
        for (const int width : {37, 64, 101}) {
            CRPageDib dib = NewPageDib(width, 9, bits);
            for (int y = 0; y < dib.Height(); ++y) {
                for (int i = 0; i < dib.Stride(); ++i)
                    dib.TopRow(y)[i] = BYTE(37 * y + 11 * i + 5);
            }
            const RECT dest{3, 2, 3 + width, 2 + 9};
            QImage blit(width + 6, 14, QImage::Format_RGB32);
            blit.fill(Qt::red);
            QImage rows = blit;
            {
                QPainter dc(&blit);
                ASSERT_TRUE(BlitDib(dc, dib, dest));
            }
            {
                QPainter dc(&rows);
                dc.drawImage(QPoint(dest.left, dest.top), DibRowsToImage(dib, dib.Height() - 9, dib.Height()),
                             QRect(0, 0, width, 9));
            }
            EXPECT_EQ(blit, rows) << bits << " bits, " << width << " wide";
        }
    }
}

}  // namespace

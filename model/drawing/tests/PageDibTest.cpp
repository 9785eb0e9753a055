// Page bitmap sizing rules, colour tables, limits and the rows as an image.
#include "model/drawing/PageDib.h"

#include <gtest/gtest.h>

namespace {

// Checks how page bitmaps are sized, laid out in memory and refused, and how their rows turn into
// an image. The parameterised cases compare a new bitmap's header, row length and block size with
// expected numbers; the later tests cover colour tables, limits, bit reversal and pixel colours.
struct DibCase {
    int width, height, bits;
    // Rows pad to 4 bytes, widened is the pixel count a padded row holds, and heights round up to
    // a multiple of 8. At 1 bit, 1001 pixels need 128 bytes, which hold 1024 pixels.
    int stride, widened, rounded, colors;
};

class NewPageDibRules : public ::testing::TestWithParam<DibCase> {};

TEST_P(NewPageDibRules, WidensRowsRoundsHeightAndSizesTheTable)
{
    const DibCase c = GetParam();
    const CRPageDib dib = NewPageDib(c.width, c.height, c.bits);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib.Stride(), c.stride);
    EXPECT_EQ(DibStride(c.width, c.bits), c.stride);
    EXPECT_EQ(dib.Width(), c.widened);
    EXPECT_EQ(dib.Height(), c.rounded);
    EXPECT_EQ(dib.ColorCount(), c.colors);
    const BITMAPINFOHEADER* h = dib.Header();
    EXPECT_EQ(h->biSize, 40u);
    EXPECT_EQ(h->biPlanes, 1);
    EXPECT_EQ(h->biSizeImage, DWORD(c.stride * c.rounded));
    EXPECT_EQ(h->biXPelsPerMeter, 0);
    // Header, 4 bytes per colour, then the rows: the first case gives 40 + 8 + 128 * 1008 =
    // 129072.
    EXPECT_EQ(dib.BlockSize(), size_t(40 + 4 * c.colors + c.stride * c.rounded));
    for (qint64 i = 0; i < dib.ImageBytes(); ++i)
        ASSERT_EQ(dib.Bits()[i], 0) << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, NewPageDibRules,
                         ::testing::Values(DibCase{1001, 1001, 1, 128, 1024, 1008, 2},
                                           DibCase{1001, 1001, 24, 3004, 1001, 1008, 0},
                                           DibCase{1700, 2201, 1, 216, 1728, 2208, 2},
                                           DibCase{5, 3, 4, 4, 8, 8, 16}, DibCase{5, 8, 8, 8, 8, 8, 256},
                                           DibCase{3, 1, 32, 12, 3, 8, 0}, DibCase{1, 1, 16, 4, 2, 8, 65536}));

TEST(PageDib, ColourTablesFollowTheDepth)
{
    const CRPageDib mono = NewPageDib(8, 8, 1);
    EXPECT_EQ(mono.Colors()[0].rgbRed, 0);
    EXPECT_EQ(mono.Colors()[1].rgbRed, 255);
    EXPECT_EQ(mono.Colors()[1].rgbBlue, 255);
    const CRPageDib grey = NewPageDib(8, 8, 4);
    // Steps of 17 spread 16 greys evenly, ending at 15 * 17 = 255.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(grey.Colors()[i].rgbGreen, 17 * i);
    const CRPageDib eight = NewPageDib(8, 8, 8);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(eight.Colors()[i].rgbRed, 0);
}

TEST(PageDib, RefusesBadDepthsSizesAndHugeBlocks)
{
    EXPECT_FALSE(NewPageDib(0, 10, 1));
    EXPECT_FALSE(NewPageDib(10, -1, 1));
    EXPECT_FALSE(NewPageDib(10, 10, 2));
    EXPECT_FALSE(NewPageDib(10, 10, 12));
    // A row here takes only about 250,000 bytes, so this size is refused for its width and not for
    // its memory.
    EXPECT_FALSE(PageDibFits(2000000, 10, 1));
    EXPECT_FALSE(PageDibFits(100000, 100000, 1));   // 1.25 GB
    EXPECT_TRUE(PageDibFits(43200, 57600, 1));      // 36 × 48 inches at 1200 dots per inch
    EXPECT_TRUE(PageDibFits(10800, 14400, 24));     // at 300 in colour
    // These sides at 4 bytes a pixel come to nearly 2^64 bytes, which overflows a signed 64-bit
    // product.
    EXPECT_FALSE(PageDibFits(0x7FFFFFFF, 0x7FFFFFFF, 32));
}

TEST(PageDib, BitReversalTable)
{
    const BYTE* rev = GetBitReverseTable();
    EXPECT_EQ(rev[0x01], 0x80);
    EXPECT_EQ(rev[0xF0], 0x0F);
    EXPECT_EQ(rev[0xA5], 0xA5);
    EXPECT_EQ(rev[0x12], 0x48);
    // Reversing twice must give the byte back, which covers the entries not spelled out above.
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(rev[rev[b]], b);
}

TEST(PageDib, RowsToImageKeepsColoursOfEveryDepth)
{
    CRPageDib grey = NewPageDib(4, 1, 4);
    // The high half of a byte is the left pixel, so 0x0F gives index 0 and then 15. Index 8 below
    // becomes grey 8 * 17 = 136.
    grey.TopRow(0)[0] = 0x0F;   // black, white
    grey.TopRow(0)[1] = 0x80;   // index 8
    const QImage g = DibRowsToImage(grey, 0, 1);
    EXPECT_EQ(g.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(g.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(g.pixel(2, 0), qRgb(136, 136, 136));
    CRPageDib colour = NewPageDib(2, 1, 24);
    colour.TopRow(0)[0] = 10;  // blue
    colour.TopRow(0)[1] = 20;
    colour.TopRow(0)[2] = 30;  // red
    EXPECT_EQ(DibRowsToImage(colour, 0, 1).pixel(0, 0), qRgb(30, 20, 10));
    CRPageDib wide = NewPageDib(1, 1, 32);
    wide.TopRow(0)[2] = 200;
    EXPECT_EQ(DibRowsToImage(wide, 0, 1).pixel(0, 0), qRgb(200, 0, 0));
}

}  // namespace

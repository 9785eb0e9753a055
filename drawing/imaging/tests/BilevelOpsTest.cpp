// Reduction with the thin-line rule, grey reduction, the quarter copy, threshold conversion,
// quarter turns of every depth, shears and white counts, on small generated pages.
#include "drawing/imaging/BilevelOps.h"
#include "drawing/imaging/SorbelImgBmp.h"
#include "drawing/imaging/tests/ImgFixtures.h"

#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using imgtest::BilevelFromText;
using imgtest::IsWhite;
using imgtest::TextOf;

namespace {

// One source row of 20 pixels with `white` white ones, reduced into one destination pixel.
CRPageDib RowWithWhite(int white)
{
    // The white pixels are put at the left end. Their place does not matter to the tests, which
    // reduce the whole row to one block, so just the count decides.
    std::string row(20, '#');
    for (int i = 0; i < white; ++i)
        row[size_t(i)] = '.';
    return BilevelFromText({row.c_str()});
}

// white is a count out of 20 pixels, so each one is worth 5 percent when it is compared with
// level.
struct LevelCase {
    int level;
    int white;
    bool showsWhite;
};

class ThinLineRule : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ThinLineRule, BlockIsWhiteOnlyAboveTheLevel)
{
    const LevelCase c = GetParam();
    const CRPageDib src = RowWithWhite(c.white);
    CRPageDib dest = NewPageDib(1, 1, 1);
    // The source rectangle counts rows from the top and stops at column 20, which keeps the
    // padding of the bitmap out of the count.
    ReduceBilevel(src, {0, 0, 20, 1}, dest, 1, 1, c.level);
    // Destination rows are filled from the bottom, where Bits() starts, so the single pixel is the
    // top bit of the first byte. A set bit is white.
    EXPECT_EQ((dest.Bits()[0] & 0x80) != 0, c.showsWhite) << c.white << " of 20 at level " << c.level;
}

// The share must be above the level, not equal to it: 16 of 20 is exactly 80 percent and stays
// black, 17 is 85 and turns white. At level 100 a fully white block still counts as white, and at
// level 0 one white pixel is enough.
INSTANTIATE_TEST_SUITE_P(Levels, ThinLineRule,
                         ::testing::Values(LevelCase{80, 17, true}, LevelCase{50, 17, true},
                                           LevelCase{80, 15, false}, LevelCase{50, 15, true},
                                           LevelCase{100, 20, true}, LevelCase{100, 19, false},
                                           LevelCase{80, 16, false}, LevelCase{80, 0, false},
                                           LevelCase{0, 1, true}));

struct GreyCase {
    int white;
    int index;
};

class GreyReduction : public ::testing::TestWithParam<GreyCase> {};

// With integer division, 10 white of 20 give (160 - 1) / 20 = 7, 15 give 239 / 20 = 11 and 20 give
// 319 / 20 = 15. With no white the -1 / 20 is cut to 0, so the index does not go negative.
TEST_P(GreyReduction, IndexIsSixteenWhiteLessOneOverPixels)
{
    const GreyCase c = GetParam();
    const CRPageDib src = RowWithWhite(c.white);
    CRPageDib dest = NewPageDib(1, 1, 4);
    ReduceBilevel(src, {0, 0, 20, 1}, dest, 1, 1, 80);
    // A 4-bit bitmap keeps its leftmost pixel in the high half of the byte.
    EXPECT_EQ(dest.Bits()[0] >> 4, c.index);
}

INSTANTIATE_TEST_SUITE_P(Blocks, GreyReduction,
                         ::testing::Values(GreyCase{10, 7}, GreyCase{20, 15}, GreyCase{1, 0}, GreyCase{0, 0},
                                           GreyCase{15, 11}));

TEST(ReduceBilevel, EnlargesAndKeepsRowsCountedFromTheBottom)
{
    const CRPageDib src = BilevelFromText({"#.", ".."});
    CRPageDib dest = NewPageDib(4, 4, 1);
    ReduceBilevel(src, {0, 0, 2, 2}, dest, 4, 4, 80);
    // Destination rows are filled from its bottom row; its top rows come from the source's top.
    const std::vector<std::string> expected = {"##..", "##..", "....", "...."};
    std::vector<std::string> got;
    // Read from row 3 down to row 0, so that the text lines run from the top of the picture as the
    // expected ones do.
    for (int j = 3; j >= 0; --j) {
        std::string line;
        for (int x = 0; x < 4; ++x)
            line += (dest.Bits()[j * dest.Stride()] & (0x80 >> x)) ? '.' : '#';
        got.push_back(line);
    }
    EXPECT_EQ(got, expected);
}

TEST(ReduceBilevel, ThinLineSurvivesAStrongReduction)
{
    // A one-pixel black line in a 64-pixel wide block: 98 % white, yet level 100 keeps it black.
    std::string row(64, '.');
    // The black pixel leaves 63 white of 64. At level 100 the test is 6300 > 6400, which fails,
    // and the block is not fully white either, so it stays black.
    row[30] = '#';
    const CRPageDib src = BilevelFromText({row.c_str()});
    CRPageDib dest = NewPageDib(1, 1, 1);
    ReduceBilevel(src, {0, 0, 64, 1}, dest, 1, 1, 100);
    EXPECT_EQ(dest.Bits()[0] & 0x80, 0);
    // The same destination is used again, so this call has to turn a black pixel white: 6300 > 50
    // × 64 = 3200.
    ReduceBilevel(src, {0, 0, 64, 1}, dest, 1, 1, 50);
    EXPECT_NE(dest.Bits()[0] & 0x80, 0);
}

// The thin-line rule worked out pixel by pixel, for any block layout.
CRPageDib ReduceByHand(const CRPageDib& src, const RECT& rect, int w, int h, int level)
{
    CRPageDib dest = NewPageDib(w, h, 1);
    const int W = rect.Width();
    const int R = rect.Height();
    for (int j = 0; j < h; ++j) {
        // The rectangle counts from the top but bitmap rows from the bottom, hence the height less
        // rect.bottom. For a 64-row page and the rectangle 8 to 40 reduced to 8 rows, block 0
        // covers bitmap rows 24 to 27.
        const int r0 = src.Height() - rect.bottom + j * R / h;
        // A block keeps at least one row even when the picture is enlarged: going from 10 rows to
        // 30, j = 1 gives 10 / 30 = 0 and 20 / 30 = 0, an empty range without the max.
        const int r1 = std::max(r0 + 1, src.Height() - rect.bottom + (j + 1) * R / h);
        for (int i = 0; i < w; ++i) {
            // The end of one block is the start of the next, so a reduction skips no column. From
            // 256 columns to 5 the edges are 0, 51, 102, 153, 204 and 256, and the last block is
            // one wider than the others.
            const int c0 = rect.left + i * W / w;
            const int c1 = std::max(c0 + 1, rect.left + (i + 1) * W / w);
            int white = 0;
            for (int r = r0; r < r1; ++r) {
                for (int c = c0; c < c1; ++c)
                    white += (src.Bits()[r * src.Stride() + (c >> 3)] >> (7 - (c & 7))) & 1;
            }
            const int pixels = (c1 - c0) * (r1 - r0);
            // The comparison with pixels is needed for level 100, where a fully white block could
            // not exceed the level. White bits are only added here, so the result relies on a new
            // bitmap starting out black.
            if (white > 0 && (white == pixels || 100 * white > level * pixels))
                dest.Bits()[j * dest.Stride() + (i >> 3)] |= BYTE(0x80 >> (i & 7));
        }
    }
    return dest;
}

TEST(ReduceBilevel, EveryBlockLayoutCountsLikeThePixelByPixelRule)
{
    // The fixed seed gives the same page on each run, so a failure can be repeated.
    QRandomGenerator rng(5);
    CRPageDib src = NewPageDib(256, 64, 1);
    // Two random bytes joined by OR set about three bits in four, which puts the blocks near the
    // level of 80 where a miscount would show.
    for (qint64 i = 0; i < src.ImageBytes(); ++i)
        src.Bits()[i] = BYTE(rng.bounded(256) | rng.bounded(256));  // mostly white
    struct Layout {
        RECT rect;
        int w, h;
    };
    // Quarter blocks on byte boundaries, odd widths, wide blocks, enlargement.
    for (const Layout l : {Layout{{0, 0, 256, 64}, 64, 16}, Layout{{8, 8, 136, 40}, 32, 8},
                           Layout{{3, 1, 250, 63}, 19, 7}, Layout{{0, 0, 256, 64}, 5, 3},
                           Layout{{10, 10, 20, 20}, 30, 30}}) {
        CRPageDib fast = NewPageDib(l.w, l.h, 1);
        ReduceBilevel(src, l.rect, fast, l.w, l.h, 80);
        const CRPageDib slow = ReduceByHand(src, l.rect, l.w, l.h, 80);
        // The whole bitmaps are compared, padding included, so a write outside the w × h area
        // would fail as well.
        ASSERT_EQ(std::memcmp(fast.Bits(), slow.Bits(), size_t(fast.ImageBytes())), 0)
            << l.w << " x " << l.h << " from " << l.rect.left << "," << l.rect.top;
    }
}

TEST(QuarterCopy, EveryBlockFollowsThePixelByPixelRule)
{
    // Densities from nearly black to nearly white, so blocks fall on both sides of 13 of 16;
    // 96 pixels leave one 32-bit word after the 64-bit steps.
    QRandomGenerator rng(11);
    for (const int width : {96, 256, 1024}) {
        CRPageDib src = NewPageDib(width, 40, 1);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < width; ++x) {
                const int percent = (x * 7 + y * 3) % 101;
                // The draw is 0 to 99, so 0 percent leaves a pixel black for certain and 100 makes
                // it white for certain.
                if (int(rng.bounded(100)) < percent)
                    src.TopRow(y)[x >> 3] |= BYTE(0x80 >> (x & 7));
            }
        }
        const CRPageDib quarter = NewQuarterDib(src);
        // Level 80 is the rule the quarter copy follows: of 16 pixels, 13 are 81.25 percent and
        // turn white, 12 are 75 and stay black.
        const CRPageDib slow = ReduceByHand(src, {0, 0, width, 40}, width / 4, 10, 80);
        // The rows are compared below by whole strides, which makes sense only when both bitmaps
        // have the same one.
        ASSERT_EQ(quarter.Stride(), slow.Stride());
        ASSERT_EQ(quarter.Height(), 16);  // 10 rows, rounded up; the six above stay black
        for (int j = 0; j < quarter.Height(); ++j) {
            const BYTE* got = quarter.Bits() + qint64(j) * quarter.Stride();
            if (j >= 10) {
                EXPECT_TRUE(std::all_of(got, got + quarter.Stride(), [](BYTE b) { return b == 0; })) << j;
                continue;
            }
            EXPECT_EQ(std::memcmp(got, slow.Bits() + qint64(j) * slow.Stride(), size_t(slow.Stride())), 0)
                << "row " << j << " of " << width;
        }

        // Block rows reduced one at a time, as a reader does, give the same copy.
        CRPageDib byRows = NewPageDib(width / 4, 10, 1);
        // j counts from the bottom, so going from 9 to 0 takes the block rows in the order in
        // which a page is read from its top.
        for (int j = 9; j >= 0; --j)
            ReduceQuarterRows(src, j, 1, byRows);
        EXPECT_EQ(std::memcmp(byRows.Bits(), quarter.Bits(), size_t(byRows.ImageBytes())), 0) << width;
    }
}

TEST(CountBits, MatchesAPixelCountAtAnyBitRange)
{
    QRandomGenerator rng(7);
    std::vector<BYTE> row(40);
    for (BYTE& b : row)
        b = BYTE(rng.bounded(256));
    // Steps of 7 and 13 share no factor with 8, so the ends of the ranges fall on different bits
    // of a byte. The first range of each pass is empty and must count 0; the largest end, 300,
    // stays inside the 320 bits of the row.
    for (int first = 0; first < 200; first += 7) {
        for (int last = first; last <= 300; last += 13) {
            qint64 expected = 0;
            for (int x = first; x < last; ++x)
                expected += (row[size_t(x >> 3)] >> (7 - (x & 7))) & 1;
            ASSERT_EQ(CountBitsInRow(row.data(), first, last), expected) << first << ".." << last;
        }
    }
}

TEST(QuarterCopy, UsedFromAFourfoldReductionAndNeverInGreyMode)
{
    CSorbelImgBmp page(NewPageDib(4000, 16, 1));
    page.SetSrcRect({0, 0, 4000, 16});
    // 4000 columns shown on 1000 and 16 rows on 4 are a reduction of exactly four, the smallest
    // that uses the copy.
    ASSERT_TRUE(page.MakeBitmap(1000, 4));
    EXPECT_TRUE(page.HasQuarterCopy());

    CSorbelImgBmp narrow(NewPageDib(4000, 16, 1));
    // One source column less makes the reduction 3.999, just short of four.
    narrow.SetSrcRect({0, 0, 3999, 16});
    ASSERT_TRUE(narrow.MakeBitmap(1000, 4));
    EXPECT_FALSE(narrow.HasQuarterCopy());

    CSorbelImgBmp grey(NewPageDib(4000, 16, 1));
    // Mode 2 gives a 4-bit grey picture, so the copy must not be made although the reduction is
    // fourfold.
    grey.SetEnhance(2, 80);
    grey.SetSrcRect({0, 0, 4000, 16});
    const CRPageDib shown = grey.MakeBitmap(1000, 4);
    EXPECT_EQ(shown.BitCount(), 4);
    EXPECT_FALSE(grey.HasQuarterCopy());
}

TEST(QuarterCopy, GivesThePictureOfADirectReduction)
{
    // White page of 256 × 1000 with a black band in rows 400 … 439: shown at 32 × 125 from the
    // quarter copy, the band lands where a direct reduction puts it.
    CRPageDib dib = NewPageDib(256, 1000, 1);
    std::memset(dib.Bits(), 0xFF, size_t(dib.ImageBytes()));
    for (int y = 400; y < 440; ++y)
        std::memset(dib.TopRow(y), 0, size_t(dib.Stride()));
    // The direct reduction has to come before the page is built, because dib is moved into the
    // page. Eight source rows make one shown row, so the band covers shown rows 50 to 54 from the
    // top.
    CRPageDib direct = NewPageDib(32, 125, 1);
    ReduceBilevel(dib, {0, 0, 256, 1000}, direct, 32, 125, 80);

    CSorbelImgBmp page(std::move(dib));
    page.ResetSrcRect();
    const CRPageDib shown = page.MakeBitmap(32, 125);
    ASSERT_TRUE(page.HasQuarterCopy());
    // The band runs across the full width, so the first pixel of a row stands for the whole row.
    for (int j = 0; j < 125; ++j)
        EXPECT_EQ(shown.Bits()[j * shown.Stride()] & 0x80, direct.Bits()[j * direct.Stride()] & 0x80) << j;
}

TEST(DisplayCache, KeptForTheSameRectanglesAndDroppedByEnhancement)
{
    CSorbelImgBmp page(BilevelFromText({"#.#.#.#.", "........"}));
    page.ResetSrcRect();
    QImage target(16, 16, QImage::Format_RGB32);
    QPainter dc(&target);
    ASSERT_TRUE(page.Draw(dc, {0, 0, 8, 8}, 0));
    EXPECT_TRUE(page.HasDisplayCache());
    // Setting the enhancement drops the cached picture. A level of 0 is not kept as given: it
    // reads back as 50.
    page.SetEnhance(0, 0);
    EXPECT_FALSE(page.HasDisplayCache());
    EXPECT_EQ(page.GetEnhanceMode(), 0);
    EXPECT_EQ(page.GetEnhanceLevel(), 50);
}

TEST(Threshold, EightBitPageUsesTheColourTableSum)
{
    CRPageDib dib = NewPageDib(4, 1, 8);
    dib.SetGreyPalette(true);
    // A grey value v sums to 3 × v over the three channels and the limit is 3 × 136 = 408. So 136
    // is still black, while 137, with a sum of 411, is white.
    const BYTE values[4] = {136, 137, 0, 255};
    std::memcpy(dib.TopRow(0), values, 4);
    CSorbelImgBmp page(std::move(dib));
    const CRPageDib bw = page.MakeThresholdBitmap(136, nullptr);
    ASSERT_TRUE(bw);
    EXPECT_EQ(TextOf(bw, 4, 1), std::vector<std::string>{"#.#."});
}

TEST(Threshold, TwentyFourBitPagesAndOddFourBitAreas)
{
    // Pixels are stored as blue, green, red, so the bytes 0, 0, 255 are red.
    CRPageDib colour = NewPageDib(3, 1, 24);
    const BYTE px[9] = {255, 255, 255, 0, 0, 255, 200, 200, 10};  // white, red, bluish grey
    std::memcpy(colour.TopRow(0), px, 9);
    CSorbelImgBmp page(std::move(colour));
    // The limit is again 408, which the grey passes narrowly with 200 + 200 + 10 = 410.
    const CRPageDib bw = page.MakeThresholdBitmap(136, nullptr);
    ASSERT_TRUE(bw);
    // Red sums to 255, the grey to 410: all three channels count, not the blue one alone.
    EXPECT_EQ(TextOf(bw, 3, 1), std::vector<std::string>{".#."});

    // With the high half of a byte first, the four pixels are 0, 15, 15 and 0.
    CRPageDib four = NewPageDib(4, 1, 4);
    four.TopRow(0)[0] = 0x0F;
    four.TopRow(0)[1] = 0xF0;
    CSorbelImgBmp grey(std::move(four));
    const RECT odd{1, 0, 3, 1};
    const CRPageDib part = grey.MakeThresholdBitmap(100, &odd);
    ASSERT_TRUE(part);
    // The left edge moves to pixel 0, so the area is 3 pixels wide; its one row is the
    // result's bottom row.
    EXPECT_EQ(part.Width(), 32);
    // The result is padded to eight rows, and back() picks the lowest of them, where the single
    // row of the area lies.
    EXPECT_EQ(TextOf(part, 3, 8).back(), "#..");

    // A page that is already bilevel gives an empty bitmap.
    CSorbelImgBmp bilevel(NewPageDib(8, 8, 1));
    EXPECT_FALSE(bilevel.MakeThresholdBitmap(128, nullptr));
}

// A pixel reader of any depth, for the turn checks.
quint32 PixelAt(const CRPageDib& dib, int x, int y)
{
    const BYTE* row = dib.TopRow(y);
    switch (dib.BitCount()) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default: {
        quint32 v = 0;
        // Copying bytes avoids a misaligned read at 24 bits. Since v starts at 0, the byte that a
        // 24-bit pixel lacks stays 0 and two pixels compare by colour alone.
        std::memcpy(&v, row + x * (dib.BitCount() / 8), size_t(dib.BitCount() / 8));
        return v;
    }
    }
}

CRPageDib RandomPage(int w, int h, int bits, quint32 seed)
{
    CRPageDib dib = NewPageDib(w, h, bits);
    QRandomGenerator rng(seed);
    // The padding is filled with random bits too, so the turns are checked over the whole bitmap
    // and not just the asked-for size.
    for (qint64 i = 0; i < dib.ImageBytes(); ++i)
        dib.Bits()[i] = BYTE(rng.bounded(256));
    return dib;
}

class QuarterTurns : public ::testing::TestWithParam<int> {};

TEST_P(QuarterTurns, EveryPixelGoesWhereTheTurnSays)
{
    const int bits = GetParam();
    // The odd size is chosen with unequal sides, so that mixing up width and height shows; the
    // depth also serves as the seed.
    const CRPageDib src = RandomPage(41, 27, bits, quint32(bits));
    for (int step : {90, 180, 270}) {
        const CRPageDib dst = TurnPageDib(src, step);
        ASSERT_TRUE(dst);
        const int W = dst.Width();
        const int H = dst.Height();
        for (int y = 0; y < src.Height(); ++y) {
            for (int x = 0; x < src.Width(); ++x) {
                int nx = x;
                int ny = y;
                // W and H belong to the turned bitmap. The top left pixel goes to the top right at
                // 90, to the bottom right at 180 and to the bottom left at 270, so 90 is a
                // clockwise quarter turn.
                if (step == 90) {
                    nx = W - 1 - y;
                    ny = x;
                } else if (step == 180) {
                    nx = W - 1 - x;
                    ny = H - 1 - y;
                } else {
                    nx = y;
                    ny = H - 1 - x;
                }
                ASSERT_EQ(PixelAt(dst, nx, ny), PixelAt(src, x, y))
                    << bits << " bits, step " << step << " at " << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, QuarterTurns, ::testing::Values(1, 4, 8, 24, 32));

TEST(QuarterTurns, TurningToNinetyAndBackRestoresThePage)
{
    CRPageDib src = RandomPage(100, 60, 1, 3);
    CRPageDib copy = NewPageDib(100, 60, 1);
    // The pixels are copied before src is moved into the page, to have something to compare with
    // after the two turns.
    std::memcpy(copy.Bits(), src.Bits(), size_t(src.ImageBytes()));
    CSorbelImgBmp page(std::move(src));
    ASSERT_TRUE(page.SetRotation(90));
    EXPECT_EQ(page.GetRotation(), 90);
    // A page made for 100 × 60 is rounded up to 128 × 64, and the quarter turn swaps the two.
    EXPECT_EQ(page.GetWidth(), 64);
    EXPECT_EQ(page.GetHeight(), 128);
    ASSERT_TRUE(page.SetRotation(0));
    EXPECT_EQ(page.GetRotation(), 0);
    const CRPageDib& back = page.GetPageDib();
    for (int y = 0; y < copy.Height(); ++y) {
        for (int x = 0; x < copy.Width(); ++x)
            ASSERT_EQ(PixelAt(back, x, y), PixelAt(copy, x, y)) << x << "," << y;
    }
}

TEST(QuarterTurns, StepsWithoutARoutineChangeNothing)
{
    CSorbelImgBmp page(NewPageDib(64, 16, 1));
    // 450 is not reduced to 90: the call reports success but leaves both the rotation and the size
    // as they were.
    ASSERT_TRUE(page.SetRotation(450));
    EXPECT_EQ(page.GetRotation(), 0);
    EXPECT_EQ(page.GetWidth(), 64);
    EXPECT_EQ(page.GetHeight(), 16);
}

TEST(Shear, RefusesZeroAndDeepPagesAndSizesTheResult)
{
    EXPECT_FALSE(ShearBilevel(NewPageDib(1024, 512, 1), 0));
    EXPECT_FALSE(ShearBilevel(NewPageDib(1024, 512, 8), 3));
    const CRPageDib sheared = ShearBilevel(NewPageDib(1024, 512, 1), 3);
    ASSERT_TRUE(sheared);
    // Widths are rounded up to a multiple of 32 and heights to a multiple of 8, so 1025 becomes
    // 1056 and 515 becomes 520.
    EXPECT_EQ(sheared.Width(), 1056);   // made for 1025 × 515
    EXPECT_EQ(sheared.Height(), 520);
}

// Pixel by rows counted from the bottom, as the shear counts them.
bool BlackFromBottom(const CRPageDib& dib, int x, int row)
{
    // A set bit is white, so a cleared one means black.
    return (dib.Bits()[qint64(row) * dib.Stride() + (x >> 3)] & (0x80 >> (x & 7))) == 0;
}

TEST(Shear, MovesBlocksByBandAndStrip)
{
    // 32 × 16: one row strip (n = 1), two column bands split at 16. A clockwise shear lifts
    // the left band by one row; a counter-clockwise one lifts the right band.
    CRPageDib dib = NewPageDib(32, 16, 1);
    // The page is made white first, so the two pixels blackened below are the only black ones that
    // can move.
    std::memset(dib.Bits(), 0xFF, size_t(dib.ImageBytes()));
    auto blacken = [&](int x, int row) { dib.Bits()[qint64(row) * dib.Stride() + (x >> 3)] &= BYTE(~(0x80 >> (x & 7))); };
    blacken(2, 10);
    blacken(20, 10);
    const CRPageDib cw = ShearBilevel(dib, 1);
    ASSERT_TRUE(cw);
    EXPECT_TRUE(BlackFromBottom(cw, 2, 11));
    EXPECT_TRUE(BlackFromBottom(cw, 20, 10));
    // The block is moved and not merely copied, so the old place must be white again.
    EXPECT_FALSE(BlackFromBottom(cw, 2, 10));
    const CRPageDib ccw = ShearBilevel(dib, -1);
    ASSERT_TRUE(ccw);
    EXPECT_TRUE(BlackFromBottom(ccw, 2, 10));
    EXPECT_TRUE(BlackFromBottom(ccw, 20, 11));
    // Everything the page does not cover is white.
    EXPECT_FALSE(BlackFromBottom(cw, 31, 16));
}

TEST(CopyBits, CopiesAtAnyBitPosition)
{
    QRandomGenerator rng(11);
    std::vector<BYTE> src(16);
    for (BYTE& b : src)
        b = BYTE(rng.bounded(256));
    // The start positions fall on different bits of a byte in source and target, so the copy has
    // to shift. The largest end is 19 + 50 at most, well inside the 128 bits.
    for (int sx = 0; sx < 20; sx += 3) {
        for (int dx = 0; dx < 20; dx += 5) {
            // The target starts with a pattern of mixed ones and zeros, so a bit changed outside
            // the 50 copied ones shows whichever way it flips.
            std::vector<BYTE> dst(16, 0xA5);
            const std::vector<BYTE> before = dst;
            CopyBits(src.data(), sx, dst.data(), dx, 50);
            for (int i = 0; i < 128; ++i) {
                const int got = (dst[size_t(i >> 3)] >> (7 - (i & 7))) & 1;
                int want = (before[size_t(i >> 3)] >> (7 - (i & 7))) & 1;
                if (i >= dx && i < dx + 50) {
                    const int s = sx + i - dx;
                    want = (src[size_t(s >> 3)] >> (7 - (s & 7))) & 1;
                }
                ASSERT_EQ(got, want) << sx << " " << dx << " " << i;
            }
        }
    }
}

TEST(CountWhite, CountsPixelsAndWhiteOfEachRun)
{
    const CRPageDib dib = BilevelFromText({"##..##..", "........", "########"});
    // Picture rows 0 … 2 are bitmap rows 7, 6 and 5 from the bottom.
    const qint64 rowWords = dib.Stride() / 2;
    CRWhiteRun runs[3];
    runs[0] = {7 * rowWords, 1};
    runs[1] = {5 * rowWords, 3};
    runs[2] = {7 * rowWords, 100};  // runs off the bitmap: only its rows count
    // Columns 1 to 5 are counted. In the top row they read "#..##", which is 2 white of 5; the run
    // of three rows adds 0 from the black row and 5 from the white one, giving 7 of 15.
    CountWhite(dib, 1, 5, runs, 3);
    EXPECT_EQ(runs[0].pixels, 5);
    EXPECT_EQ(runs[0].white, 2);
    EXPECT_EQ(runs[1].pixels, 15);
    EXPECT_EQ(runs[1].white, 7);
    EXPECT_EQ(runs[2].pixels, 5);
    EXPECT_EQ(runs[2].white, 2);
}

}  // namespace

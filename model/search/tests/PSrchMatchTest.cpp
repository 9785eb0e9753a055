// Ranking placements of a pattern on generated pages: exact copies in every turn, look-alikes,
// placements flush against the page edges, and the scan against a plain placement-by-placement
// count of the same page.
#include "model/search/PSrchMatch.h"
#include "model/search/tests/PSrchPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace psrchtest;

namespace {

// A search client that collects what the scan reports. It holds the pattern in its four turns,
// made once in the constructor, and lets a test set the search rectangle and the row at which to
// stop. PlainSearch uses the same class, so both searches share the scoring and the handling of
// overlaps, and a difference between them comes from the scanning alone.
class RTestInfc : public CPSrchInfc {
public:
    RTestInfc(const CPSrchBitmap& pattern, int pcnt) : m_pcnt(pcnt)
    {
        for (int t = 0; t < 4; ++t)
            m_turns[size_t(t)].Rotate(pattern, t);
    }
    void OnMatch(const RPSrchImage&, int left, int top, int rank, int turn, const RPSrchCounts& counts) override
    {
        CPSrchMch m;
        m.Left = left;
        m.Top = top;
        m.Rank = rank;
        m.Rot = turn;
        m.Counts = counts;
        // The size must be that of the turned pattern, since a quarter turn swaps width and height
        // and the overlap test depends on both.
        AddBestOfOverlap(matches, m, GetPattern(turn).GetWidth(), GetPattern(turn).GetHeight());
    }
    int CountPattern(int* clear) const override { return m_turns[0].CountOn(clear); }
    const CPSrchBitmap& GetPattern(int turn) const override { return m_turns[size_t(turn & 3)]; }
    int GetPcntRvw() const override { return m_pcnt; }
    // Returning true stops the scan. The count goes up before the comparison, so with stopAfter at
    // 5 the sixth call is the one that stops, and rows ends at 6.
    bool OnRow(int, int, int) override { return ++rows > stopAfter; }
    bool GetSearchRect(RECT& rect) const override
    {
        rect = searchRect;
        return haveRect;
    }

    std::vector<CPSrchMch> matches;
    int rows = 0;
    int stopAfter = 1 << 30;
    bool haveRect = false;
    RECT searchRect{};

private:
    std::array<CPSrchBitmap, 4> m_turns;
    int m_pcnt;
};

std::vector<std::array<int, 3>> Found(const std::vector<CPSrchMch>& matches, int minRank = 0)
{
    std::vector<std::array<int, 3>> found;
    for (const CPSrchMch& m : matches)
        if (m.Rank >= minRank)
            found.push_back({m.Left, m.Top, m.Rot});
    // Sorting makes the comparison independent of the order in which the matches were found. Use
    // Details where that order matters.
    std::sort(found.begin(), found.end());
    return found;
}

// Every placement inside the page (and the rectangle, when given) compared pixel by pixel, best
// of each 16-pixel page word and turn pair reported in the scan's order.
std::vector<CPSrchMch> PlainSearch(const CPSrchBitmap& page, const CPSrchBitmap& pattern, int pcnt, bool allTurns,
                                   int turn = 0, int foreground = 75, const RECT* rect = nullptr)
{
    RTestInfc out(pattern, pcnt);
    out.allTurns = allTurns;
    out.foreground = foreground;
    out.Prepare();
    // The rectangle is clipped to the page, so it may have negative or oversized edges. This also
    // keeps area.left at 0 or more, which the rounding down to a word below relies on.
    const RECT area = rect ? RECT{std::max(LONG(0), rect->left), std::max(LONG(0), rect->top),
                                  std::min(LONG(page.GetWidth()), rect->right),
                                  std::min(LONG(page.GetHeight()), rect->bottom)}
                           : RECT{0, 0, page.GetWidth(), page.GetHeight()};
    const int passes = allTurns ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        // Turns are searched in pairs that have the same size: 0 with 2 in the first pass, 1 with
        // 3 in the second. One lastX and one row limit therefore serve both turns of a pass.
        // Without allTurns only the first entry is used, and the second is ignored.
        const int turns[2] = {allTurns ? pass : turn & 3, pass + 2};
        const CPSrchBitmap& pat = out.GetPattern(turns[0]);
        const int lastX = int(area.right) - pat.GetWidth();
        for (int y = area.top; y + pat.GetHeight() <= area.bottom; ++y) {
            // Blocks start at multiples of 16 on the page, not at the rectangle's edge. A left
            // edge of 13 gives a first block at 0, in which only x 13 to 15 are tried. The block
            // division decides which placements compete, so it must match that of the scan.
            for (int x0 = int(area.left) / 16 * 16; x0 <= lastX; x0 += 16) {
                int best = 0, bx = 0, bt = 0;
                RPSrchCounts bc{};
                for (int x = std::max(x0, int(area.left)); x < x0 + 16 && x <= lastX; ++x) {
                    for (int k = 0; k < (allTurns ? 2 : 1); ++k) {
                        const CPSrchBitmap& p = out.GetPattern(turns[k]);
                        RPSrchCounts c{};
                        for (int r = 0; r < p.GetHeight(); ++r)
                            for (int q = 0; q < p.GetWidth(); ++q) {
                                const bool pb = p.IsOn(q, r), ib = page.IsOn(x + q, y + r);
                                // The index is made of two bits, 2 for the page pixel and 1 for
                                // the pattern pixel, though written as a choice: 0 both clear, 1
                                // pattern only, 2 page only, 3 both set. Score expects the counts
                                // in this order.
                                ++c[size_t(pb ? (ib ? 3 : 1) : (ib ? 2 : 0))];
                            }
                        bool pass2 = false;
                        const int rank = out.Score(c, &pass2);
                        // The strict comparison keeps the first of equal ranks, which is the
                        // leftmost x and, at the same x, the first turn of the pair. Changing it
                        // to >= would report other placements than the scan does.
                        if (pass2 && rank > best) {
                            best = rank;
                            bx = x;
                            bt = turns[k];
                            bc = c;
                        }
                    }
                }
                // At most one placement is reported for a block and row. A rank of 0 never gets
                // this far, even if it passed. OnMatch then settles overlaps between blocks and
                // rows.
                if (best > 0)
                    out.OnMatch({}, bx, y, best, bt, bc);
            }
        }
    }
    return out.matches;
}

// Everything a match holds but its image, in the order found.
std::vector<std::array<int, 8>> Details(const std::vector<CPSrchMch>& matches)
{
    // The order is kept on purpose: matches replace each other as they arrive, so two searches
    // agree here only if they also report in the same order.
    std::vector<std::array<int, 8>> details;
    for (const CPSrchMch& m : matches)
        details.push_back({m.Left, m.Top, m.Rot, m.Rank, m.Counts[0], m.Counts[1], m.Counts[2], m.Counts[3]});
    return details;
}

}  // namespace

TEST(PSrchMatch, AllFourTurnsFindTheFiveCopiesAtFullRankAndTurnsOffOnlyTheUnturned)
{
    RPlacement lookAlike;
    const CPSrchBitmap page = FivePage(&lookAlike);
    const RPageImage img(page);

    RTestInfc all(Symbol(), 50);
    all.Run(img.image, 0);
    std::vector<std::array<int, 3>> expected;
    for (const RPlacement& p : FivePlacements())
        expected.push_back({p.left, p.top, p.turn});
    std::sort(expected.begin(), expected.end());
    // Rank 10000 is a full match, so the filter drops the look-alike and chance placements that
    // merely pass the 50 percent.
    EXPECT_EQ(Found(all.matches, 10000), expected);
    const auto lookAlikeMatch = std::find_if(all.matches.begin(), all.matches.end(), [&](const CPSrchMch& m) {
        return m.Left == lookAlike.left && m.Top == lookAlike.top;
    });
    ASSERT_NE(lookAlikeMatch, all.matches.end()) << "the look-alike passes the review percentage";
    EXPECT_LT(lookAlikeMatch->Rank, 10000);
    EXPECT_EQ(lookAlikeMatch->Counts[1], 12) << "its missing bar";

    RTestInfc upright(Symbol(), 50);
    upright.allTurns = false;
    upright.Run(img.image, 0);
    const std::vector<std::array<int, 3>> unturned{{20, 20, 0}, {200, 40, 0}, {384, 288, 0}};
    EXPECT_EQ(Found(upright.matches, 10000), unturned);

    // Without the all-turns flag the given turn alone is searched.
    RTestInfc quarter(Symbol(), 50);
    quarter.allTurns = false;
    quarter.Run(img.image, 1);
    EXPECT_EQ(Found(quarter.matches, 10000), (std::vector<std::array<int, 3>>{{60, 150, 1}}));
}

TEST(PSrchMatch, TheScanFindsWhatAPlainCountOfEveryPlacementFinds)
{
    // Symbols at every offset inside a word, against the edges, among noise.
    CPSrchBitmap page;
    // 208 pixels are exactly 13 words of 16, so the last word of a row has no spare bits and a
    // copy can end flush with it.
    page.Resize(208, 96);
    // The seed is fixed and the standard defines the generator's output, so the page is the same
    // on every run.
    std::mt19937 random(7);
    for (int i = 0; i < 700; ++i)
        page.SetOn(int(random() % 208), int(random() % 96));
    CPSrchBitmap turned;
    turned.Rotate(Symbol(), 2);
    Stamp(page, Symbol(), 0, 0);
    Stamp(page, Symbol(), 192, 84);
    Stamp(page, turned, 37, 40);
    Stamp(page, LookAlike(), 101, 9);
    Stamp(page, Symbol(), 150, 60);
    const RPageImage img(page);
    for (const bool allTurns : {true, false}) {
        for (const int pcnt : {50, 80}) {
            RTestInfc scan(Symbol(), pcnt);
            scan.allTurns = allTurns;
            scan.Run(img.image, 0);
            const std::vector<CPSrchMch> plain = PlainSearch(page, Symbol(), pcnt, allTurns);
            EXPECT_EQ(Found(scan.matches), Found(plain)) << "turns " << allTurns << " at " << pcnt << "%";
            EXPECT_FALSE(scan.matches.empty());
        }
    }
}

// A random mask, about fill percent of it set.
CPSrchBitmap RandomMask(int width, int height, int fill, std::mt19937& random)
{
    CPSrchBitmap mask;
    mask.Resize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask.SetPixel(x, y, int(random() % 100) < fill);
    return mask;
}

// Speckle with the pattern's copies in every turn at odd columns, against the edges, some with
// pixels flipped so their ranks differ.
CPSrchBitmap NoisyPage(const CPSrchBitmap& pattern, int width, int height, std::mt19937& random)
{
    CPSrchBitmap page = RandomMask(width, height, 8, random);
    for (int n = 0; n < 8; ++n) {
        CPSrchBitmap turned;
        turned.Rotate(pattern, n % 4);
        // The first copy goes into the upper left corner and the second into the lower right one;
        // the others land at random. The + 1 lets a random copy touch the right or bottom edge as
        // well.
        const int left = n == 0 ? 0 : n == 1 ? width - turned.GetWidth() : int(random() % unsigned(width - turned.GetWidth() + 1));
        const int top = n == 0 ? 0 : n == 1 ? height - turned.GetHeight() : int(random() % unsigned(height - turned.GetHeight() + 1));
        // Both set and clear pixels are written, so a copy replaces the speckle under it, and a
        // later copy may cover part of an earlier one. Copies 0 to 3 are exact, one for each turn;
        // in copies 4 to 7 about one pixel in nine is flipped.
        for (int y = 0; y < turned.GetHeight(); ++y)
            for (int x = 0; x < turned.GetWidth(); ++x)
                page.SetPixel(left + x, top + y, turned.IsOn(x, y) != (n > 3 && random() % 9 == 0));
    }
    return page;
}

TEST(PSrchMatch, EveryPatternSizeAreaWeightAndPaletteFindsWhatAPlainCountFinds)
{
    struct RCase {
        const char* name;
        int pw, ph, fill, width, height;
        bool haveRect;
        RECT rect;
        int pcnt, foreground;
        bool allTurns;
        int turn;
        bool whiteFirst;  // palette entry 0 white
    };
    const RCase cases[] = {
        {"narrow odd pattern", 5, 7, 50, 90, 50, false, {}, 60, 75, true, 0, false},
        {"one word wide", 16, 12, 40, 130, 70, false, {}, 50, 75, true, 0, false},
        {"a pixel past a word", 17, 9, 45, 120, 60, false, {}, 55, 75, true, 0, false},
        {"square of 40", 40, 40, 35, 150, 110, false, {}, 50, 75, true, 0, false},
        {"a long word exactly", 64, 8, 50, 170, 90, false, {}, 60, 75, true, 0, false},
        {"past a long word", 70, 20, 40, 190, 100, false, {}, 55, 75, true, 0, false},
        {"unaligned rectangle", 17, 9, 45, 120, 70, true, {13, 7, 101, 61}, 55, 75, true, 0, false},
        {"rectangle past the page", 16, 12, 40, 110, 70, true, {-20, 30, 400, 400}, 50, 75, true, 0, false},
        {"white pixels only weigh", 12, 10, 50, 100, 60, false, {}, 50, 0, true, 0, false},
        {"black pixels only weigh", 12, 10, 50, 100, 60, false, {}, 70, 100, true, 0, false},
        {"one quarter turn", 12, 7, 50, 100, 60, false, {}, 55, 75, false, 1, false},
        {"one half turn in a rectangle", 20, 6, 50, 110, 60, true, {3, 0, 97, 44}, 55, 75, false, 2, false},
        {"white first in the palette", 17, 9, 45, 120, 60, false, {}, 55, 75, true, 0, true},
    };
    // One generator runs through the whole table, so adding, removing or resizing a case changes
    // the patterns and pages of the cases after it.
    std::mt19937 random(47);
    for (const RCase& c : cases) {
        const CPSrchBitmap pattern = RandomMask(c.pw, c.ph, c.fill, random);
        const CPSrchBitmap page = NoisyPage(pattern, c.width, c.height, random);
        RPageImage img(page);
        if (c.whiteFirst) {
            // The same page with its bits and palette entries swapped.
            constexpr int head = 40, palette = 8;
            // Inverting the bits and swapping the two four-byte palette entries cancel each other
            // out, so the picture stays the same while bit 0 now means white. The image is made
            // again afterwards because it records that meaning in zeroBlack, and its width is set
            // from the page so that both searches cover the same columns.
            for (qsizetype i = head + palette; i < img.dib.size(); ++i)
                img.dib[i] = char(~img.dib[i]);
            for (int b = 0; b < 4; ++b)
                std::swap(img.dib[head + b], img.dib[head + 4 + b]);
            img.image = PSrchImageOfDib(img.dib);
            img.image.width = page.GetWidth();
            ASSERT_FALSE(img.image.zeroBlack) << c.name;
        }
        RTestInfc scan(pattern, c.pcnt);
        scan.allTurns = c.allTurns;
        scan.foreground = c.foreground;
        scan.haveRect = c.haveRect;
        scan.searchRect = c.rect;
        scan.Run(img.image, c.turn);
        const std::vector<CPSrchMch> plain =
            PlainSearch(page, pattern, c.pcnt, c.allTurns, c.turn, c.foreground, c.haveRect ? &c.rect : nullptr);
        // Ranks, counts and order are compared here, not just the positions. The check that
        // follows keeps a case from passing merely because neither search found anything.
        EXPECT_EQ(Details(scan.matches), Details(plain)) << c.name;
        EXPECT_FALSE(plain.empty()) << c.name;
    }
}

TEST(PSrchMatch, APlacementWithJustTheMinimumBlackCountPassesAndOneFewerDoesNot)
{
    std::mt19937 random(11);
    const CPSrchBitmap pattern = RandomMask(24, 20, 40, random);
    RTestInfc probe(pattern, 50);
    probe.Prepare();
    // The number of black pixels a placement may lack and still pass. With 33 black pixels and a
    // minimum of 17 it would be 16.
    const int spare = pattern.CountOn() - probe.minBlack;
    // Copies at every place in a page block, each with its first black pixels cleared: just
    // enough left, or one fewer.
    struct RCopy {
        int left, top;
        bool enough;
    };
    // The 24 by 20 copies do not overlap on the page, so no copy adds black pixels to another, and
    // the counts at each place are exactly those intended.
    const RCopy copies[] = {{3, 5, true}, {61, 2, false}, {102, 37, true}, {147, 71, false}, {29, 90, true},
                            {176, 44, true}, {86, 92, false}, {120, 3, true}};
    CPSrchBitmap page;
    page.Resize(210, 120);
    for (const RCopy& c : copies) {
        int cleared = 0;
        // The counter moves only on black pattern pixels, because the && stops before it on clear
        // ones. The first spare black pixels are left out, or one more when the copy is to fail,
        // and the rest are drawn. What remains is minBlack or minBlack - 1.
        for (int y = 0; y < pattern.GetHeight(); ++y)
            for (int x = 0; x < pattern.GetWidth(); ++x)
                if (pattern.IsOn(x, y) && cleared++ >= spare + (c.enough ? 0 : 1))
                    page.SetOn(c.left + x, c.top + y);
    }
    const RPageImage img(page);
    // At weight 0 the black pixels add nothing to the rank. The short copies match all their white
    // pixels and would rank in full, so only the minimum black count can turn them away.
    for (const int foreground : {75, 0}) {
        RTestInfc scan(pattern, 50);
        scan.allTurns = false;
        scan.foreground = foreground;
        scan.Run(img.image, 0);
        const std::vector<std::array<int, 3>> found = Found(scan.matches);
        EXPECT_EQ(found, Found(PlainSearch(page, pattern, 50, false, 0, foreground))) << foreground;
        for (const RCopy& c : copies)
            EXPECT_EQ(std::count(found.begin(), found.end(), std::array<int, 3>{c.left, c.top, 0}), c.enough ? 1 : 0)
                << c.left << "," << c.top << " weight " << foreground;
    }
}

TEST(PSrchMatch, ASearchRectangleLimitsThePlacementsAndPastThePageOnlyThePageIsScanned)
{
    const RPageImage img(FivePage());
    RTestInfc inside(Symbol(), 50);
    inside.haveRect = true;
    // The rectangle reaches beyond the page on the right and at the bottom. The copies at 20 and
    // 60 lie left of its edge at 190 and drop out.
    inside.searchRect = {190, 30, 1000, 1000};
    inside.Run(img.image, 0);
    EXPECT_EQ(Found(inside.matches, 10000),
              (std::vector<std::array<int, 3>>{{200, 40, 0}, {250, 160, 3}, {384, 288, 0}}));

    // A rectangle that cuts a copy leaves it out.
    RTestInfc cut(Symbol(), 50);
    cut.haveRect = true;
    // The copy at 200, 40 starts inside but runs past the right edge at 215. A placement has to
    // lie wholly within the rectangle.
    cut.searchRect = {0, 0, 215, 60};
    cut.Run(img.image, 0);
    EXPECT_EQ(Found(cut.matches, 10000), (std::vector<std::array<int, 3>>{{20, 20, 0}}));
}

TEST(PSrchMatch, ScoresWeighBlackAndWhitePixelsAndNeedTheMinimumBlackCount)
{
    CPSrchBitmap pattern;
    pattern.Resize(10, 10);
    // Fills three rows of ten and three pixels of the fourth, which gives 33 black and 67 white.
    // Half of 33 is 16.5, so at 50 percent the minimum is 17.
    for (int i = 0; i < 33; ++i)
        pattern.SetOn(i % 10, i / 10);
    RTestInfc infc(pattern, 50);
    infc.Prepare();
    EXPECT_EQ(infc.minBlack, 17);
    bool pass = true;
    EXPECT_EQ(infc.Score({67, 17, 0, 16}, &pass), 0);
    EXPECT_FALSE(pass) << "16 black pixels fail whatever the white";
    EXPECT_EQ(infc.Score({67, 0, 0, 33}, &pass), 10000);
    EXPECT_TRUE(pass);

    // 60 % of the black and all the white: 45 + 25.
    CPSrchBitmap tenBlack;
    tenBlack.Resize(10, 2);
    for (int x = 0; x < 10; ++x)
        tenBlack.SetOn(x, 0);
    RTestInfc defaults(tenBlack, 50);
    defaults.Prepare();
    // 6 of 10 black pixels at weight 75 give 45, and 10 of 10 white ones at weight 25 give 25. The
    // sum of 70 percent is written as 7000, in hundredths of a percent.
    EXPECT_EQ(defaults.Score({10, 4, 0, 6}, &pass), 7000);
    EXPECT_TRUE(pass);

    // No white pixels: only black counts; a foreground weight past 100 counts as 100.
    CPSrchBitmap full;
    full.Resize(4, 4);
    for (int i = 0; i < 16; ++i)
        full.SetOn(i % 4, i / 4);
    RTestInfc black(full, 50);
    black.foreground = 250;
    black.Prepare();
    EXPECT_EQ(black.whiteWeight, 0.0);
    // 12 of 16 black pixels are 75 percent, and with no white weight that is the whole rank.
    EXPECT_EQ(black.Score({0, 4, 0, 12}, &pass), 7500);
}

TEST(PSrchMatch, OverlappingPlacementsKeepTheBestAndOfEqualRanksTheLater)
{
    std::vector<CPSrchMch> matches;
    const auto add = [&](int left, int top, int rank) {
        CPSrchMch m;
        m.Left = left;
        m.Top = top;
        m.Rank = rank;
        // A null result means that the new match was refused because a better one overlaps it.
        return AddBestOfOverlap(matches, m, 10, 10) != nullptr;
    };
    EXPECT_TRUE(add(100, 100, 8000));
    EXPECT_TRUE(add(200, 100, 9000));
    EXPECT_FALSE(add(105, 95, 7000)) << "a better one overlaps";
    EXPECT_TRUE(add(104, 104, 8000)) << "equal ranks keep the later";
    EXPECT_TRUE(add(106, 100, 8500)) << "bounds: left within 5";
    // The replaced match is removed and the new one goes to the end, so the untouched match at 200
    // has moved up to index 0.
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[1].Left, 106);
    EXPECT_EQ(matches[0].Left, 200);
}

TEST(PSrchMatch, ARowAnswerStopsTheScanAndARefinementRanksTheBestPlacementInAnImage)
{
    const RPageImage img(FivePage());
    RTestInfc stopped(Symbol(), 50);
    stopped.stopAfter = 5;
    stopped.Run(img.image, 0);
    EXPECT_EQ(stopped.rows, 6) << "no second pass after a stop";
    // The first copy starts at row 20, further down than the scan got before it was stopped.
    EXPECT_TRUE(Found(stopped.matches, 10000).empty());

    // The stroke and bar the look-alike lacks, cut from the symbol, tell the two apart.
    const RECT bar{0, 2, 16, 8};
    CPSrchInfcRef refine(Symbol(), bar, 50, 75);
    refine.allTurns = false;
    CPSrchBitmap symbolPage, lookAlikePage;
    symbolPage.Resize(32, 16);
    lookAlikePage.Resize(32, 16);
    Stamp(symbolPage, Symbol(), 3, 2);
    Stamp(lookAlikePage, LookAlike(), 3, 2);
    // The symbol is stamped at 3, 2, away from the image's corner, so the refinement has to look
    // for the best placement. The temporary page image lives until the end of the full expression
    // and thus through the call.
    EXPECT_EQ(refine.RankImage(RPageImage(symbolPage).image), 10000);
    EXPECT_LT(refine.RankImage(RPageImage(lookAlikePage).image), 9000);
}

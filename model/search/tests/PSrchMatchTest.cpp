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
        AddBestOfOverlap(matches, m, GetPattern(turn).GetWidth(), GetPattern(turn).GetHeight());
    }
    int CountPattern(int* clear) const override { return m_turns[0].CountOn(clear); }
    const CPSrchBitmap& GetPattern(int turn) const override { return m_turns[size_t(turn & 3)]; }
    int GetPcntRvw() const override { return m_pcnt; }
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
    std::sort(found.begin(), found.end());
    return found;
}

// Every placement inside the page compared pixel by pixel, best of each 16-pixel word and turn
// pair reported in the scan's order.
std::vector<CPSrchMch> PlainSearch(const CPSrchBitmap& page, RTestInfc& infc, bool allTurns)
{
    RTestInfc out(infc.GetPattern(0), infc.GetPcntRvw());
    out.allTurns = allTurns;
    out.Prepare();
    const int passes = allTurns ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int turns[2] = {pass, pass + 2};
        const CPSrchBitmap& pat = infc.GetPattern(pass);
        for (int y = 0; y + pat.GetHeight() <= page.GetHeight(); ++y) {
            for (int x0 = 0; x0 + pat.GetWidth() <= page.GetWidth(); x0 += 16) {
                int best = 0, bx = 0, bt = 0;
                RPSrchCounts bc{};
                for (int x = x0; x < x0 + 16 && x + pat.GetWidth() <= page.GetWidth(); ++x) {
                    for (int k = 0; k < (allTurns ? 2 : 1); ++k) {
                        const CPSrchBitmap& p = infc.GetPattern(turns[k]);
                        RPSrchCounts c{};
                        for (int r = 0; r < p.GetHeight(); ++r)
                            for (int q = 0; q < p.GetWidth(); ++q) {
                                const bool pb = p.IsOn(q, r), ib = page.IsOn(x + q, y + r);
                                ++c[size_t(pb ? (ib ? 3 : 1) : (ib ? 2 : 0))];
                            }
                        bool pass2 = false;
                        const int rank = out.Score(c, &pass2);
                        if (pass2 && rank > best) {
                            best = rank;
                            bx = x;
                            bt = turns[k];
                            bc = c;
                        }
                    }
                }
                if (best > 0)
                    out.OnMatch({}, bx, y, best, bt, bc);
            }
        }
    }
    return out.matches;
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
    page.Resize(208, 96);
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
            const std::vector<CPSrchMch> plain = PlainSearch(page, scan, allTurns);
            EXPECT_EQ(Found(scan.matches), Found(plain)) << "turns " << allTurns << " at " << pcnt << "%";
            EXPECT_FALSE(scan.matches.empty());
        }
    }
}

TEST(PSrchMatch, ASearchRectangleLimitsThePlacementsAndPastThePageOnlyThePageIsScanned)
{
    const RPageImage img(FivePage());
    RTestInfc inside(Symbol(), 50);
    inside.haveRect = true;
    inside.searchRect = {190, 30, 1000, 1000};
    inside.Run(img.image, 0);
    EXPECT_EQ(Found(inside.matches, 10000),
              (std::vector<std::array<int, 3>>{{200, 40, 0}, {250, 160, 3}, {384, 288, 0}}));

    // A rectangle that cuts a copy leaves it out.
    RTestInfc cut(Symbol(), 50);
    cut.haveRect = true;
    cut.searchRect = {0, 0, 215, 60};
    cut.Run(img.image, 0);
    EXPECT_EQ(Found(cut.matches, 10000), (std::vector<std::array<int, 3>>{{20, 20, 0}}));
}

TEST(PSrchMatch, ScoresWeighBlackAndWhitePixelsAndNeedTheMinimumBlackCount)
{
    CPSrchBitmap pattern;
    pattern.Resize(10, 10);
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
        return AddBestOfOverlap(matches, m, 10, 10) != nullptr;
    };
    EXPECT_TRUE(add(100, 100, 8000));
    EXPECT_TRUE(add(200, 100, 9000));
    EXPECT_FALSE(add(105, 95, 7000)) << "a better one overlaps";
    EXPECT_TRUE(add(104, 104, 8000)) << "equal ranks keep the later";
    EXPECT_TRUE(add(106, 100, 8500)) << "bounds: left within 5";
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
    EXPECT_EQ(refine.RankImage(RPageImage(symbolPage).image), 10000);
    EXPECT_LT(refine.RankImage(RPageImage(lookAlikePage).image), 9000);
}

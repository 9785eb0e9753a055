// Searches run on their worker threads over drawing files made here: the five copies of a
// symbol, cancel, unreadable files, the page cache, and the count groups of kept matches.
#include "search/run/PSrchDwgPg.h"
#include "search/run/PSrchSearch.h"

#include "drawing/imaging/TiffWrite.h"
#include "model/search/tests/PSrchPages.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace psrchtest;

namespace {

// Set pixels become grey 40 and clear ones white, both far from the middle level, so cutting the
// picture at half brightness gives back the mask it was made from.
QImage ImageOf(const CPSrchBitmap& page)
{
    QImage image(page.GetWidth(), page.GetHeight(), QImage::Format_Grayscale8);
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
            image.setPixel(x, y, page.IsOn(x, y) ? qRgb(40, 40, 40) : qRgb(255, 255, 255));
    return image;
}

bool WriteBilevel(const QString& path, const CPSrchBitmap& page, int dpi)
{
    // Threshold dithering decides each pixel on its own. Qt's default error diffusion would carry
    // the remainder of the grey 40 into neighbouring pixels and scatter white dots in the symbols,
    // and no copy would then reach the full rank.
    return WriteMonoBitmapTiff(path, ImageOf(page).convertToFormat(QImage::Format_Mono, Qt::ThresholdDither), dpi, dpi);
}

bool WriteGrey(const QString& path, const CPSrchBitmap& page, int dpi)
{
    QImage image = ImageOf(page);
    // Qt keeps the resolution in whole dots per metre, so the value is rounded: 200 / 0.0254 =
    // 7874.02 gives 7874.
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    return image.save(path, "PNG");
}

// The steps a run posts, as the manager would get them.
class RSteps {
public:
    // The returned function holds this object's address and is called on the worker, so the steps
    // must be declared before the search: the search is then destroyed, and its worker joined,
    // first.
    CPSrchSearch::RPost Poster()
    {
        return [this](int code, std::uint64_t) {
            // A unique_lock, because the wait below has to give the mutex up while the worker is
            // held.
            std::unique_lock lock(m_mutex);
            m_codes.push_back(code);
            // This wakes WaitHeld before m_held is set, which is enough: the mutex stays locked
            // until the wait below lets it go, and by then m_held is true.
            m_changed.notify_all();
            // Only the first progress step stops the worker. m_held stays true afterwards, so
            // later ones are recorded and pass straight through.
            if (code == 10 && holdFirstProgress && !m_held) {
                m_held = true;
                m_changed.wait(lock, [this] { return m_released; });
            }
        };
    }
    // Returns once the worker stands inside its first progress step. It waits without a time
    // limit, so holdFirstProgress must be set, and the run must post at least one code 10.
    void WaitHeld()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
    }
    // m_released is never reset, so a release that comes before the hold is not lost: the worker's
    // wait then returns at once.
    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    // A copy taken under the lock, since a worker may still be adding codes.
    std::vector<int> Codes()
    {
        std::lock_guard lock(m_mutex);
        return m_codes;
    }
    // Set before Start, because the worker reads it as soon as it posts.
    bool holdFirstProgress = false;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_codes;
    bool m_held = false, m_released = false;
};

class PSrchSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_pattern.Pattern = Symbol();
        // The same 200 as the pages of Info, so pattern and page pixels are the same size and
        // matches are found at the very positions where the symbols were stamped.
        m_pattern.DpiX = m_pattern.DpiY = 200;
        m_pattern.PatDefID = QStringLiteral("7.20");
    }

    RPSrchPageInfo Info(const QString& file)
    {
        RPSrchPageInfo info;
        info.drawingId = QStringLiteral("7.1");
        info.dpiX = info.dpiY = 200;
        info.path = m_dir.filePath(file);
        // Inside the fixture's own temporary folder, so each test starts without cache files and
        // leaves none behind.
        info.cacheFolder = m_dir.filePath(QStringLiteral("temp"));
        return info;
    }

    // A run to its end on the worker; the steps it posted.
    std::vector<int> RunSearch(const RPSrchPageInfo& info, CPSrchDwgSrch& dwgSrch, std::shared_ptr<CPSrchDwgPg> page = {})
    {
        if (!page)
            page = std::make_shared<CPSrchDwgPg>(info);
        // Start expects a page that already counts one user for the search. The run gives that
        // user back, which is why the count is expected to be 0 after the join.
        page->AddRef();
        RSteps steps;
        CPSrchSearch search(m_pattern, dwgSrch);
        search.Start(page, {}, 75, steps.Poster());
        // The stage, the text and the codes are read only after the join, when the worker can no
        // longer change them.
        search.Join();
        EXPECT_FALSE(search.IsRunning());
        EXPECT_EQ(page->GetUsers(), 0) << "the run gives the page back";
        // Copied to the fixture because the search is local and is gone when the test looks at the
        // outcome.
        m_stage = search.GetStage();
        m_status = search.GetStatusText();
        m_progress = search.GetProgress();
        return steps.Codes();
    }

    // Page bitmaps are whole rows of 8: the 300 rows of a page are shown below 4 white ones.
    static constexpr int kTopPad = 4;

    // The exact copies only: ranks are hundredths of a percent, so 10000 is 100.00%. Weaker
    // matches are left out. The top is taken back to the stamped page, so a match at row 24 reads
    // as row 20, and the list is sorted so that the order of the matches does not matter.
    static std::vector<std::array<int, 3>> FullRank(const CPSrchDwgSrch& s)
    {
        std::vector<std::array<int, 3>> found;
        for (const CPSrchMch& m : s.Matches)
            if (m.Rank == 10000)
                found.push_back({m.Left, m.Top - kTopPad, m.Rot});
        std::sort(found.begin(), found.end());
        return found;
    }

    // Also empty when the folder was never created, so a test can ask for "no cache" without
    // making it first.
    QStringList CacheFiles() const { return QDir(m_dir.filePath(QStringLiteral("temp"))).entryList(QDir::Files); }

    QTemporaryDir m_dir;
    CPSrchPatDef m_pattern;
    int m_stage = -1;
    QString m_status;
    double m_progress = 0;
};

}  // namespace

TEST_F(PSrchSearchTest, ABackgroundSearchFindsTheFiveCopiesInAllTurnsAndThreeWithTurnsOff)
{
    ASSERT_TRUE(WriteBilevel(m_dir.filePath(QStringLiteral("page.tif")), FivePage(), 200));
    const RPSrchPageInfo info = Info(QStringLiteral("page.tif"));

    CPSrchDwgSrch all;
    const std::vector<int> codes = RunSearch(info, all);
    EXPECT_EQ(m_stage, CPSrchSearch::Done);
    EXPECT_EQ(m_progress, 1.0);
    // An assertion that stops the test, since back() on an empty list is undefined.
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), 8) << "the end is posted last";
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 8), 1);
    std::vector<std::array<int, 3>> five;
    for (const RPlacement& p : FivePlacements())
        five.push_back({p.left, p.top, p.turn});
    // Sorted as FullRank sorts its own list; otherwise the comparison would depend on the order of
    // the placements.
    std::sort(five.begin(), five.end());
    EXPECT_EQ(FullRank(all), five);
    // Each match carries the page's pixels where it lies.
    for (const CPSrchMch& m : all.Matches)
        if (m.Rank == 10000)
            EXPECT_EQ(m.Image.CountOn(), Symbol().CountOn());

    // With turns off only the copies stamped at turn 0 are left, three of the five.
    m_pattern.AllRot = false;
    CPSrchDwgSrch upright;
    RunSearch(info, upright);
    EXPECT_EQ(FullRank(upright), (std::vector<std::array<int, 3>>{{20, 20, 0}, {200, 40, 0}, {384, 288, 0}}));
    EXPECT_TRUE(CacheFiles().isEmpty()) << "a one-bit page at the pattern's resolution is scanned as it is";
}

TEST_F(PSrchSearchTest, CancelEndsTheRunWithItsTextAndPostsNoEnd)
{
    CPSrchBitmap big;
    big.Resize(1600, 1200);
    // Eight columns 190 pixels apart and five rows 230 apart: the last copy, i = 39, lies at 30 +
    // 7 × 190 = 1360 and 30 + 4 × 230 = 950, inside the page.
    for (int i = 0; i < 40; ++i)
        Stamp(big, Symbol(), 30 + (i % 8) * 190, 30 + (i / 8) * 230);
    ASSERT_TRUE(WriteBilevel(m_dir.filePath(QStringLiteral("big.tif")), big, 200));
    auto page = std::make_shared<CPSrchDwgPg>(Info(QStringLiteral("big.tif")));
    page->AddRef();
    CPSrchDwgSrch dwgSrch;
    RSteps steps;
    steps.holdFirstProgress = true;
    CPSrchSearch search(m_pattern, dwgSrch);
    search.Start(page, {}, 75, steps.Poster());
    // From here the worker is parked in the middle of its run, so the cancel can come neither
    // before the start nor after the end, whatever the speed of the machine.
    steps.WaitHeld();
    // The flag is set before the worker is let go, so its next check sees it. Join must come after
    // Release, or it would wait for a worker that is still held.
    search.Cancel();
    steps.Release();
    search.Join();
    EXPECT_EQ(search.GetStage(), CPSrchSearch::Failed);
    EXPECT_EQ(search.GetStatusText(), QStringLiteral("Search canceled by user"));
    const std::vector<int> codes = steps.Codes();
    // Only the end code is ruled out. A progress code is in the list for certain, as the worker
    // was held in one.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 8), 0);
    EXPECT_EQ(page->GetUsers(), 0);
}

TEST_F(PSrchSearchTest, AnUnreadablePageEndsTheRunWithTheLoadersText)
{
    QFile bad(m_dir.filePath(QStringLiteral("bad.tif")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    // Closing writes the buffered text to disk before the loader opens the file.
    bad.close();
    const RPSrchPageInfo info = Info(QStringLiteral("bad.tif"));
    CPSrchDwgSrch dwgSrch;
    const std::vector<int> codes = RunSearch(info, dwgSrch);
    EXPECT_EQ(m_stage, CPSrchSearch::Failed);
    EXPECT_EQ(m_status, QStringLiteral("Unable to open file:\n") + info.path);
    EXPECT_EQ(codes.back(), 8) << "a failed load ends like a normal end";

    // A page of the file that is not there.
    ASSERT_TRUE(WriteBilevel(m_dir.filePath(QStringLiteral("one.tif")), FivePage(), 200));
    RPSrchPageInfo second = Info(QStringLiteral("one.tif"));
    // Pages are counted from 0 here and from 1 in the message: page 1 of this one-page file is
    // reported as page 2.
    second.page = 1;
    CPSrchDwgSrch other;
    RunSearch(second, other);
    EXPECT_EQ(m_status, QStringLiteral("Unable to open page 2 of file:\n") + second.path);
}

TEST_F(PSrchSearchTest, AGreyPageIsConvertedOnceAndAReplacedFileIsNotSearchedFromTheOldCache)
{
    const QString file = m_dir.filePath(QStringLiteral("grey.png"));
    ASSERT_TRUE(WriteGrey(file, FivePage(), 200));
    const RPSrchPageInfo info = Info(QStringLiteral("grey.png"));
    CPSrchDwgSrch first;
    RunSearch(info, first);
    EXPECT_EQ(FullRank(first).size(), 5u);
    // The drawing id and the resolution given by Info are both part of the cache file's name.
    ASSERT_EQ(CacheFiles(), QStringList{QStringLiteral("PSrchCacheDwg7.1Pg1Blk68X200Y200.psrch")});
    const QString cache = QDir(info.cacheFolder).filePath(CacheFiles().front());
    // Kept to show later that the file was not written again.
    const QDateTime written = QFileInfo(cache).lastModified();

    // The second search reads the cache file: the page it scans is the cached one.
    QThread::msleep(20);
    CPSrchDwgSrch second;
    // A new page object, so nothing loaded by the first search is at hand and the pixels have to
    // come from disk.
    auto page = std::make_shared<CPSrchDwgPg>(info);
    RunSearch(info, second, page);
    EXPECT_EQ(FullRank(second), FullRank(first));
    EXPECT_EQ(QFileInfo(cache).lastModified(), written) << "not converted again";

    // The drawing's file replaced by a page with one copy only.
    QThread::msleep(20);
    CPSrchBitmap one;
    one.Resize(400, 300);
    Stamp(one, Symbol(), 100, 100);
    // Same path, same drawing and same resolution, so the name of the cache file would not change
    // either. The old cache would give five copies where the new picture has one.
    ASSERT_TRUE(WriteGrey(file, one, 200));
    CPSrchDwgSrch third;
    RunSearch(info, third);
    EXPECT_EQ(FullRank(third), (std::vector<std::array<int, 3>>{{100, 100, 0}}));
}

TEST_F(PSrchSearchTest, TwoSearchesShareOnePageAndTheSecondWaitsForItsLoad)
{
    ASSERT_TRUE(WriteBilevel(m_dir.filePath(QStringLiteral("page.tif")), FivePage(), 200));
    auto page = std::make_shared<CPSrchDwgPg>(Info(QStringLiteral("page.tif")));
    CPSrchDwgSrch a, b;
    RSteps sa, sb;
    CPSrchSearch one(m_pattern, a), two(m_pattern, b);
    // Both users are counted before either search starts. Were the second added after the first
    // Start, a quick first run could bring the count to 0 in between.
    page->AddRef();
    page->AddRef();
    one.Start(page, {}, 75, sa.Poster());
    two.Start(page, {}, 75, sb.Poster());
    one.Join();
    two.Join();
    EXPECT_EQ(FullRank(a), FullRank(b));
    // Without this check two empty lists would also pass as equal.
    EXPECT_EQ(FullRank(a).size(), 5u);
    // The page stays loaded after its last user has gone.
    EXPECT_TRUE(page->IsLoaded());
    EXPECT_EQ(page->GetUsers(), 0);
}

TEST(PSrchCounts, KeptMatchesSplitAtARegionBorderAndAreNumberedLeftToRight)
{
    // A region covering the left half of the page.
    const std::vector<RECT> regions{{0, 0, 200, 300}};
    const std::vector<POINT> points{{50, 40}, {250, 40}, {120, 200}, {300, 250}};
    // (50, 40) opens the group of region 0. (250, 40) would stretch the rectangle past the border
    // at 200 and is left over, while (120, 200) still fits. The two points left over lie outside
    // the region and form the second group, with -1.
    const std::vector<RPSrchCountGroup> groups = GroupCountPoints(points, regions);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].region, 0);
    EXPECT_EQ(groups[0].points, (std::vector<POINT>{{50, 40}, {120, 200}}));
    EXPECT_EQ(groups[1].region, -1);
    EXPECT_EQ(groups[1].points, (std::vector<POINT>{{250, 40}, {300, 250}}));

    // With no regions nothing can split the points, so all four share one group.
    const std::vector<RPSrchCountGroup> one = GroupCountPoints(points, {});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].points.size(), 4u);
    EXPECT_TRUE(GroupCountPoints({}, regions).empty());
}

TEST(PSrchCounts, KeptPointsAreOrderedByRowThenColumnAndRanksReadAsPercent)
{
    CPSrchPatDef pattern;
    CPSrchBitmap mask;
    mask.Resize(50, 40);
    mask.SetOn(3, 3);
    pattern.Pattern = mask;
    CPSrchDwgSrch dwgSrch;
    // With Status 1 the search starts finished, so the test needs no page, worker or posted steps.
    dwgSrch.Status = 1;
    const auto add = [&](int left, int top, int rank, bool kept, bool manual) {
        CPSrchMch m;
        m.Left = left;
        m.Top = top;
        m.Rank = rank;
        m.Kept = kept;
        m.Manual = manual;
        dwgSrch.Matches.push_back(m);
    };
    // The ranks lie on both sides of the threshold of 7000 used below: 6999 just misses it and
    // 7000 just meets it.
    add(300, 100, 9000, true, false);
    add(100, 100, 6999, true, true);
    add(100, 10, 7000, false, false);
    CPSrchSearch search(pattern, dwgSrch);
    EXPECT_EQ(search.GetStage(), CPSrchSearch::Done) << "searched before: ready for review";
    // Half the 50 by 40 pattern is added to each corner: (100, 100) gives (125, 120) and (300,
    // 100) gives (325, 120). Both are in one row, so the left one comes first; the third match is
    // not kept and has no point.
    EXPECT_EQ(search.KeptPoints(), (std::vector<POINT>{{125, 120}, {325, 120}}));

    QString text;
    ASSERT_TRUE(search.FormatRank(1, text));
    EXPECT_EQ(text, QStringLiteral("69.99% (Manual)"));
    // There are three matches, so index 3 is one past the end.
    EXPECT_FALSE(search.FormatRank(3, text));
    // Resetting the manual choices lets the rank decide alone: the match of 6999, kept by hand
    // until now, is dropped, and the one of exactly 7000 is taken. The result tells whether any
    // match changed.
    EXPECT_TRUE(search.SelectByRank(7000, true));
    EXPECT_EQ((std::vector<bool>{dwgSrch.Matches[0].Kept, dwgSrch.Matches[1].Kept, dwgSrch.Matches[2].Kept}),
              (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(dwgSrch.Matches[1].Manual);
    EXPECT_FALSE(search.SelectByRank(7000, false)) << "nothing changes the second time";

    // Under a refinement: its rank, then the pattern's, on two lines.
    CPSrchRefine refine;
    refine.Mask = mask;
    pattern.Refines.push_back(refine);
    // The refinement ranks fall in the same order as the matches already stand, so sorting by them
    // leaves indices 0 and 1 on the same matches for the text checks below.
    dwgSrch.Matches[0].RefRanks[0] = 8525;
    dwgSrch.Matches[1].RefRanks[0] = 8000;
    dwgSrch.Matches[2].RefRanks[0] = 7500;
    dwgSrch.Matches[0].Manual = true;
    search.SelectRefine(0);
    ASSERT_EQ(search.GetCurRefine(), 0);
    ASSERT_EQ(dwgSrch.Matches[0].Rank, 9000) << "the best refinement rank first";
    ASSERT_TRUE(search.FormatRank(0, text));
    EXPECT_EQ(text, QStringLiteral("Refine Rank=85.25%\r\nOriginal Rank=90.00% (Manual)"));
    ASSERT_TRUE(search.FormatRank(1, text));
    EXPECT_EQ(text, QStringLiteral("Refine Rank=80.00%\r\nOriginal Rank=69.99%"));
}

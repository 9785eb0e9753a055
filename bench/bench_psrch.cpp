// Pattern search of an E-size sheet at 400 dpi (13600 × 17600, one bit per pixel: walls, hatching,
// lettering-like marks, speckle and 240 copies of a 40 × 40 symbol in its four turns) for that
// symbol in all four turns. The page is searched in horizontal bands, one search area each, as
// many bands as the manager may run searches at once, on the first two processors and on all
// of them. Baseline: a plain sliding-window popcount of the same page, the count of black
// pixels under the pattern's window at every placement, on one thread.
#include "bench/BenchCores.h"
#include "bench/BenchRatio.h"
#include "bench/ImagingBenchMain.h"
#include "drawing/imaging/TiffWrite.h"
#include "model/search/PSrchBitmap.h"
#include "model/search/PSrchPatDef.h"
#include "search/run/PSrchDwgPg.h"
#include "search/run/PSrchSearch.h"

#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 13600;
constexpr int kHeight = 17600;
constexpr int kDpi = 400;
constexpr int kSym = 40;
constexpr int kCopies = 240;

// A 40 × 40 symbol with no symmetry of its own: a frame open on one side, a bar and a dot.
CPSrchBitmap Symbol()
{
    CPSrchBitmap s;
    s.Resize(kSym, kSym);
    for (int i = 0; i < kSym; ++i)
        for (int t = 0; t < 4; ++t) {
            s.SetOn(i, t);          // top
            s.SetOn(t, i);          // left
            s.SetOn(i, kSym - 1 - t);  // bottom
        }
    for (int y = 12; y < 18; ++y)
        for (int x = 10; x < 30; ++x)
            s.SetOn(x, y);
    for (int y = 26; y < 32; ++y)
        for (int x = 26; x < 32; ++x)
            s.SetOn(x, y);
    return s;
}

void Black(QImage& page, int x, int y)
{
    if (x >= 0 && y >= 0 && x < page.width() && y < page.height())
        page.scanLine(y)[x >> 3] = uchar(page.scanLine(y)[x >> 3] | (0x80 >> (x & 7)));
}

// The sheet: black is bit 1 of a Mono image whose colour 1 is black.
QImage MakeSheet()
{
    QImage page(kWidth, kHeight, QImage::Format_Mono);
    page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    page.fill(0);
    std::mt19937 rng(47);
    // Walls: thick horizontal and vertical lines on a grid, some hatching between them.
    for (int gy = 400; gy < kHeight - 400; gy += 1100)
        for (int t = 0; t < 10; ++t)
            for (int x = 300; x < kWidth - 300; ++x)
                Black(page, x, gy + t);
    for (int gx = 300; gx < kWidth - 300; gx += 1300)
        for (int y = 400; y < kHeight - 400; ++y)
            for (int t = 0; t < 8; ++t)
                Black(page, gx + t, y);
    for (int cell = 0; cell < 60; ++cell) {
        const int x0 = 400 + int(rng() % (kWidth - 1400)), y0 = 500 + int(rng() % (kHeight - 1400));
        for (int d = 0; d < 900; d += 24)
            for (int k = 0; k < 600; ++k)
                for (int t = 0; t < 2; ++t)
                    Black(page, x0 + d + k / 2 + t, y0 + k);
    }
    // Lettering-like marks: short strokes in rows.
    for (int n = 0; n < 40000; ++n) {
        const int x = int(rng() % kWidth), y = int(rng() % kHeight), len = 8 + int(rng() % 20);
        const bool across = rng() % 2;
        for (int k = 0; k < len; ++k)
            for (int t = 0; t < 3; ++t)
                Black(page, across ? x + k : x + t, across ? y + t : y + k);
    }
    // Speckle.
    for (int n = 0; n < 200000; ++n)
        Black(page, int(rng() % kWidth), int(rng() % kHeight));
    // The symbol's copies, in turns 0 to 3.
    const CPSrchBitmap symbol = Symbol();
    for (int n = 0; n < kCopies; ++n) {
        CPSrchBitmap turned;
        turned.Rotate(symbol, n % 4);
        const int x0 = 200 + (n % 16) * 830 + int(rng() % 300), y0 = 300 + (n / 16) * 1150 + int(rng() % 300);
        for (int y = 0; y < kSym; ++y)
            for (int x = 0; x < kSym; ++x)
                if (turned.IsOn(x, y))
                    Black(page, x0 + x, y0 + y);
    }
    return page;
}

struct RSheet {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("esize.tif"));
    std::shared_ptr<CPSrchDwgPg> page;
    CPSrchPatDef pattern;

    RSheet()
    {
        WriteMonoBitmapTiff(path, MakeSheet(), kDpi, kDpi);
        RPSrchPageInfo info;
        info.drawingId = QStringLiteral("1");
        info.dpiX = info.dpiY = kDpi;
        info.path = path;
        info.cacheFolder = dir.filePath(QStringLiteral("temp"));
        page = std::make_shared<CPSrchDwgPg>(info);
        page->AddRef();
        page->Load();
        pattern.Pattern = Symbol();
        pattern.DpiX = pattern.DpiY = kDpi;
        pattern.AllRot = true;
    }
};

RSheet& Sheet()
{
    static RSheet sheet;
    return sheet;
}

struct RFound {
    int matches = 0;   // at the pattern's review rank or above
    int fullRank = 0;  // every pixel as the pattern's
};

// The page searched in `bands` search areas at once, each on its worker.
RFound SearchInBands(int bands)
{
    RSheet& sheet = Sheet();
    std::vector<std::unique_ptr<CPSrchDwgSrch>> areas;
    std::vector<std::unique_ptr<CPSrchSearch>> runs;
    const int band = (kHeight + bands - 1) / bands;
    for (int b = 0; b < bands; ++b) {
        auto area = std::make_unique<CPSrchDwgSrch>();
        area->HaveRect = true;
        // Each band reaches a pattern's height into the next, so no placement is lost.
        area->RectArea = {0, LONG(b * band), kWidth, LONG(std::min(kHeight, (b + 1) * band + kSym))};
        sheet.page->AddRef();
        auto run = std::make_unique<CPSrchSearch>(sheet.pattern, *area);
        run->Start(sheet.page, {}, 75, [](int, std::uint64_t) {});
        areas.push_back(std::move(area));
        runs.push_back(std::move(run));
    }
    RFound found;
    for (size_t i = 0; i < runs.size(); ++i) {
        runs[i]->Join();
        found.matches += int(areas[i]->Matches.size());
        for (const CPSrchMch& m : areas[i]->Matches)
            found.fullRank += m.Rank == 10000 ? 1 : 0;
    }
    return found;
}

// The plain sliding-window popcount: the black pixels under a 40 × 40 window at every
// placement, from column counts kept over the last 40 rows; the placements holding at least as
// many black pixels as the pattern.
long long PlainWindowCounts()
{
    const RPSrchImage& image = Sheet().page->GetImage();
    const int need = Sheet().pattern.Pattern.CountOn();
    std::vector<int> column(size_t(image.width), 0);
    long long dense = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            column[size_t(x)] += image.IsBlack(x, y) ? 1 : 0;
            if (y >= kSym)
                column[size_t(x)] -= image.IsBlack(x, y - kSym) ? 1 : 0;
        }
        if (y < kSym - 1)
            continue;
        int sum = 0;
        for (int x = 0; x < image.width; ++x) {
            sum += column[size_t(x)];
            if (x >= kSym)
                sum -= column[size_t(x - kSym)];
            if (x >= kSym - 1 && sum >= need)
                ++dense;
        }
    }
    return dense;
}

void BM_PatternSearchESheet(benchmark::State& state)
{
    Sheet();
    bench::RCores cores(int(state.range(0)));
    long long dense = 0;
    RFound found;
    bench::RunPaired(
        state, [&] { dense = PlainWindowCounts(); }, "vs_popcount", [&] { found = SearchInBands(cores.Count()); });
    benchmark::DoNotOptimize(dense);
    state.counters["matches"] = found.matches;
    state.counters["full_rank"] = found.fullRank;
    state.counters["workers"] = cores.Count();
    state.SetLabel(state.range(0) > 0 ? "2 cores" : "all cores");
}
BENCHMARK(BM_PatternSearchESheet)->Arg(2)->Arg(0)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunImagingBenchmarks(argc, argv, [] { Sheet().page.reset(); });
}

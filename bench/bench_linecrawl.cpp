// Line crawl speed: K following one long line of a 400-dpi bilevel E-size scan (17600 × 13600)
// from three clicked points, through the editor on its drawing, as a ratio against reading the
// crawl area's pixels from the page (the drawing's grab of the same rectangle into a 1-bit
// mask), the work underneath every crawl; and the time of one step (a pixel along the line).
#include "bench/BenchRatio.h"
#include "bench/BenchSheets.h"
#include "bench/ThrowawayHome.h"
#include "drawing/imaging/SorbelImg.h"
#include "drawing/imaging/SorbelImgBmp.h"
#include "editing/editor/LineCrawl.h"
#include "editing/editor/SbvDoxEd.h"
#include "editing/editor/tests/EdTestHost.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/records/Trace.h"
#include "model/search/PSrchBitmap.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

// The long line, 3 pixels wide: right along y = 1000 from x = 1000 to 16000, then down to
// y = 12000, with the speckle of a scan beside it.
constexpr int kTop = 1000;
constexpr int kLeft = 1000;
constexpr int kRight = 16000;
constexpr int kBottom = 12000;

QString SheetTiff()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    CRPageDib dib = NewPageDib(bench::kScanW, bench::kScanH, 1);
    std::memset(dib.Bits(), 0xFF, size_t(dib.ImageBytes()));
    auto black = [&](int x, int y) { dib.TopRow(y)[x >> 3] &= BYTE(~(0x80 >> (x & 7))); };
    for (int x = kLeft; x <= kRight + 1; ++x)
        for (int t = -1; t <= 1; ++t)
            black(x, kTop + t);
    for (int y = kTop; y <= kBottom; ++y)
        for (int t = -1; t <= 1; ++t)
            black(kRight + t, y);
    QRandomGenerator rng(11);
    for (int i = 0; i < 200000; ++i)
        black(int(rng.bounded(bench::kScanW)), int(rng.bounded(bench::kScanH)));
    path = dir.path() + "/crawl.tif";
    CSorbelImgBmp sheet(std::move(dib));
    sheet.SetResolution(400, 400);
    sheet.WriteTiff(path, 1);
    return path;
}

struct RCrawlBench {
    RCrawlBench()
    {
        loaded = dwg.LoadImage(SheetTiff(), 0) == 1;
        trace.SetDefaults();
        trace.DataTypes[0] = CRTrace::Length;
    }
    // A fresh editor with the three clicks of a length: two close together at the line's start,
    // the third at its far end.
    void Prepare()
    {
        editor.reset();
        editor = std::make_unique<CSbvDoxEd>(host, nullptr);
        editor->Attach();
        auto tko = std::make_unique<CSbvDoxTko>(&dwg);
        tko->SetTrace(trace, nullptr);
        editor->StartTool(CSbvDoxEd::ToolNewTko, std::move(tko), false);
        for (POINT p : {POINT{kLeft + 20, kTop}, POINT{kLeft + 120, kTop}, POINT{kRight, kBottom - 20}})
            editor->GetEditTko()->AddPt(p.x, p.y, false);
    }
    // The crawl; the points it inserted, -1 when it did not arrive.
    int Crawl()
    {
        CSbvLineCrawl crawl(*editor, false);
        if (!crawl.Run(false) || crawl.IsSplit())
            return -1;
        return editor->GetEditTko()->GetPtCount() - 3;
    }

    CSorbelDwg dwg;
    bool loaded = false;
    RTestEdHost host{&dwg};
    std::unique_ptr<CSbvDoxEd> editor;
    CRTrace trace;
};

void BM_LineCrawlStep(benchmark::State& state)
{
    RCrawlBench bench;
    if (!bench.loaded) {
        state.SkipWithError("the sheet did not open");
        return;
    }
    // The area the crawl grabs: the clicks' square grown by half on each side, within the page.
    const RECT area{0, 0, bench::kScanW, bench::kScanH};
    auto grab = [&] {
        RECT img = area;
        bench.dwg.DwgToImgRect(img);
        CPSrchBitmap mask;
        bench.dwg.GrabImgRect(img, mask, 128, nullptr);
        benchmark::DoNotOptimize(mask.GetWidth());
    };
    int inserted = -1;
    double crawlSeconds = 0;
    int crawls = 0;
    bench::RunPaired(state, grab, "vs_grab", [&] { bench.Prepare(); }, [&] {
        QElapsedTimer timer;
        timer.start();
        inserted = bench.Crawl();
        crawlSeconds += timer.nsecsElapsed() * 1e-9;
        ++crawls;
    });
    // One step of the walk is one pixel along the line.
    const double linePixels = double(kRight - kLeft) + double(kBottom - kTop);
    state.counters["inserted_points"] = inserted;
    state.counters["us_per_step"] = crawls ? crawlSeconds / crawls / linePixels * 1e6 : 0;
    if (inserted < 0)
        state.SkipWithError("the crawl did not arrive");
}
BENCHMARK(BM_LineCrawlStep)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    bench::RThrowawayHome home;
    QApplication app(argc, argv);
    InitImaging();
    InstallDwgImaging();
    bench::RunBenchmarks(argc, argv);
    ExitImaging();
    return 0;
}

// Snapping speed: the vector-path search of one mouse move over a dense E-size PDF page, as a
// ratio against the kit loading that page and walking its paths once (the work of a page
// change); a mouse move must cost a small part of it.
#include "bench/ImagingBenchMain.h"
#include "drawing/imaging/SorbelImg.h"
#include "drawing/imaging/SorbelImgPdf.h"
#include "drawing/imaging/tests/PdfFixture.h"
#include "editing/snap/SnapMgr.h"
#include "editing/snap/tests/SnapTestHost.h"
#include "platform/pdf/PdfKit.h"

#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr double kSheetW = 36 * 72;
constexpr double kSheetH = 48 * 72;

// 20,000 short lines, 2,000 rectangles and 1,000 five-point polylines.
QString DensePdf()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    QRandomGenerator rng(7);
    auto num = [](double v) { return QByteArray::number(v, 'f', 1); };
    QByteArray content = "0.5 w 0 G\n";
    for (int i = 0; i < 20000; ++i) {
        const double x = rng.bounded(kSheetW);
        const double y = rng.bounded(kSheetH);
        content += num(x) + " " + num(y) + " m " + num(x + rng.bounded(120.0) - 60) + " " +
                   num(y + rng.bounded(120.0) - 60) + " l S\n";
    }
    for (int i = 0; i < 2000; ++i)
        content += num(rng.bounded(kSheetW)) + " " + num(rng.bounded(kSheetH)) + " 30 20 re S\n";
    for (int i = 0; i < 1000; ++i) {
        double x = rng.bounded(kSheetW);
        double y = rng.bounded(kSheetH);
        content += num(x) + " " + num(y) + " m";
        for (int k = 0; k < 4; ++k) {
            x += rng.bounded(40.0) - 20;
            y += rng.bounded(40.0) - 20;
            content += " " + num(x) + " " + num(y) + " l";
        }
        content += " S\n";
    }
    path = dir.path() + "/dense.pdf";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(imgtest::OnePagePdf(kSheetW, kSheetH, content));
    return path;
}

// Seconds of one page load and walk of its objects by the kit, the fastest of three.
double KitLoadWalkSeconds()
{
    static const double seconds = [] {
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            auto doc = pdfkit::Document::Open(DensePdf());
            auto page = doc->LoadPage(0);
            benchmark::DoNotOptimize(page->Objects());
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        return best;
    }();
    return seconds;
}

void BM_BaselineKitLoadWalk(benchmark::State& state)
{
    for (auto _ : state) {
        auto doc = pdfkit::Document::Open(DensePdf());
        auto page = doc->LoadPage(0);
        benchmark::DoNotOptimize(page->Objects());
    }
}
BENCHMARK(BM_BaselineKitLoadWalk)->Unit(benchmark::kMillisecond);

void RunSnapMoves(benchmark::State& state, int mode)
{
    CSorbelImgPdf pdf;
    pdf.OpenPdf(DensePdf());
    pdf.LoadPage(0);
    pdf.HasVectorPaths();
    snaptest::RZoomView view;
    snaptest::RTestHost host;
    host.view = &view;
    host.pdf = &pdf;
    std::unique_ptr<CSbvSnapMgr> mgr = CreateSnapMgr(mode, host);
    const RECT page = pdf.GetRect();
    QRandomGenerator rng(11);
    double total = 0;
    for (auto _ : state) {
        const int x = int(rng.bounded(page.right));
        const int y = int(rng.bounded(page.bottom));
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(mgr->Snap(x, y, false));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (state.iterations() > 0)
        state.counters["vs_kit_load"] = total / double(state.iterations()) / KitLoadWalkSeconds();
}

void BM_SnapPtLineMove(benchmark::State& state)
{
    RunSnapMoves(state, SnapPtLine);
}
BENCHMARK(BM_SnapPtLineMove)->Unit(benchmark::kMicrosecond);

void BM_SnapPolylineMove(benchmark::State& state)
{
    RunSnapMoves(state, SnapPolyline);
}
BENCHMARK(BM_SnapPolylineMove)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunImagingBenchmarks(argc, argv);
}

// Snapping speed: the vector-path search of one mouse move over a dense E-size PDF page, as a
// ratio against the 16 ms of one frame at 60 frames a second, which a mouse move must leave
// room in; and the kit's one-time reading of the page's paths, against the same frame. The
// measuring tool's whole move in the drawing window is bench_measdrag's.
#include "bench/BenchDensePdf.h"
#include "bench/BenchRatio.h"
#include "bench/ImagingBenchMain.h"
#include "drawing/imaging/SorbelImgPdf.h"
#include "editing/snap/SnapMgr.h"
#include "editing/snap/tests/SnapTestHost.h"
#include "platform/pdf/PdfKit.h"

#include <QGuiApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>


namespace {

using bench::DensePdf;

// One frame at 60 frames a second.
constexpr double kFrameSeconds = 1.0 / 60;

// The kit opening the page and reading its paths: the work the snapping waits for once a page.
void BM_KitPathExtraction(benchmark::State& state)
{
    bench::RunRatio(state, kFrameSeconds, "vs_frame", [] {
        auto doc = pdfkit::Document::Open(DensePdf());
        auto page = doc->LoadPage(0);
        benchmark::DoNotOptimize(page->Objects());
    });
}
BENCHMARK(BM_KitPathExtraction)->Unit(benchmark::kMillisecond);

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
    int x = 0;
    int y = 0;
    bench::RunRatio(
        state, kFrameSeconds, "vs_frame",
        [&] {
            x = int(rng.bounded(page.right));
            y = int(rng.bounded(page.bottom));
        },
        [&] { benchmark::DoNotOptimize(mgr->Snap(x, y, false)); });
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

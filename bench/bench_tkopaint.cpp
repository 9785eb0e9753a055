// Measurement painting: a repaint of an update rectangle that holds about 100 of 10,000 filled
// and outlined measurements, as a ratio against the full repaint of all of them; regions are
// clipped before they are combined, so the small repaint must cost a small part of the full one.
#include "bench/BenchRings.h"
#include "bench/ThrowawayHome.h"
#include "drawing/imaging/GdipMgr.h"
#include "drawing/doxdraw/DoxDraw.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// Window pixels are drawing pixels at half size.
class RHalfView : public RDoxViewMap {
public:
    POINT DwgToWnd(POINT p) const override { return {p.x / 2, p.y / 2}; }
    POINT WndToDwg(POINT p) const override { return {p.x * 2, p.y * 2}; }
    int ImgToWndDx(int n) const override { return n / 2; }
    int ImgToWndDy(int n) const override { return n / 2; }
    int GetDeviceDpiX() const override { return 96; }
    int GetDeviceDpiY() const override { return 96; }
    int GetPtSize() const override { return 20; }
};

constexpr int kGrid = 100;   // 100 x 100 measurements
constexpr int kCell = 40;    // drawing pixels per grid cell
constexpr int kWnd = kGrid * kCell / 2;

struct RPage {
    std::vector<std::unique_ptr<CSbvDoxTko>> tkos;
    RHalfView view;
    QImage target{kWnd, kWnd, QImage::Format_ARGB32_Premultiplied};

    RPage()
    {
        const CRTrace trace = bench::AreaTrace();
        for (int gy = 0; gy < kGrid; ++gy) {
            for (int gx = 0; gx < kGrid; ++gx) {
                auto tko = std::make_unique<CSbvDoxTko>();
                bench::MakeRing(*tko, trace, gx, gy, kCell);
                tkos.push_back(std::move(tko));
            }
        }
    }

    // What the drawing window does for one update rectangle: every measurement whose bounds
    // meet it, clipped to it.
    void Paint(const RECT& clip)
    {
        QPainter painter(&target);
        painter.setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
        painter.fillRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top), Qt::white);
        auto g = CreateGdipGraphics(painter);
        const RECT dwgClip = view.WndToDwgRect(clip);
        for (const auto& tko : tkos) {
            if (tko->IntersectsRect(dwgClip, &view))
                DrawTkoPlus(*tko, *g, view, 0, clip);
        }
    }
};

RPage& Page()
{
    static RPage page;
    return page;
}

constexpr RECT kWhole{0, 0, kWnd, kWnd};
// Ten by ten cells of the grid.
constexpr RECT kUpdate{800, 800, 800 + 10 * kCell / 2, 800 + 10 * kCell / 2};

double FullRepaintSeconds()
{
    static const double seconds = [] {
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            Page().Paint(kWhole);
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        return best;
    }();
    return seconds;
}

void BM_FullRepaint(benchmark::State& state)
{
    for (auto _ : state)
        Page().Paint(kWhole);
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_UpdateRectRepaint(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Page().Paint(kUpdate);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (state.iterations() > 0)
        state.counters["vs_full"] = total / double(state.iterations()) / FullRepaintSeconds();
}
BENCHMARK(BM_UpdateRectRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The settings and the standards database of a throwaway home.
    bench::RThrowawayHome home;
    QGuiApplication app(argc, argv);
    bench::RunBenchmarks(argc, argv);
    return 0;
}

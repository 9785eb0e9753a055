// Measurement painting: a repaint of an update rectangle that holds about 100 of 10,000 filled
// and outlined measurements, as a ratio against the full repaint of all of them; regions are
// clipped before they are combined, so the small repaint must cost a small part of the full one.
#include "drawing/imaging/GdipMgr.h"
#include "model/display/DoxDraw.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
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
        CRTrace trace;
        trace.Unset = 0;
        trace.DataTypes[0] = CRTrace::Area;
        trace.FillStyle = CRTrace::FillSolid;
        trace.FillColor = 0x80C0FF;
        trace.LineStyle = CRTrace::LineSolid;
        trace.LineWidth = 2;
        trace.LineClosed = 1;
        for (int gy = 0; gy < kGrid; ++gy) {
            for (int gx = 0; gx < kGrid; ++gx) {
                auto tko = std::make_unique<CSbvDoxTko>();
                tko->SetTrace(trace, nullptr);
                const double cx = gx * kCell + kCell / 2.0;
                const double cy = gy * kCell + kCell / 2.0;
                // A twelve-point ring, clockwise on the screen.
                for (int k = 0; k < 12; ++k) {
                    const double a = k * 3.14159 / 6;
                    tko->AddPt(int(cx + 16 * std::cos(a)), int(cy + 16 * std::sin(a)), false);
                }
                tko->Recalc(1);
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
    // The settings and the standards database of a throwaway home, never the user's.
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "VRNO_MACHINE_CONFIG_DIR"})
        qputenv(name, home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

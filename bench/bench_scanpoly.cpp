// Scan lines of an area with N outline points and a cut-out, M lines each way as a joist
// layout (one direction) and a grid layout (turned by 90 degrees for the second), against
// Qt's scan conversion of the same outline into row spans (QRegion) as the ratio's base.
#include "foundation/ScanPoly.h"

#include <QPolygon>
#include <QRegion>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A star-shaped outline of n points inside a square of side m, and a square cut-out.
std::vector<POINT> Outline(int n, int m)
{
    std::vector<POINT> pts;
    const double c = m / 2.0;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double r = (i % 2 ? 0.48 : 0.36) * m;
        pts.push_back({LONG(c + r * std::cos(a)), LONG(c + r * std::sin(a))});
    }
    return pts;
}

class RArea : public RScanPolySource {
public:
    RArea(int n, int m) : m_outline(Outline(n, m)), m_m(m) {}
    int GetGroupCount() const override { return 2; }
    std::vector<POINT> GetItemPts(int group) const override
    {
        if (group == 0)
            return m_outline;
        const LONG a = m_m * 4 / 10, b = m_m * 6 / 10;
        return {{a, a}, {b, a}, {b, b}, {a, b}};
    }
    int GetGroupKind(int group) const override { return group == 0 ? 1 : 0; }
    RECT GetBounds() const override { return {0, 0, m_m, m_m}; }
    const std::vector<POINT>& OutlinePoints() const { return m_outline; }

private:
    std::vector<POINT> m_outline;
    LONG m_m;
};

void ScanAll(const CRScanPoly& poly, int m, benchmark::State& state)
{
    std::vector<CRLnSeg> runs;
    const RECT& b = poly.GetBounds();
    double total = 0;
    for (int i = 0; i < m; ++i) {
        poly.ScanLine(runs, b.top + (b.bottom - b.top) * (i + 0.5) / m);
        for (const CRLnSeg& r : runs)
            total += r.x1 - r.x0;
    }
    benchmark::DoNotOptimize(total);
}

void BM_ScanPolyJoists(benchmark::State& state)
{
    const int n = int(state.range(0)), m = int(state.range(1));
    RArea area(n, m);
    CRScanPoly poly;
    poly.SetFromDoxel(area);
    for (auto _ : state)
        ScanAll(poly, m, state);
}

void BM_ScanPolyGrid(benchmark::State& state)
{
    const int n = int(state.range(0)), m = int(state.range(1));
    RArea area(n, m);
    CRScanPoly across;
    across.SetFromDoxel(area);
    CRScanPoly along;
    along.SetAngle(90);
    along.SetFromDoxel(area);
    for (auto _ : state) {
        ScanAll(across, m, state);
        ScanAll(along, m, state);
    }
}

// The base: Qt turns the same outline (without the cut-out, which only makes ours slower)
// into one span per row, m rows high.
void BM_QRegionRows(benchmark::State& state)
{
    const int n = int(state.range(0)), m = int(state.range(1));
    RArea area(n, m);
    QPolygon poly;
    for (const POINT& p : area.OutlinePoints())
        poly << QPoint(p.x, p.y);
    for (auto _ : state) {
        const QRegion region(poly);
        long total = 0;
        for (const QRect& r : region)
            total += r.width();
        benchmark::DoNotOptimize(total);
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int n : {16, 256, 4096})
        for (int m : {100, 1000})
            b->Args({n, m});
}

}  // namespace

BENCHMARK(BM_ScanPolyJoists)->Apply(Sizes);
BENCHMARK(BM_ScanPolyGrid)->Apply(Sizes);
BENCHMARK(BM_QRegionRows)->Apply(Sizes);
BENCHMARK_MAIN();

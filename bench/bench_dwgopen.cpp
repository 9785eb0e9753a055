// A stored drawing with 10,000 area measurements on one page, and one with 99,856, each with a
// page scale, painted by a drawing window: opening each (the doxels read from the project database and the page painted
// once) against a plain SQLite read of the same rows plus plain QPainter calls of the same
// shapes, with the heap it keeps against the rows' and the page picture's bytes; the read alone,
// and the data layer's walk over the rows alone;
// a full repaint against those QPainter calls; the frame of a pan step and of a zoom step
// against the 16.7 ms frame, with the time until the window's sharp picture follows.
#include "bench/BenchPlainRows.h"
#include "bench/BenchProjDb.h"
#include "bench/BenchRatio.h"
#include "bench/BenchRings.h"
#include "bench/BenchWindow.h"
#include "bench/ThrowawayHome.h"
#include "data/DBaseCtr.h"
#include "data/DataItr.h"
#include "data/DataLayer.h"
#include "data/DbEnv.h"
#include "drawing/display/DwgPainter.h"
#include "drawing/display/DwgVwMap.h"
#include "drawing/imaging/GdipMgr.h"
#include "drawing/imaging/SorbelImgBmp.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "drawing/doxdraw/DoxDraw.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "platform/registry/Registry.h"
#include "model/projects/SbvProj.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kGrid = 100;  // 100 × 100 measurements
constexpr int kCell = 40;   // page pixels per grid cell
constexpr int kPage = kGrid * kCell;
constexpr int kWndW = 1920;
constexpr int kWndH = 1080;
const QString kDocId = QStringLiteral("5.1");
// A second drawing of the same project holding 100,000 measurements on a page of its own size.
constexpr int kBigGrid = 316;  // 316 × 316 = 99,856 measurements
constexpr int kBigPage = kBigGrid * kCell;
const QString kBigDocId = QStringLiteral("5.2");

struct RStoredPage {
    QTemporaryDir folder;
    CSbvProjDBMgr* mgr = nullptr;
    QString dbPath;
    // The doxel rows of the first drawing are rows 1 to this, the second's the rows after it.
    sqlite3_int64 smallLastRow = 0;

    // The plain read of the rows of one of the two drawings.
    size_t PlainRead(bool big) const
    {
        return big ? bench::PlainDoxelRowRead(dbPath, smallLastRow + 1) : bench::PlainDoxelRowRead(dbPath, 1, smallLastRow);
    }

    bool Open()
    {
        mgr = bench::OpenBenchProjDb(folder.path(), dbPath);
        if (!mgr)
            return false;
        const QString projId = QStringLiteral("5");
        if (!bench::AddBenchProjDwg(*mgr, projId, QStringLiteral("Tower"), folder.path(), kDocId) ||
            !AddRings(kDocId, kGrid))
            return false;
        smallLastRow = bench::LastDoxelRow(dbPath);
        QString error;
        CSorbelDwg big(mgr);
        big.SetID(kBigDocId);
        big.SetProjID(projId);
        if (!mgr->AddDwg(big, &error))
            return bench::StoreFailed("drawing", error);
        return AddRings(kBigDocId, kBigGrid) && AddPageScale(kDocId, projId) && AddPageScale(kBigDocId, projId);
    }

    // A drawing in use has a page scale, which every measurement's quantities follow on a read.
    bool AddPageScale(const QString& docId, const QString& projId)
    {
        CSorbelDwg dwg(mgr);
        dwg.SetID(docId);
        dwg.SetProjID(projId);
        CRScale scale;
        scale.Unset = 0;
        scale.DwgUom = ScaleInch;
        scale.ActUom = ScaleFoot;
        scale.DwgDist = 1.0;
        scale.ActDist = 40.0;
        dwg.SetPageScale(scale, 0);
        CRScaleDet stored;
        return mgr->GetPageScale(docId, 0, &stored) || bench::StoreFailed("page scale", {});
    }

    // Rings of the grid's size stored on the drawing, in one unit.
    bool AddRings(const QString& docId, int grid)
    {
        QString error;
        const CRTrace trace = bench::AreaTrace();
        auto* db = static_cast<CRDBaseCtr*>(mgr->GetDatabase());
        db->BeginWork();
        for (int gy = 0; gy < grid; ++gy) {
            for (int gx = 0; gx < grid; ++gx) {
                CSbvDoxTko tko;
                tko.SetDwgID(docId);
                bench::MakeRing(tko, trace, gx, gy, kCell);
                if (!mgr->NewDoxId(tko) || !mgr->AddDox(tko, error)) {
                    db->EndWork(false);
                    return bench::StoreFailed("measurement", error);
                }
            }
        }
        return db->EndWork(true) == DataOk || bench::StoreFailed("measurements' transaction", {});
    }
};

RStoredPage* g_stored = nullptr;

// The drawing as it is opened: a white bilevel page and the measurements read from the
// database.
struct ROpenDwg {
    CSorbelDwg dwg{g_stored->mgr};
    double pageBytes = 0;  // of the page picture

    explicit ROpenDwg(const QString& docId = kDocId)
    {
        const int side = docId == kBigDocId ? kBigPage : kPage;
        CRPageDib dib = NewPageDib(side, side, 1);
        std::memset(dib.Bits(), 0xFF, size_t(dib.ImageBytes()));
        pageBytes = double(dib.ImageBytes());
        dwg.SetImg(std::make_unique<CSorbelImgBmp>(std::move(dib)));
        dwg.SetID(docId);
        dwg.SetProjID(QStringLiteral("5"));
    }
};

// The window every figure paints through, its client area 1920 × 1080.
// Made on first use, closed before the imaging stops.
std::unique_ptr<bench::RBenchWindow> g_window;

bench::RBenchWindow& Window()
{
    if (!g_window)
        g_window = std::make_unique<bench::RBenchWindow>(kWndW, kWndH);
    return *g_window;
}

// The shapes as window polygons, for the plain QPainter side.
std::vector<QPolygon> WindowShapes(const CSorbelDwg& dwg, const CRDwgVwMap& view)
{
    std::vector<QPolygon> shapes;
    for (const auto& dox : dwg.GetDoxs()) {
        const auto& tko = static_cast<const CSbvDoxTko&>(*dox);
        QPolygon poly;
        for (const CRTkoPt& p : tko.GetItem(0).Pts) {
            const POINT w = view.DwgToWnd(p.Pt());
            poly << QPoint(w.x, w.y);
        }
        shapes.push_back(poly);
    }
    return shapes;
}

void PlainPaint(QImage& target, const std::vector<QPolygon>& shapes)
{
    QPainter dc(&target);
    dc.fillRect(target.rect(), Qt::white);
    // The pen and fill of the measurements' trace: round joins, half-opaque fill.
    QColor fill(0xFF, 0xC0, 0x80, 128);
    QPen pen(QColor(0xFF, 0xC0, 0x80), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (const QPolygon& poly : shapes) {
        QPainterPath path;
        path.addPolygon(poly);
        path.closeSubpath();
        dc.fillPath(path, fill);
        dc.setPen(pen);
        dc.drawPolygon(poly);
    }
}

// The heap's bytes in use: what an open drawing keeps, whatever the pages of memory hold.
double HeapBytes() { return double(mallinfo2().uordblks); }

void RunOpen(benchmark::State& state, bool big)
{
    const QString& docId = big ? kBigDocId : kDocId;
    std::vector<QPolygon> shapes;
    QImage plain(kWndW, kWndH, QImage::Format_RGB32);
    {
        ROpenDwg probe(docId);
        probe.dwg.ReloadDoxs();
        CRDwgVwMgr view;
        view.SetDwg(&probe.dwg);
        view.SetFullView(kWndW, kWndH);
        shapes = WindowShapes(probe.dwg, view);
        state.counters["doxels"] = double(probe.dwg.GetDoxs().size());
    }
    bench::RBenchWindow& window = Window();
    window.Show(nullptr);
    std::unique_ptr<ROpenDwg> open;
    // Each side timed in its two halves, so the read and the paint are reported apart as well.
    double plainRead = 0, plainPaint = 0, read = 0, paint = 0;
    double kept = 0;        // by the drawing read
    double windowKept = 0;  // by the window showing it, its sharp picture painted
    size_t rowBytes = 0;
    auto once = [&](bool timed) {
        const double pr = bench::SecondsOf([&] { rowBytes = g_stored->PlainRead(big); });
        const double pp = bench::SecondsOf([&] { PlainPaint(plain, shapes); });
        window.Wnd().SetDwg(nullptr);
        open.reset();
        const double before = HeapBytes();
        const double r = bench::SecondsOf([&] {
            open = std::make_unique<ROpenDwg>(docId);
            open->dwg.ReloadDoxs();
        });
        const double afterRead = HeapBytes();
        const double p = bench::SecondsOf([&] {
            window.Wnd().SetDwg(&open->dwg);
            window.Frame();
        });
        window.Settle();
        kept = afterRead - before;
        windowKept = HeapBytes() - afterRead;
        if (timed) {
            plainRead += pr;
            plainPaint += pp;
            read += r;
            paint += p;
        }
    };
    once(false);
    for (auto _ : state)
        once(true);
    if (plainRead + plainPaint > 0) {
        state.counters["vs_plain"] = (read + paint) / (plainRead + plainPaint);
        state.counters["read_vs_plain_read"] = read / plainRead;
        state.counters["paint_vs_qpainter"] = paint / plainPaint;
    }
    // What the open drawing holds against the bytes of its rows and of its page picture.
    state.counters["memory_vs_rows"] = kept / (double(rowBytes) + open->pageBytes);
    state.counters["window_mb"] = windowKept / 1e6;
    window.Wnd().SetDwg(nullptr);
}

void BM_OpenDwg10kDoxels(benchmark::State& state) { RunOpen(state, false); }
BENCHMARK(BM_OpenDwg10kDoxels)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same for the drawing of 99,856 measurements.
void BM_OpenDwg100kDoxels(benchmark::State& state) { RunOpen(state, true); }
BENCHMARK(BM_OpenDwg100kDoxels)->Unit(benchmark::kMillisecond)->Iterations(3);

// The read alone of opening a drawing: its stored measurements read into the drawing, against
// a plain SQLite read of every column of the same rows (`vs_plain_read`), at 10,000 and at
// 100,000 measurements.
void BM_ReadDwgDoxels(benchmark::State& state)
{
    const bool big = state.range(0) > 10000;
    const QString& docId = big ? kBigDocId : kDocId;
    std::unique_ptr<ROpenDwg> open;
    size_t read = 0;
    bench::RunPaired(
        state, [&] { benchmark::DoNotOptimize(g_stored->PlainRead(big)); }, "vs_plain_read",
        [&] { open.reset(); },
        [&] {
            open = std::make_unique<ROpenDwg>(docId);
            open->dwg.ReloadDoxs();
            read = open->dwg.GetDoxs().size();
        });
    state.counters["doxels"] = double(read);
}
BENCHMARK(BM_ReadDwgDoxels)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The data layer's part of that read: the walk over the drawing's doxel rows in the order of
// its index, every row's bytes reached, nothing made of them, against the same plain read.
void BM_WalkDwgRows(benchmark::State& state)
{
    const bool big = state.range(0) > 10000;
    const QString& docId = big ? kBigDocId : kDocId;
    CRDataSrc* doxels = g_stored->mgr->GetDatabase()->GetSource(QStringLiteral("Doxels"));
    size_t rows = 0;
    size_t bytes = 0;
    bench::RunPaired(state, [&] { benchmark::DoNotOptimize(g_stored->PlainRead(big)); }, "vs_plain_read", [&] {
        rows = bytes = 0;
        CRDataItrPar walk(*doxels, 1, true);
        for (int found = walk.First(docId, 0); found; found = walk.Next(0)) {
            ++rows;
            bytes += size_t(static_cast<CRDSrcCtr*>(doxels)->CurView().size());
        }
    });
    benchmark::DoNotOptimize(bytes);
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_WalkDwgRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// A stored drawing, opened once and shown in the window.
ROpenDwg& Opened(bool big = false)
{
    static ROpenDwg* drawings[2] = {};
    ROpenDwg*& open = drawings[big ? 1 : 0];
    if (!open) {
        open = new ROpenDwg(big ? kBigDocId : kDocId);
        open->dwg.ReloadDoxs();
    }
    if (Window().Wnd().GetDwg() != &open->dwg)
        Window().Show(&open->dwg);
    return *open;
}

// Applies the view text to the window and waits for its sharp picture.
void ShowView(const QString& text)
{
    CRWndDwgLt& wnd = Window().Wnd();
    wnd.GetVwMgr().ApplyView(kWndW, kWndH, text, false);
    wnd.UpdateScroll();
    Window().Frame();
    Window().Settle();
}

// Every measurement painted again after a change of all of them (all hidden and shown again):
// nothing kept can serve.
void BM_FullRepaint10k(benchmark::State& state)
{
    ROpenDwg& open = Opened();
    CRWndDwgLt& wnd = Window().Wnd();
    wnd.GetVwMgr().SetFullView(kWndW, kWndH);
    wnd.UpdateScroll();
    const std::vector<QPolygon> shapes = WindowShapes(open.dwg, wnd.GetVwMgr());
    QImage plain(kWndW, kWndH, QImage::Format_RGB32);
    bench::RunPaired(
        state, [&] { PlainPaint(plain, shapes); }, "vs_qpainter",
        [&] {
            open.dwg.SetHideAllDox(1);
            open.dwg.SetHideAllDox(0);
        },
        [&] { Window().Frame(); });
}
BENCHMARK(BM_FullRepaint10k)->Unit(benchmark::kMillisecond)->Iterations(10);

// Pan steps of a window at half size (about 5,000 measurements in view) over the page.
void RunPan(benchmark::State& state, bool big)
{
    Opened(big);
    ShowView(QStringLiteral("2000;0;0"));
    CRWndDwgLt& wnd = Window().Wnd();
    const int page = big ? kBigPage : kPage;
    int step = 40;
    Window().RunFrames(
        state,
        [&] {
            const POINT at = wnd.GetVwMgr().GetOrigin();
            if (at.x + step < 0 || at.x + step + 2 * kWndW > page)
                step = -step;
            wnd.ScrollViewBy(step, 0);
        },
        [] {});
}

void BM_PanFrame10k(benchmark::State& state) { RunPan(state, false); }
BENCHMARK(BM_PanFrame10k)->Unit(benchmark::kMillisecond);

// The same on the page of 99,856 measurements: the view's part of them found among all.
void BM_PanFrame100k(benchmark::State& state) { RunPan(state, true); }
BENCHMARK(BM_PanFrame100k)->Unit(benchmark::kMillisecond);

// A wheel-zoom step in and out again at the window's centre.
void BM_ZoomFrame10k(benchmark::State& state)
{
    Opened();
    ShowView(QStringLiteral("2000;400;400"));
    Window().RunZoomSteps(state);
}
BENCHMARK(BM_ZoomFrame10k)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The settings, the standards database and the project database of a throwaway home.
    bench::RThrowawayHome home;
    QApplication app(argc, argv);
    RDwgPaintHooks hooks;
    hooks.drawDox = [](const CSbvDox& dox, QPainter& dc, const CRDwgVwMap& view, int flags, const RECT& clip) {
        CRGdipGraphics g(dc);
        DrawDoxPlus(dox, g, view, flags, clip);
        return g.GetLooseText();
    };
    SetDwgPaintHooks(hooks);
    RStoredPage stored;
    if (!stored.Open()) {
        std::fprintf(stderr, "the project database could not be prepared\n");
        return 1;
    }
    g_stored = &stored;
    bench::RunBenchmarks(argc, argv);
    g_window.reset();
    SetDwgPaintHooks({});
    return 0;
}

// The measuring tool dragged in the program's drawing window: the area command started, the
// button pressed on the dense vector E-size page, and each mouse move sent to the window's
// viewport with point-or-line snapping and the rubber band on (the window's tool stack, the
// editor, the snap, the band's invalidation) and the part of the window it invalidated
// painted, against the 16.7 ms of one frame.
#include "bench/BenchDensePdf.h"
#include "bench/BenchProjDb.h"
#include "bench/BenchRatio.h"
#include "bench/ThrowawayHome.h"
#include "drawing/display/DwgVwMap.h"
#include "drawing/imaging/SorbelImg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "editing/editor/tests/EdTestHost.h"
#include "editing/snap/SnapMgr.h"
#include "editing/tools/WndToolStack.h"
#include "foundation/DoxEdCmds.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kCx = 1200;
constexpr int kCy = 900;
constexpr double kFrameSeconds = 1.0 / 60;
const QString kDocId = QStringLiteral("5.1");

CSbvProjDBMgr* g_mgr = nullptr;

void Send(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), to->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

void BM_MeasuringToolMove(benchmark::State& state)
{
    CSorbelDwg dwg(g_mgr);
    if (dwg.LoadImage(bench::DensePdf(), 0) != 1 || !dwg.HasVectorPaths()) {
        state.SkipWithError("the dense page did not open with its vector paths");
        return;
    }
    dwg.SetID(kDocId);
    dwg.SetProjID(QStringLiteral("5"));
    dwg.SetPageScale(FortyFeetPerInch(), 0);
    CRWndDwg wnd;
    wnd.resize(kCx, kCy);
    wnd.show();
    wnd.SetDwg(&dwg);
    QApplication::processEvents();
    QWidget* view = wnd.viewport();
    wnd.GetVwMgr().SetFullView(view->width(), view->height());
    wnd.UpdateScroll();
    auto* adapter = dynamic_cast<CSbvDwgDoxEd*>(wnd.GetDoxEd());
    if (!adapter) {
        state.SkipWithError("the window has no editor");
        return;
    }
    CSbvDoxEd& ed = adapter->GetEditor();
    adapter->OnCmd(RDoxEdCmd::NewArea);
    ed.SetPolarMode(true, SnapPtLine, false);
    if (!ed.GetEditTko() || adapter->GetSnapMode() != SnapPtLine) {
        state.SkipWithError("the area command or the point-or-line snapping did not start");
        return;
    }
    view->repaint();
    const QPoint centre(view->height() / 3, view->height() / 2);
    Send(view, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();
    // The moves stay over the page, which fills the window's height.
    const RECT page = dwg.GetImg()->GetRect();
    const POINT corner = wnd.GetVwMgr().DwgToWnd(POINT{page.right, page.bottom});
    const int cx = std::clamp(int(corner.x), 1, view->width());
    const int cy = std::clamp(int(corner.y), 1, view->height());
    QRandomGenerator rng(13);
    QPoint at = centre;
    bench::RunRatio(
        state, kFrameSeconds, "vs_frame", [&] { at = QPoint(int(rng.bounded(cx)), int(rng.bounded(cy))); },
        [&] {
            Send(view, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            // The rubber band's invalidated part is painted as the window's next frame.
            QApplication::processEvents();
        });
    Send(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    state.counters["points"] = double(ed.GetEditTko() ? ed.GetEditTko()->GetPtCount() : 0);
    wnd.SetDwg(nullptr);
}
BENCHMARK(BM_MeasuringToolMove)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    bench::RThrowawayHome home;
    QApplication app(argc, argv);
    InitImaging();
    QTemporaryDir folder;
    QString dbPath;
    g_mgr = bench::OpenBenchProjDb(folder.path(), dbPath);
    if (!g_mgr || !bench::AddBenchProjDwg(*g_mgr, QStringLiteral("5"), QStringLiteral("Tower"), folder.path(), kDocId)) {
        std::fprintf(stderr, "the project database could not be prepared\n");
        return 1;
    }
    // The rubber band follows the mouse between clicks, as the drag draws it.
    GetAppPrefs()->WriteInt(RPref::DwgView_RBand, 1);
    InstallWndToolStack();
    InstallDoxEdWndHooks();
    bench::RunBenchmarks(argc, argv);
    ExitImaging();
    return 0;
}

// Snapping speed: the vector-path search of one mouse move over a dense E-size PDF page, alone
// and through the measuring tool (snap, feedback, hand-over to the editor), as a ratio against
// the 16 ms of one frame at 60 frames a second, which a mouse move must leave room in; and the
// kit's one-time reading of the page's paths, against the same frame.
#include "bench/BenchRatio.h"
#include "bench/ImagingBenchMain.h"
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/imaging/SorbelImg.h"
#include "drawing/imaging/SorbelImgPdf.h"
#include "drawing/imaging/tests/PdfFixture.h"
#include "editing/snap/SnapMgr.h"
#include "editing/snap/tests/SnapTestHost.h"
#include "editing/tools/MsMgr.h"
#include "editing/tools/MsMgrWnd.h"
#include "editing/tools/tests/ToolTestEditor.h"
#include "platform/pdf/PdfKit.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>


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

// A window of the drawing without a widget: what the measuring tool asks of it is its view.
class RBenchWnd : public RMsMgrWnd {
public:
    RBenchWnd(CSorbelDwg& dwg, RMsMgrDoxEd& editor) : m_dwg(dwg), m_editor(editor)
    {
        m_view.SetDwg(&dwg);
        m_view.Relayout(kCx, kCy);
    }
    QWidget* GetWidget() override { return nullptr; }
    CRDwgVwMgr& GetViewMgr() override { return m_view; }
    RDwgScrollBars* GetScrollBars() override { return nullptr; }
    CSorbelDwg* GetDwg() override { return &m_dwg; }
    RMsMgrDoxEd* GetDoxEd() override { return &m_editor; }
    RECT GetClientRect() const override { return {0, 0, kCx, kCy}; }
    POINT ClientToScreen(POINT p) const override { return p; }
    Qt::MouseButtons GetMouseButtons() const override { return Qt::LeftButton; }
    void SetCapture(bool) override {}
    void SetMouseCursor(const QCursor&) override {}
    void UpdateFeedback() override {}
    void UpdateScroll() override {}
    void InvalidateAll() override {}
    int OnDblClkHit(int, int) override { return MsPass; }
    void StartTimer(int, int) override {}
    void KillTimer(int) override {}
    void PostMsg(int, int) override {}
    void SetDlgOpen(bool, int) override {}
    void ShowMagnifier(CSbvMsMgrX&) override {}
    void MoveMagnifier(POINT, POINT) override {}
    void HideMagnifier() override {}
    std::optional<POINT> MagnifierWndToImg(POINT) const override { return std::nullopt; }
    std::optional<RECT> GetMagnifierRect() const override { return std::nullopt; }

    static constexpr int kCx = 1200;
    static constexpr int kCy = 900;

private:
    CSorbelDwg& m_dwg;
    RMsMgrDoxEd& m_editor;
    CRDwgVwMgr m_view;
};

// One drag move of the measuring tool with point-or-line snapping over the whole page.
void BM_MeasuringToolMove(benchmark::State& state)
{
    CSorbelDwg dwg;
    dwg.LoadImage(DensePdf(), 0);
    auto* pdf = dynamic_cast<CSorbelImgPdf*>(dwg.GetImg());
    if (!pdf || !pdf->HasVectorPaths()) {
        state.SkipWithError("the dense page has no vector paths");
        return;
    }
    tooltest::RTestEditor editor;
    editor.pdf = pdf;
    editor.snapMode = SnapPtLine;
    RBenchWnd wnd(dwg, editor);
    RMsMgrStack stack;
    stack.top = CreateMsMgrDflt(wnd);
    PushMsMgrTo(CSbvMsMgr::TypeXDoxEd, stack);
    DispatchMsMgr(stack, EvLButtonDown, 0, RBenchWnd::kCx / 2, RBenchWnd::kCy / 2);
    QRandomGenerator rng(13);
    int x = 0;
    int y = 0;
    bench::RunRatio(
        state, kFrameSeconds, "vs_frame",
        [&] {
            x = int(rng.bounded(RBenchWnd::kCx));
            y = int(rng.bounded(RBenchWnd::kCy));
        },
        [&] { DispatchMsMgr(stack, EvMouseMove, 0, x, y); });
    benchmark::DoNotOptimize(editor.drags.size());
}
BENCHMARK(BM_MeasuringToolMove)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunImagingBenchmarks(argc, argv);
}

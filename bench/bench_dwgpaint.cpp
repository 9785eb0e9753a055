// Repainting a drawing window with 10,000 doxels on the page when the damaged rectangle holds
// about 100 of them, the image's display cache warm: the drawing's repaint against QPainter
// showing the same cached page part and drawing the same 100 rectangles directly, the two
// timed in turn in each iteration.
#include "bench/BenchRatio.h"
#include "bench/ImagingBenchMain.h"
#include "drawing/display/DwgPainter.h"
#include "drawing/display/DwgVwMap.h"
#include "drawing/imaging/SorbelImgBmp.h"
#include "model/drawing/SorbelDwg.h"
#include "model/doxels/SbvDoxTko.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kPageW = 4000;
constexpr int kPageH = 4000;
constexpr int kGrid = 100;   // 100 × 100 doxels
constexpr int kStep = 40;    // pixels between doxels
constexpr int kWndW = 1600;  // the window at ratio 1
constexpr int kWndH = 1000;
const RECT kDamaged{400, 400, 800, 800};  // 10 × 10 doxels

void DrawBox(QPainter& dc, const RECT& r) { dc.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), Qt::red); }

struct RScene {
    RScene()
    {
        CRPageDib dib = NewPageDib(kPageW, kPageH, 1);
        std::memset(dib.Bits(), 0xFF, size_t(dib.ImageBytes()));
        dwg.SetImg(std::make_unique<CSorbelImgBmp>(std::move(dib)));
        for (int i = 0; i < kGrid * kGrid; ++i) {
            auto tko = std::make_unique<CSbvDoxTko>();
            const int x = (i % kGrid) * kStep + 5;
            const int y = (i / kGrid) * kStep + 5;
            tko->AddPt(x, y, false);
            tko->AddPt(x + 20, y + 20, false);
            dwg.AddDox(std::move(tko));
        }
        RDwgPaintHooks hooks;
        hooks.drawDox = [](const CSbvDox& dox, QPainter& dc, const CRDwgVwMap& view, int, const RECT&) {
            RECT r = dox.GetVals().Bounds;
            view.DwgToWndRect(r);
            DrawBox(dc, r);
            return RECT{};
        };
        SetDwgPaintHooks(hooks);
        view.SetDwg(&dwg);
        view.ApplyView(kWndW, kWndH, QStringLiteral("1000;0;0"), false);
        image = QImage(kWndW, kWndH, QImage::Format_RGB32);
    }

    CSorbelDwg dwg;
    CRDwgVwMgr view;
    QImage image;
};

RScene& Scene()
{
    static RScene scene;
    return scene;
}

// Each iteration paints the least the repaint must do (the cached page part and the 100 doxels'
// rectangles, drawn straight) and then the drawing's repaint, so both meet the same load.
void BM_DwgRepaintWarm(benchmark::State& state)
{
    RScene& s = Scene();
    auto& img = dynamic_cast<CSorbelImg&>(*s.dwg.GetImg());
    std::vector<RECT> boxes;
    for (const auto& dox : s.dwg.GetDoxs()) {
        RECT r = dox->GetVals().Bounds;
        if (r.left < kDamaged.right && r.right > kDamaged.left && r.top < kDamaged.bottom && r.bottom > kDamaged.top)
            boxes.push_back(r);
    }
    bench::RunPaired(
        state,
        [&] {
            QPainter dc(&s.image);
            img.SetSrcRect(kDamaged);
            img.Draw(dc, kDamaged, 1);
            for (const RECT& r : boxes)
                DrawBox(dc, r);
        },
        "ratio_to_direct",
        [&] {
            QPainter dc(&s.image);
            CRDwgPainter(s.dwg).DrawImgGdip(dc, s.view, kDamaged);
        });
    state.counters["doxels"] = double(boxes.size());
}
BENCHMARK(BM_DwgRepaintWarm)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunImagingBenchmarks(argc, argv, [] { SetDwgPaintHooks({}); });
}

// Printing speed as a ratio against the PDF kit doing the same raster work in the same run: a
// dense E-size vector PDF page (36 × 48 inches, 50,000 paths) carrying 1,000 area measurements
// printed at its original scale on one E-size sheet to a PDF file at the PDF writer's 300 dpi,
// through the print layout and its bands as the print command does; the baseline is the kit
// opening the same page and rendering it at the same 300 dpi into a white buffer.
#include "bench/BenchRatio.h"
#include "bench/BenchRings.h"
#include "bench/BenchSheets.h"
#include "bench/ImagingBenchMain.h"
#include "drawing/imaging/tests/PdfFixture.h"
#include "drawing/print/BchPrtInfo.h"
#include "drawing/print/PrtLayoutDwg.h"
#include "drawing/window/DwgWndHooks.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/records/Trace.h"
#include "platform/pdf/PdfKit.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kDpi = kPdfDrawingDpi;
constexpr int kAcross = 25;
constexpr int kDown = 40;  // 1,000 measurements

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString SheetPdf()
{
    static QString path;
    if (path.isEmpty()) {
        path = Folder().path() + "/esize.pdf";
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(imgtest::OnePagePdf(bench::kSheetW, bench::kSheetH, bench::DenseVectorContent(42)));
    }
    return path;
}

// The drawing opened from its file with its 1,000 measurements: twelve-point rings filling a
// grid over the page. Made anew for every print, as a batch job opens its own drawing, so that
// nothing rendered by an earlier print is reused.
std::unique_ptr<CSorbelDwg> OpenDwg()
{
    auto dwg = std::make_unique<CSorbelDwg>();
    if (!dwg->LoadImage(SheetPdf(), 0))
        qFatal("the sheet did not open");
    const CRTrace trace = bench::AreaTrace();
    const RECT page = dwg->GetImg()->GetRect();
    const double cellW = double(page.right - page.left) / kAcross;
    const double cellH = double(page.bottom - page.top) / kDown;
    for (int gy = 0; gy < kDown; ++gy) {
        for (int gx = 0; gx < kAcross; ++gx) {
            auto tko = std::make_unique<CSbvDoxTko>(dwg.get());
            tko->SetTrace(trace, nullptr);
            const double cx = (gx + 0.5) * cellW;
            const double cy = (gy + 0.5) * cellH;
            const double r = 0.35 * std::min(cellW, cellH);
            for (int k = 0; k < 12; ++k) {
                const double a = k * 3.14159 / 6;
                tko->AddPt(int(cx + r * std::cos(a)), int(cy + r * std::sin(a)), false);
            }
            tko->Recalc(1);
            dwg->AddDox(std::move(tko));
        }
    }
    return dwg;
}

// The print command's work once its dialogs are answered: the drawing opened, the layout on
// the E-size PDF sheet, the sheet printed, the document written.
void PrintSheet()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Folder().path() + "/printed.pdf");
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(36, 48), QPageSize::Inch), QPageLayout::Portrait, QMarginsF()));
    FitPrinterForDrawing(printer);
    std::unique_ptr<CSorbelDwg> dwg = OpenDwg();
    CSbvPrtLayoutDwg layout;
    layout.SetDwg(dwg.get());
    layout.SetDeviceFromDC(printer);
    if (!layout.Compute() || layout.PageCount() != 1)
        qFatal("the E-size sheet did not lay out as one sheet (%d)", layout.PageCount());
    QPainter dc(&printer);
    layout.PrintPage(dc, 1);
    dc.end();
}

// Once before timing: the printed file is one page with the sheet's lines and the
// measurements' fill on it, so that the figure is no print of nothing.
void CheckPrinted()
{
    PrintSheet();
    std::unique_ptr<pdfkit::Document> doc = pdfkit::Document::Open(Folder().path() + "/printed.pdf");
    if (!doc || doc->PageCount() != 1)
        qFatal("the printed file is not one page");
    std::unique_ptr<pdfkit::Page> page = doc->LoadPage(0);
    QImage small(int(page->Width() / 4), int(page->Height() / 4), QImage::Format_ARGB32_Premultiplied);
    small.fill(0xFFFFFFFFu);
    page->Render({0.25f, 0, 0, 0.25f, 0, 0}, small.bits(), small.width(), small.height(), int(small.bytesPerLine()));
    int dark = 0, fill = 0;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            const QColor c = small.pixelColor(x, y);
            dark += qGray(c.rgb()) < 100 ? 1 : 0;
            // The trace's orange fill, half-opaque over white.
            fill += c.red() - c.blue() > 40 ? 1 : 0;
        }
    }
    if (dark < 1000 || fill < 1000)
        qFatal("the printed sheet lacks its lines (%d) or its measurements (%d)", dark, fill);
}

// The kit opening the page and rendering it at 300 dpi into a white buffer made beforehand.
QImage& KitCanvas()
{
    static QImage canvas(int(bench::kSheetW / 72 * kDpi), int(bench::kSheetH / 72 * kDpi),
                         QImage::Format_ARGB32_Premultiplied);
    return canvas;
}

void KitRender()
{
    std::unique_ptr<pdfkit::Document> doc = pdfkit::Document::Open(SheetPdf());
    std::unique_ptr<pdfkit::Page> page = doc->LoadPage(0);
    QImage& canvas = KitCanvas();
    const float s = float(canvas.width()) / page->Width();
    canvas.fill(0xFFFFFFFFu);
    page->Render({s, 0, 0, s, 0, 0}, canvas.bits(), canvas.width(), canvas.height(), int(canvas.bytesPerLine()));
}

void BM_BaselineKitRender300(benchmark::State& state)
{
    KitCanvas();
    for (auto _ : state)
        KitRender();
}
BENCHMARK(BM_BaselineKitRender300)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PrintESheet1000(benchmark::State& state)
{
    KitCanvas();
    CheckPrinted();
    bench::RunPaired(state, KitRender, "vs_kit", [] { PrintSheet(); });
}
BENCHMARK(BM_PrintESheet1000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    // The measurements paint as in the program.
    InstallDwgPainting();
    return RunImagingBenchmarks(argc, argv);
}

// Imaging speed, each as a ratio against the library underneath doing the same work in the same
// run, both as means of timed runs: a dense E-size (36 × 48 inch, 50,000 paths) vector PDF page
// opened and shown at 1080 × 1440 against the kit opening and rendering that page, its later
// frames against the kit's later renders; a dense 400-dpi bilevel E-size sheet (17600 × 13600)
// opened and shown at 1920 × 1080 against libtiff decoding that file, and its later frames.
#include "bench/BenchRatio.h"
#include "bench/BenchSheets.h"
#include "bench/ImagingBenchMain.h"
#include "drawing/imaging/SorbelImgBmp.h"
#include "drawing/imaging/SorbelImgPdf.h"
#include "drawing/imaging/SorbelImgTiff.h"
#include "drawing/imaging/tests/PdfFixture.h"
#include "platform/pdf/PdfKit.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <tiffio.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// --- vector PDF ----------------------------------------------------------------------------

QString VectorPdf()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    const QByteArray content = bench::DenseVectorContent(42);
    path = Folder().path() + "/esize.pdf";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(imgtest::OnePagePdf(bench::kSheetW, bench::kSheetH, content));
    return path;
}

const RECT kPdfDest{0, 0, 1080, 1440};

// The kit's own work: the page at the same scale into a white buffer of the same size.
struct KitView {
    std::unique_ptr<pdfkit::Document> doc = pdfkit::Document::Open(VectorPdf());
    std::unique_ptr<pdfkit::Page> page = doc->LoadPage(0);
    QImage canvas{kPdfDest.Width(), kPdfDest.Height(), QImage::Format_ARGB32_Premultiplied};

    void Render()
    {
        const float s = float(kPdfDest.Width()) / page->Width();
        canvas.fill(0xFFFFFFFFu);
        page->Render({s, 0, 0, s, 0, 0}, canvas.bits(), canvas.width(), canvas.height(), int(canvas.bytesPerLine()));
    }
};

// Open, load and render once: a page's first frame as the kit gives it.
void KitFirstFrame()
{
    KitView kit;
    kit.Render();
}

// A later frame: the kit renders a page it has rendered before.
KitView& KitLater()
{
    static KitView kit;
    return kit;
}

void KitLaterFrame()
{
    KitLater().Render();
}

void BM_BaselineKitFirstFrame(benchmark::State& state)
{
    for (auto _ : state)
        KitFirstFrame();
}
BENCHMARK(BM_BaselineKitFirstFrame)->Unit(benchmark::kMillisecond);

void BM_BaselineKitLaterFrame(benchmark::State& state)
{
    KitLaterFrame();
    for (auto _ : state)
        KitLaterFrame();
}
BENCHMARK(BM_BaselineKitLaterFrame)->Unit(benchmark::kMillisecond);

struct PdfView {
    CSorbelImgPdf pdf;
    QImage target{kPdfDest.Width(), kPdfDest.Height(), QImage::Format_RGB32};

    PdfView()
    {
        pdf.OpenPdf(VectorPdf());
        pdf.LoadPage(0);
    }
    RECT WholePage(int shift) const { return {shift, 0, pdf.GetWidth() + shift, pdf.GetHeight()}; }
    void Show(int shift)
    {
        QPainter dc(&target);
        pdf.Render(dc, kPdfDest, WholePage(shift), 1);
    }
};

// Opening the document and showing its page: nothing of an earlier open is kept.
void BM_PdfFirstFrame(benchmark::State& state)
{
    bench::RunPaired(state, KitFirstFrame, "vs_kit", [] {
        PdfView view;
        view.Show(0);
    });
}
BENCHMARK(BM_PdfFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(10.0);

// Alternating source rectangles make every paint a miss of the back end's own cache.
void BM_PdfNewViewFrame(benchmark::State& state)
{
    PdfView view;
    view.Show(0);
    int shift = 1;
    KitLaterFrame();
    bench::RunPaired(state, KitLaterFrame, "vs_kit", [&] {
        view.Show(shift);
        shift ^= 1;
    });
}
BENCHMARK(BM_PdfNewViewFrame)->Unit(benchmark::kMillisecond)->MinTime(10.0);

void BM_PdfRepaintWarm(benchmark::State& state)
{
    PdfView view;
    view.Show(0);
    KitLaterFrame();
    bench::RunPaired(state, KitLaterFrame, "vs_kit", [&] { view.Show(0); });
}
BENCHMARK(BM_PdfRepaintWarm)->Unit(benchmark::kMillisecond);

// --- bilevel page ----------------------------------------------------------------------------

constexpr int kPageW = bench::kScanW;

CSorbelImgBmp& Sheet()
{
    static CSorbelImgBmp page(bench::BilevelSheet(7));
    return page;
}

QString SheetTiff()
{
    static QString path;
    if (path.isEmpty()) {
        path = Folder().path() + "/esize.tif";
        Sheet().WriteTiff(path, 1);
    }
    return path;
}

// The plain decode: every row of the file read with libtiff into one row buffer.
void DecodeTiff()
{
    TIFF* tif = TIFFOpen(QFile::encodeName(SheetTiff()).constData(), "r");
    std::vector<BYTE> row(size_t(TIFFScanlineSize(tif)));
    uint32_t rows = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &rows);
    for (uint32_t y = 0; y < rows; ++y)
        TIFFReadScanline(tif, row.data(), y, 0);
    TIFFClose(tif);
}

void BM_BaselineLibtiffDecode(benchmark::State& state)
{
    for (auto _ : state)
        DecodeTiff();
}
BENCHMARK(BM_BaselineLibtiffDecode)->Unit(benchmark::kMillisecond);

const RECT kScreen{0, 0, 1920, 1080};
const RECT kFitWidth{0, 0, kPageW, kPageW * 1080 / 1920};

// Opening the sheet's file and painting it to the screen: the first paint of a page change.
void BM_TiffFirstPaint(benchmark::State& state)
{
    QImage target(kScreen.Width(), kScreen.Height(), QImage::Format_RGB32);
    bench::RunPaired(state, DecodeTiff, "vs_libtiff", [&] {
        CSorbelImgTiff page;
        page.OpenTiff(SheetTiff());
        page.LoadPage(0);
        page.SetSrcRect(kFitWidth);
        QPainter dc(&target);
        page.Draw(dc, kScreen, 0);
    });
}
BENCHMARK(BM_TiffFirstPaint)->Unit(benchmark::kMillisecond)->MinTime(10.0);

// The page in memory with its copies dropped (a new enhancement): the quarter copy made again.
void BM_ReduceChangedEnhance(benchmark::State& state)
{
    CSorbelImgBmp& page = Sheet();
    QImage target(kScreen.Width(), kScreen.Height(), QImage::Format_RGB32);
    QPainter dc(&target);
    bench::RunPaired(
        state, DecodeTiff, "vs_libtiff",
        [&] {
            page.SetEnhance(1, 80);
            page.SetSrcRect(kFitWidth);
        },
        [&] { page.Draw(dc, kScreen, 0); });
}
BENCHMARK(BM_ReduceChangedEnhance)->Unit(benchmark::kMillisecond)->MinTime(10.0);

void BM_ReduceChangedSource(benchmark::State& state)
{
    CSorbelImgBmp& page = Sheet();
    QImage target(kScreen.Width(), kScreen.Height(), QImage::Format_RGB32);
    QPainter dc(&target);
    page.SetSrcRect(kFitWidth);
    page.Draw(dc, kScreen, 0);
    int shift = 0;
    bench::RunPaired(state, DecodeTiff, "vs_libtiff", [&] {
        shift = (shift + 8) % 800;
        page.SetSrcRect({shift, shift, shift + kPageW - 800, shift + (kPageW - 800) * 1080 / 1920});
        page.Draw(dc, kScreen, 0);
    });
}
BENCHMARK(BM_ReduceChangedSource)->Unit(benchmark::kMillisecond)->MinTime(10.0);

void BM_ReduceRepaintWarm(benchmark::State& state)
{
    CSorbelImgBmp& page = Sheet();
    QImage target(kScreen.Width(), kScreen.Height(), QImage::Format_RGB32);
    QPainter dc(&target);
    page.SetSrcRect(kFitWidth);
    page.Draw(dc, kScreen, 0);
    bench::RunPaired(state, DecodeTiff, "vs_libtiff", [&] { page.Draw(dc, kScreen, 0); });
}
BENCHMARK(BM_ReduceRepaintWarm)->Unit(benchmark::kMillisecond)->MinTime(10.0);

}  // namespace

int main(int argc, char** argv)
{
    return RunImagingBenchmarks(argc, argv);
}

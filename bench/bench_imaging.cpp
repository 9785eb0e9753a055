// Imaging speed, each as a ratio against the library underneath doing the same work in the same
// run, both as means of timed runs: a dense E-size (36 × 48 inch, 50,000 paths) vector PDF page
// opened and shown at 1080 × 1440 against the kit opening and rendering that page, its later
// frames against the kit's later renders; a dense 400-dpi bilevel E-size sheet (17600 × 13600)
// opened and shown at 1920 × 1080 against libtiff decoding that file, and its later frames.
#include "bench/BenchRatio.h"
#include "bench/ImagingBenchMain.h"
#include "drawing/imaging/SorbelImgBmp.h"
#include "drawing/imaging/SorbelImgPdf.h"
#include "drawing/imaging/SorbelImgTiff.h"
#include "drawing/imaging/tests/PdfFixture.h"
#include "platform/pdf/PdfKit.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <tiffio.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// --- vector PDF ----------------------------------------------------------------------------

constexpr double kSheetW = 36 * 72;
constexpr double kSheetH = 48 * 72;

QString VectorPdf()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    QRandomGenerator rng(42);
    QByteArray content = "0.5 w 0 G\n";
    for (int i = 0; i < 45000; ++i) {
        const double x = rng.bounded(kSheetW);
        const double y = rng.bounded(kSheetH);
        content += QByteArray::number(x, 'f', 1) + " " + QByteArray::number(y, 'f', 1) + " m " +
                   QByteArray::number(x + rng.bounded(400.0) - 200, 'f', 1) + " " +
                   QByteArray::number(y + rng.bounded(400.0) - 200, 'f', 1) + " l S\n";
    }
    for (int i = 0; i < 5000; ++i) {
        content += QByteArray::number(rng.bounded(kSheetW), 'f', 1) + " " + QByteArray::number(rng.bounded(kSheetH), 'f', 1) +
                   " 60 40 re S\n";
    }
    path = Folder().path() + "/esize.pdf";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(imgtest::OnePagePdf(kSheetW, kSheetH, content));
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

constexpr int kPageW = 17600;
constexpr int kPageH = 13600;

// A dense scanned sheet: drawing lines 1 to 4 pixels thick, hatched areas, blocks of lettering
// and the speckle of a scan.
CRPageDib BilevelSheet()
{
    CRPageDib dib = NewPageDib(kPageW, kPageH, 1);
    std::memset(dib.Bits(), 0xFF, size_t(dib.ImageBytes()));
    auto black = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < kPageW && y < kPageH)
            dib.TopRow(y)[x >> 3] &= BYTE(~(0x80 >> (x & 7)));
    };
    QRandomGenerator rng(7);
    for (int i = 0; i < 20000; ++i) {
        const int x = int(rng.bounded(kPageW));
        const int y = int(rng.bounded(kPageH));
        const int len = 100 + int(rng.bounded(2400));
        const int thick = 1 + int(rng.bounded(4));
        for (int k = 0; k < len; ++k) {
            for (int t = 0; t < thick; ++t)
                (i & 1) ? black(x + k, y + t) : black(x + t, y + k);
        }
    }
    for (int i = 0; i < 300; ++i) {
        const int x0 = int(rng.bounded(kPageW));
        const int y0 = int(rng.bounded(kPageH));
        for (int k = 0; k < 600; k += 12) {
            for (int d = 0; d < 600; ++d)
                black(x0 + k + d / 2, y0 + d);
        }
    }
    // Lettering: rows of 20 × 28 pixel glyphs drawn as strokes, in blocks of notes.
    for (int block = 0; block < 400; ++block) {
        const int bx = int(rng.bounded(kPageW));
        const int by = int(rng.bounded(kPageH));
        for (int line = 0; line < 12; ++line) {
            for (int c = 0; c < 40; ++c) {
                const int gx = bx + c * 24;
                const int gy = by + line * 40;
                const quint32 shape = rng.generate();
                for (int s = 0; s < 6; ++s) {
                    if (!(shape & (1u << s)))
                        continue;
                    for (int k = 0; k < 28; ++k)
                        (s & 1) ? black(gx + (s / 2) * 9, gy + k) : black(gx + k * 20 / 28, gy + (s / 2) * 13);
                }
            }
        }
    }
    for (int i = 0; i < 200000; ++i)
        black(int(rng.bounded(kPageW)), int(rng.bounded(kPageH)));
    dib.Header()->biXPelsPerMeter = dib.Header()->biYPelsPerMeter = 15748;  // 400 dots per inch
    return dib;
}

CSorbelImgBmp& Sheet()
{
    static CSorbelImgBmp page(BilevelSheet());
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

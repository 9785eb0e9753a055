// Imaging speed, each as a ratio against the library underneath on the same input in the
// same run: an E-size (36 × 48 inch) vector PDF page shown at 1080 × 1440 against the kit's own
// render of it, and a 400-dpi bilevel E-size page (17600 × 13600) shown at 1920 × 1080 against
// libtiff's decoding of that page; each also with the display cache warm.
#include "bench/ImagingBenchMain.h"
#include "drawing/imaging/SorbelImgBmp.h"
#include "drawing/imaging/SorbelImgPdf.h"
#include "drawing/imaging/tests/PdfFixture.h"
#include "platform/pdf/PdfKit.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <tiffio.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Seconds of the fastest of three runs.
double Fastest(const std::function<void()>& work)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// Times the loop itself, so the ratio counter compares like with like.
template <class Work>
void RunTimed(benchmark::State& state, double baseline, const char* counter, Work work)
{
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (state.iterations() > 0 && baseline > 0)
        state.counters[counter] = total / double(state.iterations()) / baseline;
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
    for (int i = 0; i < 6000; ++i) {
        const double x = rng.bounded(kSheetW);
        const double y = rng.bounded(kSheetH);
        content += QByteArray::number(x, 'f', 1) + " " + QByteArray::number(y, 'f', 1) + " m " +
                   QByteArray::number(x + rng.bounded(400.0) - 200, 'f', 1) + " " +
                   QByteArray::number(y + rng.bounded(400.0) - 200, 'f', 1) + " l S\n";
    }
    for (int i = 0; i < 600; ++i) {
        content += QByteArray::number(rng.bounded(kSheetW), 'f', 1) + " " + QByteArray::number(rng.bounded(kSheetH), 'f', 1) +
                   " 60 40 re S\n";
    }
    path = Folder().path() + "/esize.pdf";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(imgtest::OnePagePdf(kSheetW, kSheetH, content));
    return path;
}

struct PdfView {
    CSorbelImgPdf pdf;
    RECT dest{0, 0, 1080, 1440};
    QImage target{1080, 1440, QImage::Format_RGB32};

    PdfView()
    {
        pdf.OpenPdf(VectorPdf());
        pdf.LoadPage(0);
    }
    RECT WholePage(int shift) const { return {shift, 0, pdf.GetWidth() + shift, pdf.GetHeight()}; }
};

// The kit's own work: the same page at the same scale into a white buffer.
double KitRenderSeconds()
{
    static const double seconds = [] {
        auto doc = pdfkit::Document::Open(VectorPdf());
        auto page = doc->LoadPage(0);
        QImage canvas(1080, 1440, QImage::Format_ARGB32_Premultiplied);
        const float s = 1080.0f / page->Width();
        const pdfkit::Matrix m{s, 0, 0, s, 0, 0};
        canvas.fill(0xFFFFFFFFu);
        page->Render(m, canvas.bits(), canvas.width(), canvas.height(), int(canvas.bytesPerLine()));
        return Fastest([&] {
            canvas.fill(0xFFFFFFFFu);
            page->Render(m, canvas.bits(), canvas.width(), canvas.height(), int(canvas.bytesPerLine()));
        });
    }();
    return seconds;
}

void BM_BaselineKitRender(benchmark::State& state)
{
    auto doc = pdfkit::Document::Open(VectorPdf());
    auto page = doc->LoadPage(0);
    QImage canvas(1080, 1440, QImage::Format_ARGB32_Premultiplied);
    const float s = 1080.0f / page->Width();
    for (auto _ : state) {
        canvas.fill(0xFFFFFFFFu);
        benchmark::DoNotOptimize(page->Render({s, 0, 0, s, 0, 0}, canvas.bits(), canvas.width(), canvas.height(),
                                              int(canvas.bytesPerLine())));
    }
}
BENCHMARK(BM_BaselineKitRender)->Unit(benchmark::kMillisecond);

void BM_PdfRenderView(benchmark::State& state)
{
    PdfView view;
    QPainter dc(&view.target);
    int shift = 0;
    // Alternating source rectangles make every paint a cache miss.
    RunTimed(state, KitRenderSeconds(), "vs_kit", [&] {
        view.pdf.Render(dc, view.dest, view.WholePage(shift), 1);
        shift ^= 1;
    });
}
BENCHMARK(BM_PdfRenderView)->Unit(benchmark::kMillisecond);

void BM_PdfRepaintWarm(benchmark::State& state)
{
    PdfView view;
    QPainter dc(&view.target);
    view.pdf.Render(dc, view.dest, view.WholePage(0), 1);
    RunTimed(state, KitRenderSeconds(), "vs_kit", [&] { view.pdf.Render(dc, view.dest, view.WholePage(0), 1); });
}
BENCHMARK(BM_PdfRepaintWarm)->Unit(benchmark::kMillisecond);

// --- bilevel page ----------------------------------------------------------------------------

constexpr int kPageW = 17600;
constexpr int kPageH = 13600;

CRPageDib BilevelSheet()
{
    CRPageDib dib = NewPageDib(kPageW, kPageH, 1);
    std::memset(dib.Bits(), 0xFF, size_t(dib.ImageBytes()));
    QRandomGenerator rng(7);
    // Lines of a drawing: long horizontal and vertical runs, 3 pixels thick.
    for (int i = 0; i < 3000; ++i) {
        const int x = int(rng.bounded(kPageW - 2000));
        const int y = int(rng.bounded(kPageH - 2000));
        const int len = 100 + int(rng.bounded(1900));
        for (int t = 0; t < 3; ++t) {
            if (i & 1) {
                for (int k = 0; k < len; ++k)
                    dib.TopRow(y + t)[(x + k) >> 3] &= BYTE(~(0x80 >> ((x + k) & 7)));
            } else {
                for (int k = 0; k < len; ++k)
                    dib.TopRow(y + k)[(x + t) >> 3] &= BYTE(~(0x80 >> ((x + t) & 7)));
            }
        }
    }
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

void DecodeTiff(const QString& path)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    std::vector<BYTE> row(size_t(TIFFScanlineSize(tif)));
    uint32_t rows = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &rows);
    for (uint32_t y = 0; y < rows; ++y)
        TIFFReadScanline(tif, row.data(), y, 0);
    TIFFClose(tif);
}

double LibtiffDecodeSeconds()
{
    static const double seconds = [] {
        const QString path = SheetTiff();
        return Fastest([&] { DecodeTiff(path); });
    }();
    return seconds;
}

void BM_BaselineLibtiffDecode(benchmark::State& state)
{
    const QString path = SheetTiff();
    for (auto _ : state)
        DecodeTiff(path);
}
BENCHMARK(BM_BaselineLibtiffDecode)->Unit(benchmark::kMillisecond);

const RECT kScreen{0, 0, 1920, 1080};

void BM_ReduceFirstPaint(benchmark::State& state)
{
    CSorbelImgBmp& page = Sheet();
    QImage target(1920, 1080, QImage::Format_RGB32);
    QPainter dc(&target);
    RunTimed(state, LibtiffDecodeSeconds(), "vs_libtiff", [&] {
        page.SetEnhance(1, 80);  // drops the quarter copy and the display cache
        page.SetSrcRect({0, 0, kPageW, kPageW * 1080 / 1920});
        page.Draw(dc, kScreen, 0);
    });
}
BENCHMARK(BM_ReduceFirstPaint)->Unit(benchmark::kMillisecond);

void BM_ReduceChangedSource(benchmark::State& state)
{
    CSorbelImgBmp& page = Sheet();
    QImage target(1920, 1080, QImage::Format_RGB32);
    QPainter dc(&target);
    page.SetSrcRect({0, 0, kPageW, kPageW * 1080 / 1920});
    page.Draw(dc, kScreen, 0);
    int shift = 0;
    RunTimed(state, LibtiffDecodeSeconds(), "vs_libtiff", [&] {
        shift = (shift + 8) % 800;
        page.SetSrcRect({shift, shift, shift + kPageW - 800, shift + (kPageW - 800) * 1080 / 1920});
        page.Draw(dc, kScreen, 0);
    });
}
BENCHMARK(BM_ReduceChangedSource)->Unit(benchmark::kMillisecond);

void BM_ReduceRepaintWarm(benchmark::State& state)
{
    CSorbelImgBmp& page = Sheet();
    QImage target(1920, 1080, QImage::Format_RGB32);
    QPainter dc(&target);
    page.SetSrcRect({0, 0, kPageW, kPageW * 1080 / 1920});
    page.Draw(dc, kScreen, 0);
    RunTimed(state, LibtiffDecodeSeconds(), "vs_libtiff", [&] { page.Draw(dc, kScreen, 0); });
}
BENCHMARK(BM_ReduceRepaintWarm)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunImagingBenchmarks(argc, argv);
}

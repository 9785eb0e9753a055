// The first frame of a zoom step and of a page change in a drawing window, on a dense vector PDF
// (two E-size pages of 50,000 paths) and on a 400-dpi bilevel TIFF of two E-size sheets, against
// one 16.7 ms frame; beside it the time until the window's sharp picture has followed.
#include "bench/BenchSheets.h"
#include "bench/BenchWindow.h"
#include "bench/ThrowawayHome.h"
#include "drawing/display/DwgVwMap.h"
#include "drawing/imaging/SorbelImg.h"
#include "drawing/imaging/tests/PdfFixture.h"
#include "model/drawing/SorbelDwg.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <tiffio.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kWndW = 1920;
constexpr int kWndH = 1080;

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString TwoPagePdf()
{
    static const QString path = [] {
        const QString p = Folder().path() + QStringLiteral("/esize2.pdf");
        QFile file(p);
        if (file.open(QIODevice::WriteOnly))
            file.write(imgtest::PagesPdf(bench::kSheetW, bench::kSheetH,
                                         {bench::DenseVectorContent(42), bench::DenseVectorContent(43)}));
        return p;
    }();
    return path;
}

// Two sheets as Group 4 pages, set bits white.
QString TwoSheetTiff()
{
    static const QString path = [] {
        const QString p = Folder().path() + QStringLiteral("/esize2.tif");
        TIFF* tif = TIFFOpen(QFile::encodeName(p).constData(), "w");
        for (const quint32 seed : {7u, 8u}) {
            const CRPageDib sheet = bench::BilevelSheet(seed);
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(bench::kScanW));
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(bench::kScanH));
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(bench::kScanH));
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, 400.0f);
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, 400.0f);
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
            std::vector<BYTE> row(size_t(bench::kScanW + 7) / 8);
            for (int y = 0; y < bench::kScanH; ++y) {
                std::memcpy(row.data(), sheet.TopRow(y), row.size());
                TIFFWriteScanline(tif, row.data(), uint32_t(y), 0);
            }
            TIFFWriteDirectory(tif);
        }
        TIFFClose(tif);
        return p;
    }();
    return path;
}

// Made on first use, closed before the imaging stops.
std::unique_ptr<bench::RBenchWindow> g_window;

bench::RBenchWindow& Window()
{
    if (!g_window)
        g_window = std::make_unique<bench::RBenchWindow>(kWndW, kWndH);
    return *g_window;
}

// The drawing of the file shown in the window, its sharp picture waited for.
struct RShownFile {
    CSorbelDwg dwg;

    explicit RShownFile(const QString& path)
    {
        if (dwg.LoadImage(path, 0) != 1)
            std::fprintf(stderr, "%s could not be opened\n", qPrintable(path));
        Window().Show(&dwg);
        Window().Frame();
        Window().Settle();
    }
    ~RShownFile() { Window().Wnd().SetDwg(nullptr); }
};

// A wheel-zoom step in and out again at the window's centre, the page at full view before.
void BM_ZoomStepFirstFrame(benchmark::State& state, QString (*file)())
{
    RShownFile shown(file());
    Window().RunZoomSteps(state);
}
BENCHMARK_CAPTURE(BM_ZoomStepFirstFrame, pdf, &TwoPagePdf)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_CAPTURE(BM_ZoomStepFirstFrame, tiff, &TwoSheetTiff)->Unit(benchmark::kMillisecond)->Iterations(8);

// The next page and back, as the Page Down and Page Up keys turn them in full view: the page
// change itself is in the frame.
void BM_PageChangeFirstFrame(benchmark::State& state, QString (*file)())
{
    RShownFile shown(file());
    CRWndDwgLt& wnd = Window().Wnd();
    int step = 1;
    Window().RunFrames(state, [] {},
              [&] {
                  wnd.StepPage(step);
                  step = -step;
              });
}
BENCHMARK_CAPTURE(BM_PageChangeFirstFrame, pdf, &TwoPagePdf)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_CAPTURE(BM_PageChangeFirstFrame, tiff, &TwoSheetTiff)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

int main(int argc, char** argv)
{
    bench::RThrowawayHome home;
    QApplication app(argc, argv);
    InitImaging();
    bench::RunBenchmarks(argc, argv);
    g_window.reset();
    ExitImaging();
    return 0;
}

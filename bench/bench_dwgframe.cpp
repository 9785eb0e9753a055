// The first frame of a zoom step and of a page change in a drawing window, on a dense vector PDF
// (two E-size pages of 50,000 paths) and on a 400-dpi bilevel TIFF of two E-size sheets, against
// one 16.7 ms frame; beside it the time until the window's sharp picture has followed, against
// the frame and against the library underneath drawing the same view: the kit rendering the
// visible part of the PDF page at the window's new scale on one thread, libtiff reading the
// TIFF page that came into view.
#include "bench/BenchSheets.h"
#include "bench/BenchWindow.h"
#include "bench/ThrowawayHome.h"
#include "drawing/display/DwgVwMap.h"
#include "drawing/imaging/SorbelImg.h"
#include "drawing/imaging/tests/PdfFixture.h"
#include "platform/pdf/PdfKit.h"
#include "model/drawing/SorbelDwg.h"

#include <QApplication>
#include <QFile>
#include <QImage>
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

// The kit rendering what the window shows of the page now, at the window's scale, into a white
// buffer of the window's size: the page opened beforehand, as the window's is.
class RKitView {
public:
    explicit RKitView(const QString& path) : m_doc(pdfkit::Document::Open(path)), m_canvas(kWndW, kWndH, QImage::Format_ARGB32_Premultiplied) {}

    void Render(const CSorbelDwg& dwg, const CRDwgVwMap& view)
    {
        const int index = dwg.GetImgPage();
        if (!m_page || m_index != index) {
            m_page = m_doc ? m_doc->LoadPage(index) : nullptr;
            m_index = index;
        }
        if (!m_page)
            return;
        const RECT image = dwg.GetImg()->GetRect();
        const double perPixel = m_page->Width() / double(image.right - image.left);  // points per image pixel
        const POINT topLeft = view.WndToImg(0, 0);
        const POINT bottomRight = view.WndToImg(kWndW, kWndH);
        const double sx = kWndW / ((bottomRight.x - topLeft.x) * perPixel);
        const double sy = kWndH / ((bottomRight.y - topLeft.y) * perPixel);
        m_canvas.fill(0xFFFFFFFFu);
        m_page->Render({float(sx), 0, 0, float(sy), float(-topLeft.x * perPixel * sx), float(-topLeft.y * perPixel * sy)},
                       m_canvas.bits(), m_canvas.width(), m_canvas.height(), int(m_canvas.bytesPerLine()));
    }

private:
    std::unique_ptr<pdfkit::Document> m_doc;
    std::unique_ptr<pdfkit::Page> m_page;
    int m_index = -1;
    QImage m_canvas;
};

// libtiff reading every row of the page the drawing shows now.
void TiffReadPage(const QString& path, int page)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tif)
        return;
    if (TIFFSetDirectory(tif, tdir_t(page))) {
        std::vector<BYTE> row(size_t(TIFFScanlineSize(tif)));
        uint32_t height = 0;
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        for (uint32_t y = 0; y < height; ++y)
            TIFFReadScanline(tif, row.data(), y, 0);
    }
    TIFFClose(tif);
}

// A wheel-zoom step in and out again at the window's centre, the page at full view before.
void BM_ZoomStepFirstFrame(benchmark::State& state, QString (*file)())
{
    RShownFile shown(file());
    if (file == &TwoPagePdf) {
        RKitView kit(file());
        Window().RunZoomSteps(state, [&] { kit.Render(shown.dwg, Window().Wnd().GetVwMgr()); }, "sharp_vs_kit");
    } else {
        // The page is in memory already: a zoom step reads nothing from the file.
        Window().RunZoomSteps(state);
    }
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
    const bool pdf = file == &TwoPagePdf;
    std::unique_ptr<RKitView> kit = pdf ? std::make_unique<RKitView>(file()) : nullptr;
    const QString path = file();
    Window().RunFrames(
        state, [] {},
        [&] {
            wnd.StepPage(step);
            step = -step;
        },
        [&] {
            if (pdf)
                kit->Render(shown.dwg, wnd.GetVwMgr());
            else
                TiffReadPage(path, shown.dwg.GetImgPage());
        },
        pdf ? "sharp_vs_kit" : "sharp_vs_libtiff");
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

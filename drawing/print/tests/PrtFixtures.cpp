/*
 * Makes the input of the print tests and measures their output. White pages, in memory or on disk,
 * carry a resolution that fixes their size in inches, and the printer's sheet is given in inches
 * too, so the two sizes decide how many sheets come out. A written PDF is opened again through
 * pdfkit, which is started first, and a page rendered from it can be passed to ColouredBounds and
 * IsDark.
 */
#include "drawing/print/tests/PrtFixtures.h"

#include "drawing/imaging/SorbelImgBmp.h"
#include "drawing/imaging/tests/ImgFixtures.h"
#include "model/drawing/PageDib.h"
#include "platform/pdf/PdfKit.h"
#include "platform/testing/TestEnv.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>
#include <cstring>

namespace prttest {

std::unique_ptr<CSorbelImgBmp> WhitePage(int width, int height, int dpi)
{
    CRPageDib dib = NewPageDib(width, height, 1);
    // One bit per pixel, all set: white. ImageBytes covers the padding of the rows as well.
    std::memset(dib.Bits(), 0xFF, size_t(dib.ImageBytes()));
    // The header counts pixels per metre: 400 dpi gives 400 / 0.0254 = 15748.03, rounded to 15748.
    dib.Header()->biXPelsPerMeter = dib.Header()->biYPelsPerMeter = int(dpi / 0.0254 + 0.5);
    return std::make_unique<CSorbelImgBmp>(std::move(dib));
}

QString WhiteTiff(const QString& name, int width, int height, int dpi, int pages)
{
    const QString path = vrnotest::MakeTempFolder() + QLatin1Char('/') + name;
    imgtest::TiffPage page;
    page.width = width;
    page.height = height;
    page.compression = 4;
    page.photometric = 1;
    page.xres = page.yres = dpi;
    page.pixels = imgtest::BilevelRows(width, height, [](int, int) { return false; });
    std::vector<imgtest::TiffPage> all(size_t(pages), page);
    // An empty path reports that the file could not be written.
    return imgtest::WriteTiff(path, all) ? path : QString();
}

std::unique_ptr<QPrinter> PdfPrinter(const QString& path, double widthInches, double heightInches)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setFullPage(true);
    // Page sizes are upright; a wide sheet is an upright one turned.
    const QSizeF upright(std::min(widthInches, heightInches), std::max(widthInches, heightInches));
    // For 2 × 1.5 inches the page size is 1.5 × 2, turned to landscape; a square sheet stays
    // portrait.
    printer->setPageLayout(QPageLayout(QPageSize(upright, QPageSize::Inch),
                                       widthInches > heightInches ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF()));
    return printer;
}

int PdfPageCount(const QString& path)
{
    // -1 stands for a library that did not start as well as a file that did not open, so neither
    // passes for an empty document.
    if (!pdfkit::Start())
        return -1;
    std::unique_ptr<pdfkit::Document> doc = pdfkit::Document::Open(path);
    return doc ? doc->PageCount() : -1;
}

QImage RenderPdfPage(const QString& path, int index, int dpi)
{
    if (!pdfkit::Start())
        return {};
    std::unique_ptr<pdfkit::Document> doc = pdfkit::Document::Open(path);
    if (!doc)
        return {};
    std::unique_ptr<pdfkit::Page> page = doc->LoadPage(index);
    if (!page)
        return {};
    // PDF lengths are in points, 72 to the inch: at 300 dpi the zoom is 4.17, and a 1.6-inch sheet
    // becomes about 480 pixels wide.
    const float zoom = float(dpi) / 72.0f;
    pdfkit::Matrix m;
    m.a = m.d = zoom;
    QImage image(int(page->Width() * zoom + 0.5f), int(page->Height() * zoom + 0.5f),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    if (!page->Render(m, image.bits(), image.width(), image.height(), int(image.bytesPerLine())))
        return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

QRect ColouredBounds(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int spread = std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            // Greys have a spread of 0; the threshold also leaves out faint tints at smoothed
            // edges. With no coloured pixel the box stays empty.
            if (spread > 60)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

bool IsDark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

}  // namespace prttest

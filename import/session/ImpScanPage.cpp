// Scanned pages into page bitmaps.
#include "import/session/ImpScanPage.h"

#include "drawing/imaging/SorbelImgBmp.h"
#include "model/drawing/PageDib.h"

#include <QImage>

#include <cmath>
#include <cstring>

std::unique_ptr<CSorbelImgBmp> MakeScanImage(const QImage& page, int dpiX, int dpiY)
{
    if (page.isNull())
        return nullptr;
    int bits = 24;
    QImage rows;
    if (page.format() == QImage::Format_Mono || page.format() == QImage::Format_MonoLSB) {
        bits = 1;
        // Entry 0 black, entry 1 white, as the page bitmaps keep them.
        rows = page.convertToFormat(QImage::Format_Mono, QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)});
    } else if (page.isGrayscale()) {
        bits = 8;
        rows = page.convertToFormat(QImage::Format_Grayscale8);
    } else {
        rows = page.convertToFormat(QImage::Format_BGR888);
    }
    CRPageDib dib = NewPageDib(rows.width(), rows.height(), bits);
    if (!dib)
        return nullptr;
    if (bits == 8)
        dib.SetGreyPalette(true);
    // What the bitmap adds right of and below the picture to round its size is white paper.
    std::memset(dib.Bits(), 0xff, size_t(dib.ImageBytes()));
    const qsizetype line = qsizetype(rows.width()) * bits / 8;
    for (int y = 0; y < rows.height(); ++y) {
        BYTE* to = dib.TopRow(y);
        std::memcpy(to, rows.constScanLine(y), size_t(line));
        // The last partial byte of a 1-bit row: the pixels past the picture stay white.
        if (const int rest = rows.width() * bits % 8) {
            const BYTE keep = BYTE(0xff << (8 - rest));
            to[line] = BYTE((rows.constScanLine(y)[line] & keep) | ~keep);
        }
    }
    BITMAPINFOHEADER* h = dib.Header();
    h->biXPelsPerMeter = LONG(std::lround(std::max(dpiX, 1) / 0.0254));
    h->biYPelsPerMeter = LONG(std::lround(std::max(dpiY, 1) / 0.0254));
    return std::make_unique<CSorbelImgBmp>(std::move(dib));
}

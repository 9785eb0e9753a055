// The painting interface of the image back ends and the blit of a page bitmap onto a painter.
#include "drawing/imaging/DwgImgPaint.h"

#include "model/drawing/DwgImg.h"
#include "model/drawing/PageDib.h"

#include <QPaintEngine>
#include <QPainter>

#include <array>
#include <cstring>

namespace {

// Rows top … top + rows − 1 of a 1- or 4-bit bitmap, the first `width` pixels, as 32-bit
// pixels through its colour table: a raster painter copies them row by row where it would turn
// an indexed picture into colours pixel by pixel.
QImage ExpandedRows(const CRPageDib& dib, int top, int rows, int width)
{
    const int bits = dib.BitCount();
    const int perByte = 8 / bits;
    const QList<QRgb> colours = DibColorTable(dib);
    if (colours.size() < (1 << bits))
        return {};
    // Every byte value as the pixels it holds, left first.
    std::array<QRgb, 256 * 8> spread{};
    for (int b = 0; b < 256; ++b) {
        for (int k = 0; k < perByte; ++k)
            spread[size_t(b * perByte + k)] = colours[(b >> (8 - bits * (k + 1))) & ((1 << bits) - 1)];
    }
    QImage image(width, rows, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const int whole = width / perByte;
    const int rest = width % perByte;
    for (int y = 0; y < rows; ++y) {
        const BYTE* src = dib.TopRow(top + y);
        QRgb* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int i = 0; i < whole; ++i, dst += perByte)
            std::memcpy(dst, &spread[size_t(src[i] * perByte)], sizeof(QRgb) * size_t(perByte));
        if (rest)
            std::memcpy(dst, &spread[size_t(src[whole] * perByte)], sizeof(QRgb) * size_t(rest));
    }
    return image;
}

}  // namespace

RDwgImgJob::~RDwgImgJob() = default;
RDwgImgPaint::~RDwgImgPaint() = default;

bool RDwgImgPaint::IsDrawSlow(const RECT&, const RECT&) const { return false; }

std::unique_ptr<RDwgImgJob> RDwgImgPaint::MakeDrawJob(const RECT&, const RECT&) { return nullptr; }

void RDwgImgPaint::AdoptDrawJob(RDwgImgJob&) {}

RDwgImgPaint* GetImgPaint(RDwgImg* img) { return dynamic_cast<RDwgImgPaint*>(img); }

bool BlitDib(QPainter& dc, const CRPageDib& dib, const RECT& dest)
{
    if (!dib || !dc.isActive())
        return false;
    const int w = std::min<int>(dest.Width(), dib.Width());
    const int h = std::min<int>(dest.Height(), dib.Height());
    if (w <= 0 || h <= 0)
        return false;
    const QPaintEngine* engine = dc.paintEngine();
    const bool raster = engine && engine->type() == QPaintEngine::Raster;
    const QImage rows = raster && (dib.BitCount() == 1 || dib.BitCount() == 4)
                            ? ExpandedRows(dib, dib.Height() - h, h, w)
                            : DibRowsToImage(dib, dib.Height() - h, dib.Height());
    if (rows.isNull())
        return false;
    dc.drawImage(QPoint(dest.left, dest.top), rows, QRect(0, 0, w, h));
    return true;
}

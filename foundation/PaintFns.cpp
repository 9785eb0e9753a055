// Painting and colour helpers over QPainter and QImage.
#include "foundation/PaintFns.h"

#include "foundation/QtRect.h"

#include <QBrush>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {

// Draws small interface pieces and recolours images with Qt from Windows-style RECT and COLORREF
// values. Drawing goes straight onto the caller's painter; where a function changes the pen, brush
// or clip, it saves the painter's state first and restores it afterwards. Centred images get their
// position from the sizes alone, and a clip cuts what hangs over. The colour and dithering helpers
// work on plain values or on the image passed in.
QRgb ToQRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Top-left position that centres a size in a rectangle (halves rounded down).
QPoint CentredIn(const RECT& rect, QSize size)
{
    return {rect.left + (rect.Width() - size.width()) / 2,
            rect.top + (rect.Height() - size.height()) / 2};
}

void DrawPixmapCentered(QPainter& painter, const QPixmap& pixmap, const RECT& rect)
{
    painter.save();
    // A pixmap larger than the rectangle starts before its corner: 16 pixels in a width of 10
    // start at -3, and the clip removes 3 on either side.
    painter.setClipRect(ToQRect(rect));
    painter.drawPixmap(CentredIn(rect, pixmap.size()), pixmap);
    painter.restore();
}

}  // namespace

void DrawXorRect(QPainter& painter, const RECT& rect)
{
    const QPolygon outline({QPoint(rect.left, rect.top), QPoint(rect.right, rect.top),
                            QPoint(rect.right, rect.bottom), QPoint(rect.left, rect.bottom)});
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Width 0 is a cosmetic pen, one pixel wide at any scale. The white line goes first so that it
    // shows in the gaps of the black dashes.
    painter.setPen(QPen(Qt::white, 0, Qt::SolidLine));
    painter.drawPolygon(outline);
    painter.setPen(QPen(Qt::black, 0, Qt::DashLine));
    painter.drawPolygon(outline);
    painter.restore();
}

void DrawGradientFrame(QPainter& painter, const RECT& rect, int flags)
{
    COLORREF border = RGB(158, 182, 206);
    COLORREF from = RGB(211, 221, 228);
    COLORREF to = RGB(249, 252, 253);
    // Bit 4 is tested first, so flags 5 gives the pressed look.
    if (flags & 4) {
        border = RGB(208, 84, 6);
        from = RGB(255, 182, 114);
        to = RGB(208, 84, 6);
    } else if (flags & 1) {
        from = RGB(241, 193, 95);
        to = RGB(249, 217, 159);
    }
    const QRect outer = ToQRect(rect);
    if (outer.isEmpty())
        return;
    painter.fillRect(outer, ToQColor(border));
    // The border is what stays visible of the full fill. A frame only two pixels wide or high has
    // no inside and stays all border.
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    if (inner.isEmpty())
        return;
    QLinearGradient fill(inner.topLeft(), inner.bottomLeft());
    fill.setColorAt(0, ToQColor(from));
    fill.setColorAt(1, ToQColor(to));
    painter.fillRect(inner, fill);
}

void DrawBitmapCentered(QPainter& painter, const QImage& image, const RECT& rect, const RECT* source)
{
    // A source reaching past the image is cut to it, and the remainder is what gets centred.
    const QRect part = source ? ToQRect(*source) & image.rect() : image.rect();
    if (part.isEmpty())
        return;
    painter.save();
    painter.setClipRect(ToQRect(rect));
    painter.drawImage(CentredIn(rect, part.size()), image, part);
    painter.restore();
}

void ReplaceBitmapColor(QImage& image, COLORREF from, COLORREF to)
{
    if (image.isNull())
        return;
    // The loop needs 32-bit pixels whose colour is not multiplied by alpha. The caller's image
    // keeps the converted format.
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const QRgb match = ToQRgb(from) & RGB_MASK;
    const QRgb replace = ToQRgb(to) & RGB_MASK;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] & RGB_MASK) == match)
                row[x] = (row[x] & ~RGB_MASK) | replace;
        }
    }
}

void ImageListDrawCentered(QPainter& painter, const QList<QPixmap>& list, int index, const RECT& rect)
{
    if (index >= 0 && index < list.size())
        DrawPixmapCentered(painter, list[index], rect);
}

void ImageListDrawTinted(QPainter& painter, const QList<QPixmap>& list, int index, const RECT& rect,
                         COLORREF colour)
{
    if (index < 0 || index >= list.size())
        return;
    QImage tinted = list[index].toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tint(&tinted);
    // SourceIn takes the colour from the fill but keeps the image's own alpha, so soft edges stay
    // soft and clear pixels stay clear.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(tinted.rect(), ToQColor(colour));
    tint.end();
    DrawPixmapCentered(painter, QPixmap::fromImage(tinted), rect);
}

void FillAroundRect(QPainter& painter, const RECT& outer, const RECT& inner, const QBrush& brush)
{
    const QRect o = ToQRect(outer);
    const QRect i = ToQRect(inner) & o;
    if (i.isEmpty()) {
        painter.fillRect(o, brush);
        return;
    }
    // Top and bottom bands span the full width, the side bands only the rows of the inner
    // rectangle, so no pixel is painted twice, even with a translucent brush. An inner edge flush
    // with the outer one gives an invalid band, skipped below.
    const QRect bands[] = {
        QRect(QPoint(o.left(), o.top()), QPoint(o.right(), i.top() - 1)),
        QRect(QPoint(o.left(), i.bottom() + 1), QPoint(o.right(), o.bottom())),
        QRect(QPoint(o.left(), i.top()), QPoint(i.left() - 1, i.bottom())),
        QRect(QPoint(i.right() + 1, i.top()), QPoint(o.right(), i.bottom())),
    };
    for (const QRect& band : bands) {
        if (band.isValid())
            painter.fillRect(band, brush);
    }
}

COLORREF LightenColor(COLORREF colour, int level)
{
    level = std::clamp(level, 0, 255);
    // For example, level 128 turns a channel of 100 into 50 + 127 = 177.
    const auto channel = [level](int c) {
        return std::min(255, int(std::lround(c * level / 255.0)) + 255 - level);
    };
    return RGB(channel(GetRValue(colour)), channel(GetGValue(colour)), channel(GetBValue(colour)));
}

void DitherRow(std::span<int> values, std::span<int> next)
{
    const size_t n = values.size();
    const auto spread = [](int error, int weight) { return int(std::lround(error * weight / 16.0)); };
    for (size_t i = 0; i < n; ++i) {
        const int v = values[i];
        const int out = v >= 128 ? 255 : 0;
        // A value of 100 becomes 0 with error 100: 44 goes right, and 19, 31 and 6 go to the next
        // row. Sums are not clamped, so a value may leave 0 ... 255 before its turn.
        const int error = v - out;
        values[i] = out;
        if (error == 0)
            continue;
        if (i + 1 < n)
            values[i + 1] += spread(error, 7);
        // A next row shorter than this one counts as absent. The errors are added to it, so it
        // must already hold its own source values.
        if (next.size() >= n) {
            if (i > 0)
                next[i - 1] += spread(error, 3);
            next[i] += spread(error, 5);
            if (i + 1 < n)
                next[i + 1] += spread(error, 1);
        }
    }
}

SIZE TextExtentMultiline(const QFontMetrics& metrics, const QString& text)
{
    SIZE size{};
    qsizetype pos = 0;
    for (;;) {
        // Empty text still measures one line high, and text ending in a break counts the empty
        // line after it.
        const qsizetype end = text.indexOf(u'\r', pos);
        const QString line = text.mid(pos, end < 0 ? -1 : end - pos);
        size.cx = std::max<LONG>(size.cx, metrics.horizontalAdvance(line));
        size.cy += metrics.height();
        if (end < 0)
            return size;
        pos = end + 2;
    }
}

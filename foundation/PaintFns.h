// Small painting and colour helpers: the rubber band, gradient frames, centred images, colour
// replacement and lightening, error-diffusion dithering and multi-line text extents.
#pragma once

#include "platform/wintypes.h"

#include <QList>

#include <span>

class QBrush;
class QFontMetrics;
class QImage;
class QPainter;
class QPixmap;
class QString;

// The rubber band's outline (corners top-left, top-right, bottom-right, bottom-left). It is
// painted on an overlay above the drawing in a dashed black-on-white line that shows on any
// background; the band is removed by repainting the overlay, not by drawing it again.
void DrawXorRect(QPainter& painter, const RECT& rect);
// A one-pixel border and a top-to-bottom gradient inside it: flags 4 pressed, 1 highlighted,
// otherwise normal.
void DrawGradientFrame(QPainter& painter, const RECT& rect, int flags);
// The image (or the source part of it) centred in the rectangle, cut where it is larger.
void DrawBitmapCentered(QPainter& painter, const QImage& image, const RECT& rect,
                        const RECT* source = nullptr);
// Every pixel of the one colour (alpha aside) set to the other.
void ReplaceBitmapColor(QImage& image, COLORREF from, COLORREF to);
// An image of the list centred in the rectangle, cut where larger; the tinted form paints
// the image's opaque pixels in the colour.
void ImageListDrawCentered(QPainter& painter, const QList<QPixmap>& list, int index, const RECT& rect);
void ImageListDrawTinted(QPainter& painter, const QList<QPixmap>& list, int index, const RECT& rect,
                         COLORREF colour);
// Fills the up to four bands of outer that lie outside inner.
void FillAroundRect(QPainter& painter, const RECT& outer, const RECT& inner, const QBrush& brush);
// Each channel c becomes round(c * level / 255) + 255 - level, level clamped to 0 ... 255:
// 255 keeps the colour, 0 gives white.
COLORREF LightenColor(COLORREF colour, int level);
// Floyd-Steinberg diffusion of one row of 0 ... 255 values to 0 or 255 (threshold 128), the
// errors passed right (7/16) and to the next row (3/16, 5/16, 1/16) when one is given.
void DitherRow(std::span<int> values, std::span<int> next);
// Width of the widest line and the sum of the line heights; lines end at "\r\n".
SIZE TextExtentMultiline(const QFontMetrics& metrics, const QString& text);

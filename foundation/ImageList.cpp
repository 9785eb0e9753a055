// Image lists from bitmap strips.
#include "foundation/ImageList.h"

#include "foundation/Bitmap.h"

#include <QImage>

#include <utility>

BOOL ImageListAddBitmap(RImageList* list, const QString& module, int bitmapId, COLORREF mask, int width)
{
    const QImage bitmap = LoadBitmapResource(QStringLiteral(":/%1/BITMAP/%2").arg(module).arg(bitmapId));
    if (bitmap.isNull())
        return FALSE;
    return ImageListAddImage(list, bitmap, mask, width);
}

BOOL ImageListAddImage(RImageList* list, const QImage& bitmap, COLORREF mask, int width)
{
    if (bitmap.isNull())
        return FALSE;
    const int cell = width > 0 ? width : bitmap.height();
    if (cell <= 0)
        return FALSE;
    // Each cell is copied once, in the pixmaps' own format where the strip is opaque, and
    // becomes its pixmap as it is; a strip with an alpha channel is masked by its own colours.
    const QImage::Format format = bitmap.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_ARGB32_Premultiplied;
    const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask)) & 0xFFFFFF;
    list->clear();
    list->reserve(bitmap.width() / cell);
    for (int left = 0; left + cell <= bitmap.width(); left += cell) {
        QImage image = bitmap.copy(left, 0, cell, bitmap.height()).convertToFormat(format);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if ((line[x] & 0xFFFFFF) == key)
                    line[x] = 0;
            }
        }
        list->append(QPixmap::fromImage(std::move(image)));
    }
    return TRUE;
}

// Image lists from bitmap strips.
#include "foundation/ImageList.h"

#include "foundation/Bitmap.h"

#include <QImage>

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
    QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                line[x] = 0;
        }
    }
    list->clear();
    for (int x = 0; x + cell <= image.width(); x += cell)
        list->append(QPixmap::fromImage(image.copy(x, 0, cell, image.height())));
    return TRUE;
}

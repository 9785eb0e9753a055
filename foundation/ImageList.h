// Image lists cut from one bitmap strip, with a colour that becomes transparent.
#pragma once

#include "platform/wintypes.h"

#include <QList>
#include <QPixmap>
#include <QString>

class QImage;

using RImageList = QList<QPixmap>;

// Makes the list anew from the bitmap resource ":/<module>/BITMAP/<id>": images of the given
// width (0: square, as wide as the bitmap is high), the mask colour transparent. 0 when the
// bitmap cannot be loaded.
BOOL ImageListAddBitmap(RImageList* list, const QString& module, int bitmapId, COLORREF mask, int width);
// The same from a bitmap in memory.
BOOL ImageListAddImage(RImageList* list, const QImage& bitmap, COLORREF mask, int width);

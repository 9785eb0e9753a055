// The common raster formats: the decoded picture copied into a page bitmap, its rows placed
// as the TIFF reader places them (the picture's top row below the rows added by rounding).
#include "drawing/imaging/SorbelImgXI.h"

#include "drawing/imaging/PagePaper.h"

#include "foundation/MsgBox.h"
#include "platform/image/KitImage.h"

#include <cstring>

bool CSorbelImgXI::OpenKitImage(const QString& path)
{
    RKitImage kit;
    int width = 0;
    int height = 0;
    // The readers may decode through a 32-bit picture: the limit counts four bytes a pixel.
    const RKitResult result = ReadKitImage(path, kMaxPageDibBytes / 4, &kit, &width, &height);
    if (result == RKitResult::TooLarge) {
        RMessageBox(QString::asprintf("Image size (%d x %d)\ncan't be used.", width, height), MB_OK);
        return false;
    }
    if (result != RKitResult::Ok)
        return false;
    CRPageDib dib = NewPageDib(kit.image.width(), kit.image.height(), kit.bitsPerPixel);
    if (!dib) {
        RMessageBox(QString::asprintf("Image size (%d x %d)\ncan't be used.", width, height), MB_OK);
        return false;
    }
    Close();
    int dpiX = kit.dpiX > 0 ? kit.dpiX : kit.dpiY;
    int dpiY = kit.dpiY > 0 ? kit.dpiY : kit.dpiX;
    if (dpiX <= 0)
        dpiX = dpiY = GetDefaultImgResolution();
    if (kit.bitsPerPixel == 8) {
        const QList<QRgb> table = kit.image.colorTable();
        RGBQUAD* colors = dib.Colors();
        for (int i = 0; i < int(table.size()) && i < 256; ++i)
            colors[i] = {BYTE(qBlue(table[i])), BYTE(qGreen(table[i])), BYTE(qRed(table[i])), 0};
    }
    const int rows = kit.image.height();
    const size_t bytes = size_t((qint64(kit.image.width()) * kit.bitsPerPixel + 7) / 8);
    for (int y = 0; y < rows; ++y)
        std::memcpy(dib.Bits() + qint64(rows - 1 - y) * dib.Stride(), kit.image.constScanLine(y), bytes);
    WhitenPadding(dib, kit.image.width(), rows);
    m_resX = dpiX;
    m_resY = dpiY;
    m_rotation = 0;
    SetPage(std::move(dib));
    return true;
}

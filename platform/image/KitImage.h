// Decoding of the common raster formats (BMP, GIF, JPEG, PNG) into one of three pixel layouts,
// with the resolution the file states.
#pragma once

#include <QImage>
#include <QString>

struct RKitImage {
    // Format_Mono (1 bit; index 1 is white), Format_Indexed8 (8 bits with its colour table)
    // or Format_BGR888 (24 bits, blue first as device-independent bitmaps keep it).
    QImage image;
    int bitsPerPixel = 0;
    // Dots per inch as the file states them; 0 when it states none.
    int dpiX = 0;
    int dpiY = 0;
};

enum class RKitResult { Ok, CannotRead, TooLarge };

// Reads the file with the format found from its content. An image whose width × height is
// above maxPixels is refused before its pixels are decoded. `width` and `height` are set
// whenever the file's header could be read.
RKitResult ReadKitImage(const QString& path, qint64 maxPixels, RKitImage* out, int* width = nullptr,
                        int* height = nullptr);

// The resolution stated in a PNG (pHYs), JPEG (JFIF) or BMP header; zeros when none.
void ReadStatedResolution(const QByteArray& head, int* dpiX, int* dpiY);

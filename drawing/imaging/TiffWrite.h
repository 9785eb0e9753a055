// One-page TIFF files written by the program: the fixed tag set, Group 4 for 1 bit, LZW for 4
// and 8 bits, photometric 0 (white is zero).
#pragma once

#include <QString>

class QImage;
typedef struct tiff TIFF;

// Opens the file through the shared open layer and sets every tag; a bits value other than 4
// or 8 is written as 1 bit. Null when the file cannot be created (libtiff's error handler gets
// "%s: Cannot open").
TIFF* CreateTiffForWrite(const QString& path, int width, int height, int dpiX, int dpiY, int bits);

// The threshold that turns a page black and white for a 1-bit file: "GrayCvt/View", 136 when
// missing.
int GetGrayCvtThreshold();

// Rows of the TIFF strips: 8192 / (2 × ⌈width × bits / 16⌉), at least 2.
int TiffRowsPerStrip(int width, int bits);

// Writes a black-and-white picture as a 1-bit TIFF. False, with no file left, on any failure.
bool WriteMonoBitmapTiff(const QString& path, const QImage& bitmap, int dpiX, int dpiY);

// Flushes and closes a handle made by CreateTiffForWrite; when the page was not written in
// full (or the flush fails) the file is deleted. Returns whether the file is complete.
bool FinishTiffWrite(TIFF* tif, const QString& path, bool written);

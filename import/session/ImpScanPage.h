// A scanned page as a raster image the TIFF writer takes.
#pragma once

#include <memory>

class CSorbelImgBmp;
class QImage;

// 1-bit, 8-bit grey or 24-bit colour by the page's format; null for an empty page or one too
// large for a page bitmap.
std::unique_ptr<CSorbelImgBmp> MakeScanImage(const QImage& page, int dpiX, int dpiY);

// What the print tests share: white drawing pages of a size and resolution, in memory or as a
// TIFF file; a PDF printer of a small sheet; the pages of a written PDF rendered back; and the
// box of the coloured pixels of a picture.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <memory>

class CSorbelImgBmp;
class QPrinter;

namespace prttest {

// A white bilevel page.
std::unique_ptr<CSorbelImgBmp> WhitePage(int width, int height, int dpi);
// The same page as a one-page TIFF file (or as many pages as asked); its path.
QString WhiteTiff(const QString& name, int width, int height, int dpi, int pages = 1);
// A PDF printer onto the file: a sheet of width × height inches, printed whole (no margins).
std::unique_ptr<QPrinter> PdfPrinter(const QString& path, double widthInches, double heightInches);
int PdfPageCount(const QString& path);
// Page index of the file at dpi pixels per inch, on white.
QImage RenderPdfPage(const QString& path, int index, int dpi);
// The smallest rectangle holding every pixel that is neither grey nor white.
QRect ColouredBounds(const QImage& image);
bool IsDark(const QImage& image, int x, int y);

}  // namespace prttest

// The PDF kit: opening, passwords, pages, rendering, page objects and the outline of PDF
// files, over MuPDF inside this one shared library. No MuPDF type crosses this header.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#if defined(VRNO_PDFKIT_BUILD)
#define PDFKIT_API __attribute__((visibility("default")))
#else
#define PDFKIT_API
#endif

namespace pdfkit {

// Starts the kit once for the process; MuPDF's context is made with the first document, whose
// opening fails quietly when it cannot be made. Every other call fails quietly while the kit is
// not started. Stop only after every document is gone.
PDFKIT_API bool Start();
PDFKIT_API void Stop();
PDFKIT_API bool IsStarted();

// An affine matrix as PDF writes it: x' = a x + c y + e, y' = b x + d y + f.
struct PDFKIT_API Matrix {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    // this, then next.
    Matrix Concat(const Matrix& next) const;
    // Identity when the matrix cannot be inverted.
    Matrix Inverted() const;
    void Transform(float& x, float& y) const;
};

struct PDFKIT_API Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
    // The bounds of the rectangle's four corners after the matrix.
    Rect Transformed(const Matrix& m) const;
    bool Overlaps(const Rect& other) const;
    bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Point types of path data; a closing point also carries CloseFigure.
enum PointType : int { LineTo = 2, BezierTo = 4, MoveTo = 6, CloseFigure = 1 };

struct PathPoint {
    float x = 0;
    float y = 0;
    int type = MoveTo;
};

// Object kinds, numbered as the page-object lists count them (0 stands for all kinds).
enum class ObjectKind : int { Text = 1, Path = 2, Image = 3, Shading = 4, Form = 5 };

// One object of a page or of a form. Coordinates are in the space of the object's container:
// page space for the page's own objects (PDF points, y upwards, origin at the lower left of the
// media box), the form's space for the objects of a form.
struct PageObject {
    ObjectKind kind = ObjectKind::Path;
    Rect rect;
    // Image: image unit square to the container; form: form space to the container.
    Matrix matrix;
    std::vector<PathPoint> points;      // paths, with the container's coordinates
    std::vector<PageObject> children;   // forms
    int imageId = -1;                   // images: argument of Page::DecodeImage
};

struct ImageInfo {
    int width = 0;
    int height = 0;
    int bitsPerComponent = 0;
    int components = 0;
    bool isMask = false;
};

// Decoded samples of an image, one grey byte per pixel, top row first.
struct GreyImage {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};

struct OutlineItem {
    QString title;
    int page = -1;                      // 0-based; -1 for no page of this document
    bool fitsRect = false;              // the destination zooms onto a rectangle
    std::vector<OutlineItem> children;
};

class Document;

// One loaded page. It belongs to its document and must go before it; one thread at a time.
class PDFKIT_API Page {
public:
    ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // Size in points as the page is shown (its own rotation applied).
    float Width() const;
    float Height() const;
    // The page's own rotation in quarter turns clockwise, 0 to 3.
    int Rotation() const;

    // Renders the page (with its annotations) over the pixels already in the buffer:
    // premultiplied BGRA rows (QImage's ARGB32_Premultiplied). The matrix takes points of the
    // shown page (y downwards, origin top left) to buffer pixels. False when MuPDF fails.
    bool Render(const Matrix& ctm, unsigned char* bgra, int width, int height, int stride);

    // The page's objects, parsed on first use and kept with the page. Null when the page's
    // content cannot be read.
    const std::vector<PageObject>* Objects();
    bool GetImageInfo(int imageId, ImageInfo* info) const;
    // False when the image cannot be decoded or would need more than maxPixels pixels.
    bool DecodeImage(int imageId, GreyImage* out, qint64 maxPixels) const;

private:
    friend class Document;
    struct Impl;
    explicit Page(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

class PDFKIT_API Document {
public:
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Null when the file cannot be opened as a PDF document (or the kit is not started).
    // The file is read while the document lives; others may read and write it meanwhile.
    static std::unique_ptr<Document> Open(const QString& path);

    bool NeedsPassword() const;
    // True when the password opens the document (as user or owner).
    bool Authenticate(const QByteArray& password);

    // The pages the file holds: a page tree that claims more pages than the file has objects
    // is counted out page by page when the file opens.
    int PageCount() const;
    // The page count the page tree claimed, which a damaged file may put above PageCount().
    int ClaimedPageCount() const;
    // Pages (0-based) of a file that had to be repaired on opening, damaged or cut short,
    // whose page, content or pictures cannot be read whole; empty for a sound file. Reads
    // every page's streams of such a file once.
    std::vector<int> UnreadablePages();
    // Null for a page that does not exist or cannot be loaded.
    std::unique_ptr<Page> LoadPage(int index);

    // The permission word of the document's encryption (bit 3, value 4, allows printing);
    // 0xFFFFFFFF for a document without encryption.
    quint32 Permissions() const;

    std::vector<OutlineItem> Outline();

private:
    friend class Page;
    struct Impl;
    explicit Document(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// One page's objects read with a document of the caller's own, so a worker thread can read them
// while the file's other document serves another thread. Image objects carry no imageId (-1):
// their samples go with that own document, gone when this returns. Empty when the file, the
// password (ignored for a document without one) or the page fails.
PDFKIT_API std::optional<std::vector<PageObject>> ReadPageObjects(const QString& path, const QByteArray& password,
                                                                  int index);

}  // namespace pdfkit

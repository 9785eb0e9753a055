// The image back end of a drawing: the base of every back end, through whose interface the
// open drawing reaches its page (size, resolution, pages, quarter turns, drawing, bitmaps,
// TIFF output), the rendering-based conversions every back end inherits, and the factory by
// file type.
#pragma once

#include "drawing/imaging/DwgImgPaint.h"
#include "model/drawing/DwgImg.h"
#include "model/drawing/PageDib.h"
#include "platform/wintypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CRPdfPathHit;
class CSorbelImgBmp;
class QPainter;
typedef struct tiff TIFF;

// Resolution a back end starts with: 300 at start; the drawing import may set another value
// while it runs and restores it afterwards.
int GetDefaultImgResolution();
void SetDefaultImgResolution(int dpi);

// While one exists on its thread, back ends made on that thread start at its resolution (0:
// the program's), and with quiet set opening asks the user nothing: a file that needs a
// password does not open. Other threads keep the program's values.
class RImgOpenScope {
public:
    RImgOpenScope(int dpi, bool quiet);
    ~RImgOpenScope();
    RImgOpenScope(const RImgOpenScope&) = delete;
    RImgOpenScope& operator=(const RImgOpenScope&) = delete;
    static bool IsQuiet();

private:
    int m_prevDpi;
    bool m_prevQuiet;
};

// The kind of drawing file a path names by its extension (GetDwgImgKind).
enum RDwgImgKind : int {
    DwgImgPdf = 1,
    DwgImgTiff = 2,
    DwgImgCals = 3,
    DwgImgNotImage = 5,  // ".dwg", ".dxf": refused
    DwgImgKit = 6,       // BMP, GIF, JPEG and PNG
    DwgImgOther = 7,     // refused as kind 5 is
};

class CSorbelImg : public RDwgImg, public RDwgImgPaint {
public:
    enum : int { EnhNone = 0, EnhThinLines = 1, EnhGrey = 2 };

    CSorbelImg();
    ~CSorbelImg() override;
    CSorbelImg(const CSorbelImg&) = delete;
    CSorbelImg& operator=(const CSorbelImg&) = delete;

    // The source rectangle rendered at width × height (rounded up to multiples of 8), as a
    // 32-bit page bitmap; empty when not loaded.
    CRPageDib MakeBitmap(int width, int height) override;
    // 1-bit page bitmaps of a rectangle of image pixels (the whole image when null).
    virtual CRPageDib MakeDitherBitmap(const RECT* rect);
    CRPageDib MakeThresholdBitmap(int threshold, const RECT* rect) override;
    // None here: only the raster back ends hold the page as a bitmap.
    const CRPageDib* FindPageDib() const override { return nullptr; }
    bool Draw(QPainter& dc, const RECT& dest, int flag) override = 0;
    // Draws the source rectangle (image pixels) into the destination (device pixels). A flag
    // other than 0 lets the PDF back end use its cached rendering. False when nothing could
    // be drawn.
    virtual bool Render(QPainter& dc, const RECT& dest, const RECT& src, int flag) = 0;
    // Mode 1 or 2 keeps mode and level; any other mode means mode 0 at level 50.
    void SetEnhance(int mode, int level) override;
    virtual bool IsLoaded() const = 0;
    virtual void Close();
    bool IsBilevel() const override;
    int GetPageCount() const override;
    int GetCurPage() const override;
    bool LoadPage(int index) override;
    // One name per page (empty where none), or nothing when the file names no page.
    std::optional<QStringList> GetPageNames() override;
    virtual bool SaveTiff(const QString& path, int mode);
    virtual QString GetDefaultExt() const;
    bool StretchDraw(QPainter& dc, const RECT& dest, const RECT& src, DWORD rop) override = 0;
    // 0, 90, 180 or 270, clockwise.
    bool SetRotation(int degrees) override;
    // x, y in drawing pixels (the page at rotation 0); the tolerance in pixels.
    virtual bool HitTestPath(int x, int y, int tolerance, CRPdfPathHit& hit);
    bool HasVectorPaths() override;
    virtual int GetHeight() const;
    // The whole image rendered band by band with `bits` per pixel, either as the scanlines of
    // an open TIFF (white is zero) or into memory rows (the image's top row into the last
    // row). False when any band fails.
    virtual bool WriteRendered(TIFF* tif, BYTE* rows, int rowLength, int bits);
    virtual bool WriteTiffPage(TIFF* tif, int bits);

    RECT GetRect() const override { return {0, 0, m_width, m_height}; }
    void GetResolution(int* x, int* y) const override
    {
        if (x)
            *x = m_resX;
        if (y)
            *y = m_resY;
    }
    // Nothing while not loaded; callers set the source before Draw and MakeBitmap.
    void SetSrcRect(const RECT& rect) override;
    void ResetSrcRect() override;
    const RECT& GetSrcRect() const { return m_srcRect; }
    // Width and height of the unturned page.
    SIZE GetUnrotatedSize() const;
    POINT PageToImgPt(int x, int y) const;
    POINT ImgToPagePt(int x, int y) const;
    void PageToImgRect(RECT& rect) const;
    void ImgToPageRect(RECT& rect) const;

    // Writes the page as a one-page TIFF; mode 1 black/white, 2 dithered, 4 and 8 grey levels.
    // A failed write leaves no file behind.
    bool WriteTiff(const QString& path, int mode) override;
    std::unique_ptr<CSorbelImgBmp> MakeDitherCopy(const RECT* rect);
    std::unique_ptr<CSorbelImgBmp> MakeThresholdCopy(int threshold, const RECT* rect);

    int GetWidth() const override { return m_width; }
    int GetRotation() const override { return m_rotation; }
    int GetKind() const override { return m_kind; }
    int GetEnhanceMode() const override { return m_enhMode; }
    int GetEnhanceLevel() const override { return m_enhLevel; }
    bool IsConvertLocked() const override { return m_convertLocked; }
    void SetConvertLocked(bool locked) { m_convertLocked = locked; }
    void SetResolution(int x, int y);

protected:
    // Rows of one band: `count` rows of `bits` per pixel, `stride` bytes apart, top row first,
    // the band starting at row `first` of the area.
    using BandSink = std::function<bool(const BYTE* rows, int stride, int first, int count)>;

    // Renders `area` (image pixels of `from`) at width × height band by band into grey-table
    // indices (1, 4 or 8 bits, ascending from black or descending from white) or 24-bit
    // blue-green-red. A band that cannot be allocated is halved down to 16 rows; false when
    // even that fails, when rendering fails or when the sink says stop.
    static bool RenderBands(CSorbelImg& from, const RECT& area, int width, int height, int bits, bool ascending,
                            int flag, const BandSink& sink);
    bool RenderBands(const RECT& area, int bits, bool ascending, int flag, const BandSink& sink)
    {
        return RenderBands(*this, area, area.Width(), area.Height(), bits, ascending, flag, sink);
    }
    // The area of a rectangle argument: the whole image when null, else clipped to it.
    RECT AreaOf(const RECT* rect) const;
    void ResetBase();
    // Both corners through the point turn, then normalised; nothing at rotation 0.
    void TurnRect(RECT& rect, POINT (CSorbelImg::*turn)(int, int) const) const;

    int m_resX;
    int m_resY;
    int m_enhMode = EnhThinLines;
    int m_enhLevel = 80;
    int m_kind = KindRaster;
    int m_height = 100;
    int m_rotation = 0;
    int m_width = 100;
    bool m_convertLocked = false;
    RECT m_srcRect{};
};

// Starts and stops the imaging code (the PDF kit) for the process; starting hands the drawing
// model the opening of drawing files.
void InitImaging();
void ExitImaging();
// The composition root's: the drawing model reaches the imaging code while it is started.
void InstallDwgImaging();

// The extension is the text from the last '.' after the last '\', '/' or ':', lower-cased.
RDwgImgKind GetDwgImgKind(const QString& path);

// Opens the file with the back end of its type; null on failure, with the reason shown when
// asked. The PDF handling state (0 check once, 1 keep as PDF, 2 the scan became a raster page)
// decides whether a one-page scanned PDF is turned into a raster page.
std::unique_ptr<CSorbelImg> OpenDwgImg(const QString& path, bool showMessages, int* pdfState = nullptr);
std::unique_ptr<CSorbelImg> OpenDwgImgPage(const QString& path, bool showMessages, int page,
                                           int* pdfState = nullptr);

// The image back end of an open drawing's page as the drawing reaches it (size, resolution,
// pages, quarter turns, enhancement, bitmaps, TIFF output), and what the drawing needs of the
// imaging code to open a file into one. The back ends of the imaging code implement the first
// (and paint their pages for the display); the imaging code hands the drawing model the second
// when it starts.
#pragma once

#include "platform/wintypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CRPageDib;

class RDwgImg {
public:
    enum : int { KindRaster = 4, KindPdf = 5 };

    virtual ~RDwgImg();

    // (0, 0, width, height) of the page as shown, in image pixels.
    virtual RECT GetRect() const = 0;
    virtual int GetWidth() const = 0;
    virtual void GetResolution(int* x, int* y) const = 0;
    virtual int GetKind() const = 0;
    virtual bool IsBilevel() const = 0;
    virtual bool IsConvertLocked() const = 0;
    virtual bool HasVectorPaths() = 0;

    virtual int GetPageCount() const = 0;
    virtual int GetCurPage() const = 0;
    virtual bool LoadPage(int index) = 0;
    // One name per page (empty where none), or nothing when the file names no page.
    virtual std::optional<QStringList> GetPageNames() = 0;
    // 0, 90, 180 or 270, clockwise.
    virtual int GetRotation() const = 0;
    virtual bool SetRotation(int degrees) = 0;
    // Mode 1 or 2 keeps mode and level; any other mode means mode 0 at level 50.
    virtual void SetEnhance(int mode, int level) = 0;
    virtual int GetEnhanceMode() const = 0;
    virtual int GetEnhanceLevel() const = 0;

    // The source rectangle (image pixels) that MakeBitmap and the painting of the page show;
    // nothing while not loaded.
    virtual void SetSrcRect(const RECT& rect) = 0;
    virtual void ResetSrcRect() = 0;
    // The source rectangle rendered at width × height as a 32-bit page bitmap.
    virtual CRPageDib MakeBitmap(int width, int height) = 0;
    // A 1-bit page bitmap of a rectangle of image pixels (the whole image when null).
    virtual CRPageDib MakeThresholdBitmap(int threshold, const RECT* rect) = 0;
    // The page's own bitmap when the back end holds the page as one; null otherwise.
    virtual const CRPageDib* FindPageDib() const = 0;
    // The page as a one-page TIFF; mode 1 black/white, 2 dithered, 4 and 8 grey levels. A
    // failed write leaves no file behind.
    virtual bool WriteTiff(const QString& path, int mode) = 0;

    // Whether the page's pixels are in: a large page is read by a worker, and taken in here
    // once read. Everything but this waits for the page.
    virtual bool IsPageReady();
};

class RDwgImaging {
public:
    virtual ~RDwgImaging();

    // The file opened with the back end of its type at the page; null on failure, with the
    // reason shown when asked. The PDF handling state (0 check once, 1 keep as PDF, 2 the scan
    // became a raster page) decides whether a one-page scanned PDF becomes a raster page.
    virtual std::unique_ptr<RDwgImg> OpenDwgImgPage(const QString& path, bool showMessages, int page,
                                                    int* pdfState) = 0;
    // The wait cursor of long image work; the calls nest.
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
    // The overlay opacity of the index (0 … 4) as an alpha value, as the measurements use it.
    virtual int GetAlpha(int index) const = 0;
};

// Not owned; null detaches it. Without it no drawing file opens and highlights are opaque. The
// program installs a lookup of the imaging code once it is started.
void SetDwgImaging(RDwgImaging* imaging);
void SetDwgImagingLookup(std::function<RDwgImaging*()> lookup);
RDwgImaging* GetDwgImaging();

// The raster back end: a page held in memory as one page bitmap, shown at any zoom (bilevel
// pages through the thin-line reduction and a display cache), converted to black and white,
// turned in quarter turns and skewed. The file readers derive from it.
#pragma once

#include "drawing/imaging/SorbelImg.h"

class CSorbelImgBmp : public CSorbelImg {
public:
    CSorbelImgBmp();
    // Owns the bitmap from now on; resolution from its pixels per metre.
    explicit CSorbelImgBmp(CRPageDib dib);
    ~CSorbelImgBmp() override;

    bool IsLoaded() const override { return bool(m_dib); }
    bool IsBilevel() const override { return m_dib && m_dib.BitCount() == 1; }
    void Close() override;
    void SetEnhance(int mode, int level) override;
    bool Render(QPainter& dc, const RECT& dest, const RECT& src, int flag) override;
    bool Draw(QPainter& dc, const RECT& dest, int flag) override;
    bool StretchDraw(QPainter& dc, const RECT& dest, const RECT& src, DWORD rop) override;
    CRPageDib MakeBitmap(int width, int height) override;
    CRPageDib MakeThresholdBitmap(int threshold, const RECT* rect) override;
    bool SetRotation(int degrees) override;
    bool WriteTiffPage(TIFF* tif, int bits) override;

    // The source rectangle of the page drawn into the destination with the raster operation,
    // smoothed when reduced.
    bool StretchPage(QPainter& dc, const RECT& dest, const RECT& src, DWORD rop);
    // Fills a bilevel page's display bitmap of width × height from the source rectangle,
    // starting from the quarter copy when the source is at least four times wider.
    void ReduceForDisplay(CRPageDib& dest, int width, int height);
    void MakeQuarterCopy();

    // Takes a scanned page: a packed 1-bit bitmap as a scanner hands it over. False when the
    // block is not a whole 1-bit bitmap.
    bool SetFromGlobalDib(const QByteArray& packed);
    // A bilevel copy of another back end at another resolution.
    bool CopyAtResolution(CSorbelImg& source, int dpiX, int dpiY);
    // Renders another back end into a new bilevel page of width × height. False (and nothing
    // loaded) when any band fails.
    bool RenderFrom(CSorbelImg& source, int width, int height);
    // The source's page skewed by ShearBilevel; false when that refuses the page.
    bool CopySheared(const CSorbelImgBmp& source, int amount);

    const CRPageDib& GetPageDib() const { return m_dib; }
    const CRPageDib* FindPageDib() const override { return &m_dib; }
    bool HasQuarterCopy() const { return bool(m_quarter); }
    bool HasDisplayCache() const { return bool(m_display); }

protected:
    // Makes the bitmap this back end's page: width, height and source rectangle from it, the
    // caches dropped; a quarter copy made with the page (NewQuarterDib's) is kept.
    void SetPage(CRPageDib dib, CRPageDib quarter = {});
    // Reads the current directory of a TIFF into a new page (resolution, size, source rect).
    bool ReadTiffPage(TIFF* tif);
    void FreePage();
    void FreeCaches();

private:
    RECT m_cacheDest{};
    RECT m_cacheSrc{};
    CRPageDib m_dib;
    CRPageDib m_quarter;
    CRPageDib m_display;
};

// The raster back end: a page held in memory as one page bitmap, shown at any zoom (bilevel
// pages through the thin-line reduction and a display cache), converted to black and white,
// turned in quarter turns and skewed. The file readers derive from it.
#pragma once

#include "drawing/imaging/SorbelImg.h"

#include <memory>

class CRPageRead;

class CSorbelImgBmp : public CSorbelImg {
public:
    CSorbelImgBmp();
    // Owns the bitmap from now on; resolution from its pixels per metre.
    explicit CSorbelImgBmp(CRPageDib dib);
    ~CSorbelImgBmp() override;

    bool IsLoaded() const override { return m_dib || m_reading; }
    bool IsBilevel() const override;
    void Close() override;
    void SetEnhance(int mode, int level) override;
    bool Render(QPainter& dc, const RECT& dest, const RECT& src, int flag) override;
    bool Draw(QPainter& dc, const RECT& dest, int flag) override;
    bool StretchDraw(QPainter& dc, const RECT& dest, const RECT& src, DWORD rop) override;
    CRPageDib MakeBitmap(int width, int height) override;
    CRPageDib MakeThresholdBitmap(int threshold, const RECT* rect) override;
    bool SetRotation(int degrees) override;
    bool WriteTiffPage(TIFF* tif, int bits) override;
    // A bilevel page's reduction for a window: slow when it scans many pixels and is not the
    // one kept; the job shares the page's pixels (and its quarter copy, made when missing).
    bool IsDrawSlow(const RECT& dest, const RECT& src) const override;
    std::unique_ptr<RDwgImgJob> MakeDrawJob(const RECT& dest, const RECT& src) override;
    void AdoptDrawJob(RDwgImgJob& job) override;
    bool IsPageReady() override;

    // The source rectangle of the page drawn into the destination with the raster operation,
    // smoothed when reduced.
    bool StretchPage(QPainter& dc, const RECT& dest, const RECT& src, DWORD rop);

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

    // A page still being read is waited for.
    const CRPageDib& GetPageDib() const;
    const CRPageDib* FindPageDib() const override { return &GetPageDib(); }
    bool HasQuarterCopy() const { return bool(m_quarter); }
    bool HasDisplayCache() const { return bool(m_display); }

protected:
    // Makes the bitmap this back end's page: width, height and source rectangle from it, the
    // caches dropped; a quarter copy made with the page (NewQuarterDib's) is kept.
    void SetPage(CRPageDib dib, CRPageDib quarter = {});
    // A page read on a worker becomes this back end's page, of the size and depth the reader
    // will give (before widening and rounding); it is taken in on first use. A reading that
    // fails leaves white paper of that size, after OnPageReadFailed.
    void StartPageRead(std::unique_ptr<CRPageRead> read, int width, int height, int bits);
    virtual void OnPageReadFailed() const;
    // Reads the current directory of a TIFF into a new page (resolution, size, source rect).
    bool ReadTiffPage(TIFF* tif);
    void FreePage();
    void FreeCaches();

private:
    // Waits for a page being read and makes it the page.
    void TakePage() const;
    // The page, taken in first when it is still being read; empty when not loaded.
    const CRPageDib& Page() const;

    RECT m_cacheDest{};
    RECT m_cacheSrc{};
    // The page being read, and the page: never changed in place once made, so that a job of a
    // worker can share its pixels. The page being read is taken in by readers too.
    mutable std::unique_ptr<CRPageRead> m_reading;
    int m_readBits = 0;
    mutable std::shared_ptr<const CRPageDib> m_dib;
    mutable std::shared_ptr<const CRPageDib> m_quarter;
    CRPageDib m_display;
};

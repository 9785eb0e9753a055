// The print layout of one drawing page: how the drawing is scaled onto the printer (at its own
// scale, fitted to one sheet, or at a percentage), how many sheets across and down it takes,
// which strip a trim cuts off, the order of the sheets and the scale warning; and the printing
// of one sheet, directly or through memory bands.
#pragma once

#include "foundation/widgets/PrtBand.h"
#include "platform/wintypes.h"

#include <QString>

#include <memory>

class CRDwgVwMap;
class CSorbelDwg;
class QPaintDevice;
class QPainter;

class CSbvPrtLayoutDwg {
public:
    enum : int { AreaEntire = 0, AreaView = 1 };
    enum : int { ScaleOriginal = 0, ScaleFit = 1, ScalePercent = 2 };
    enum : int { TrimNone = 0, TrimFirst = 1, TrimLast = 2, TrimBoth = 3 };
    enum : int { WarnNone = 0, WarnOver = 1, WarnBelow = 2 };
    enum : int { SeqAcrossDown = 0, SeqDownAcross = 1 };
    // Band printing renders pictures at this resolution at most.
    enum : int { BandDpi = 1200 };

    CSbvPrtLayoutDwg();
    ~CSbvPrtLayoutDwg();
    CSbvPrtLayoutDwg(const CSbvPrtLayoutDwg&) = delete;
    CSbvPrtLayoutDwg& operator=(const CSbvPrtLayoutDwg&) = delete;

    // The printer's resolution and printable size in printer pixels.
    void SetDevice(int dpiX, int dpiY, int horzRes, int vertRes);
    // The same, read from the printer (its printable area as the painter sees it).
    void SetDeviceFromDC(const QPaintDevice& printer);
    // Not owned; null leaves nothing to lay out.
    void SetDwg(CSorbelDwg* dwg);
    CSorbelDwg* GetDwg() const { return m_pDwg; }
    // The current view in image pixels; null: none.
    void SetViewRect(const RECT* rect);

    // Works out the scale, the sheets and the warning after any change of a choice. False,
    // changing nothing, without a drawing or without a printer that reports its size and
    // resolution.
    bool Compute();
    // The sheets that print: one column (row) fewer than the drawing needs when trimmed.
    int PageCount() const;
    int Columns() const { return m_nTrimX ? m_nAcross - 1 : m_nAcross; }
    int Rows() const { return m_nTrimY ? m_nDown - 1 : m_nDown; }
    // Sheet number page (from 1, in the sequence order) onto the printer's page.
    void PrintPage(QPainter& dc, int page);
    // The image-pixel rectangle src into the band's target rectangle.
    void DrawBand(QPainter& band, const RECT& src, const RECT& target);
    // The image origin of a sheet (from 1), as PrintPage places it.
    POINT SheetOrigin(int page) const;
    const CRDwgVwMap& GetViewMap() const { return *m_viewMap; }

    std::int32_t m_nAcross = 0;
    std::int32_t m_nDown = 0;
    std::int32_t m_nSequence = SeqAcrossDown;
    std::int32_t m_nPercent = 100;
    std::int32_t m_nArea = AreaEntire;
    std::int32_t m_nScaling = ScaleOriginal;
    std::int32_t m_nTrimX = TrimNone;
    std::int32_t m_nTrimY = TrimNone;
    std::int32_t m_nDpiX = 100;
    std::int32_t m_nDpiY = 100;
    std::int32_t m_nWarnMode = WarnNone;
    std::int32_t m_bHasView = 0;
    std::int32_t m_bBypass = 0;
    std::int32_t m_bAnnoOnly = 0;
    std::int32_t m_nHorzRes = 100;
    std::int32_t m_nVertRes = 100;
    std::int32_t m_nPageW = 0;
    std::int32_t m_nPageH = 0;
    RECT m_rcSrc{};
    RECT m_rcMapped{};
    RECT m_rcView{};
    QString m_strWarn;

private:
    void DrawScaleWarning(QPainter& dc);
    // The row and column of a sheet (from 1).
    void SheetCell(int page, int& col, int& row) const;

    std::unique_ptr<CRDwgVwMap> m_viewMap;
    CSorbelDwg* m_pDwg = nullptr;
};

// Prints a sheet of the layout through memory bands.
class CSbvPrtBandDwg : public CRPrtBand {
public:
    explicit CSbvPrtBandDwg(CSbvPrtLayoutDwg& layout) : m_layout(layout) {}
    void DrawBand(QPainter& band, const RECT& src, const RECT& target, const RECT& dest) override;

private:
    CSbvPrtLayoutDwg& m_layout;
};

// The print layout of a drawing page: the sheets, trims and warning it works out, and each sheet
// printed with its crop marks.
#include "drawing/print/PrtLayoutDwg.h"

#include "drawing/display/DwgPainter.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/drawing/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

int RoundHalf(double v) { return int(v + 0.5); }

// The cut-off of a trimmed axis: kept whole at the first edge, halved for both edges.
int TrimShift(int excess, int trim)
{
    switch (trim) {
    case CSbvPrtLayoutDwg::TrimFirst:
        return excess;
    case CSbvPrtLayoutDwg::TrimBoth:
        return excess >> 1;
    default:
        return 0;
    }
}

}  // namespace

CSbvPrtLayoutDwg::CSbvPrtLayoutDwg() : m_viewMap(std::make_unique<CRDwgVwMap>()) {}

CSbvPrtLayoutDwg::~CSbvPrtLayoutDwg() = default;

// Stores the device only; sheet counts, page size and ratios keep their old values until Compute
// runs.
void CSbvPrtLayoutDwg::SetDevice(int dpiX, int dpiY, int horzRes, int vertRes)
{
    m_nDpiX = dpiX;
    m_nDpiY = dpiY;
    m_nHorzRes = horzRes;
    m_nVertRes = vertRes;
    m_viewMap->SetDeviceRes(dpiX, dpiY);
}

void CSbvPrtLayoutDwg::SetDeviceFromDC(const QPaintDevice& printer)
{
    SetDevice(printer.logicalDpiX(), printer.logicalDpiY(), printer.width(), printer.height());
}

void CSbvPrtLayoutDwg::SetDwg(CSorbelDwg* dwg)
{
    m_pDwg = dwg;
    m_viewMap->SetDwg(dwg);
}

// A null leaves the old m_rcView in place, so m_bHasView must be tested before the rectangle is
// used.
void CSbvPrtLayoutDwg::SetViewRect(const RECT* rect)
{
    m_bHasView = rect ? 1 : 0;
    if (rect)
        m_rcView = *rect;
}

bool CSbvPrtLayoutDwg::Compute()
{
    // A printer that reports no size or resolution would divide by zero below: it is no
    // printer to lay out for.
    if (!m_pDwg || m_nDpiX <= 0 || m_nDpiY <= 0 || m_nHorzRes <= 0 || m_nVertRes <= 0)
        return false;
    int imgDpi = m_pDwg->GetDpiX();
    if (imgDpi <= 0)
        imgDpi = 400;
    m_rcSrc = m_nArea == AreaView && m_bHasView ? m_rcView : m_pDwg->GetImgRect();
    const int srcW = std::max(1, int(m_rcSrc.Width()));
    const int srcH = std::max(1, int(m_rcSrc.Height()));
    m_viewMap->SetOrigin(m_rcSrc.left, m_rcSrc.top);

    m_nPageW = m_nHorzRes;
    m_nPageH = m_nVertRes;
    // "None" prints no warning, whatever the scale.
    const bool warn = m_nWarnMode != WarnNone &&
                      !(m_nScaling == ScaleOriginal || (m_nScaling == ScalePercent && m_nPercent == 100));
    // Takes a quarter inch, rounded up, off the page for the warning: at 600 dpi (600 + 3) / 4 is
    // 150 pixels. DrawScaleWarning uses the same formula for its text height, and the two must
    // stay equal.
    if (warn && m_nWarnMode == WarnBelow)
        m_nPageH = std::max(1, m_nPageH - (m_nDpiY + 3) / 4);

    // f is how many inches of drawing go onto one inch of paper, so a value above 1 shrinks the
    // drawing.
    double f = 1.0;
    switch (m_nScaling) {
    case ScaleFit:
        m_nAcross = m_nDown = 1;
        // The larger of the two ratios wins so that both sides fit. A 10 by 5 inch drawing on an 8
        // by 10 inch page gives 1.25 and 0.5; f becomes 1.25, which is 80% of original size.
        f = std::max((double(srcW) / imgDpi) / (double(m_nPageW) / m_nDpiX),
                     (double(srcH) / imgDpi) / (double(m_nPageH) / m_nDpiY));
        break;
    case ScalePercent:
        f = 100.0 / std::max(1, int(m_nPercent));
        break;
    default:
        break;
    }
    if (f <= 0.0)
        f = 1.0;
    m_strWarn = warn ? QString::asprintf("Printed at %2.0lf%% of original size. Verify scale before use", 100.0 / f)
                     : QString();
    // The ratio is image pixels per printer pixel. A 200 dpi image on a 600 dpi printer gives 1/3
    // at original scale and 2/3 at 50%, where f is 2.
    m_viewMap->SetRatio(double(imgDpi) / m_nDpiX * f, double(imgDpi) / m_nDpiY * f);
    m_rcMapped = m_rcSrc;
    m_viewMap->ImgToWndRect(m_rcMapped);
    if (m_nScaling != ScaleFit) {
        // Division rounded up: on a page 500 pixels wide, a mapped width of 1000 takes 2 sheets
        // and 1001 takes 3.
        m_nAcross = (m_rcMapped.Width() - 1) / m_nPageW + 1;
        m_nDown = (m_rcMapped.Height() - 1) / m_nPageH + 1;
    }
    // A trim drops one column, so on a single column it would leave nothing to print. The choice
    // itself is reset and does not come back when a later scale needs more sheets.
    if (m_nAcross <= 1)
        m_nTrimX = TrimNone;
    if (m_nDown <= 1)
        m_nTrimY = TrimNone;
    return true;
}

int CSbvPrtLayoutDwg::PageCount() const { return std::max(0, Columns()) * std::max(0, Rows()); }

// On 3 columns by 2 rows, sheet 4 has n = 3. Across first, that is row 1, column 0; down first, it
// is column 1, row 1. The lower bounds of 1 keep the divisions defined before the sheets are
// worked out.
void CSbvPrtLayoutDwg::SheetCell(int page, int& col, int& row) const
{
    const int cols = std::max(1, Columns());
    const int rows = std::max(1, Rows());
    const int n = std::max(0, page - 1);
    if (m_nSequence == SeqDownAcross) {
        col = n / rows;
        row = n % rows;
    } else {
        row = n / cols;
        col = n % cols;
    }
}

POINT CSbvPrtLayoutDwg::SheetOrigin(int page) const
{
    int col = 0;
    int row = 0;
    SheetCell(page, col, row);
    const int sheetW = RoundHalf(m_nPageW * m_viewMap->GetRatioX());
    const int sheetH = RoundHalf(m_nPageH * m_viewMap->GetRatioY());
    // A source 1000 pixels wide on sheets of 400 needs three columns. Trimmed to two, they hold
    // 800, so the excess is 200 and the first sheet starts 200 in for TrimFirst, or 100 in for
    // TrimBoth.
    const int dx = TrimShift(int(m_rcSrc.Width()) - Columns() * sheetW, m_nTrimX);
    const int dy = TrimShift(int(m_rcSrc.Height()) - Rows() * sheetH, m_nTrimY);
    return {m_rcSrc.left + col * sheetW + dx, m_rcSrc.top + row * sheetH + dy};
}

void CSbvPrtLayoutDwg::PrintPage(QPainter& dc, int page)
{
    // The page size is 0 until Compute has succeeded once.
    if (!m_pDwg || m_nPageW <= 0 || m_nPageH <= 0)
        return;
    const int cols = Columns();
    const int rows = Rows();
    const int markX = m_nDpiX / 10;
    const int markY = m_nDpiY / 10;
    int col = 0;
    int row = 0;
    SheetCell(page, col, row);
    const POINT at = SheetOrigin(page);
    const int sheetW = RoundHalf(m_nPageW * m_viewMap->GetRatioX());
    const int sheetH = RoundHalf(m_nPageH * m_viewMap->GetRatioY());
    const RECT sheet{0, 0, m_nPageW, m_nPageH};
    if (m_bBypass) {
        CSbvPrtBandDwg band(*this);
        band.PrintBands(dc, {at.x, at.y, at.x + sheetW, at.y + sheetH}, sheet, BandDpi);
    } else {
        // The map's origin stays on this sheet afterwards. That does not disturb later sheets,
        // because SheetOrigin starts from m_rcSrc and not from the map.
        m_viewMap->SetOrigin(at.x, at.y);
        CRDwgPainter(*m_pDwg).DrawOnDC(dc, *m_viewMap, sheet, m_bAnnoOnly != 0);
    }

    // Marks only where a neighbouring sheet continues the drawing, so the sheets can be
    // trimmed and joined.
    const int w = m_nPageW;
    const int h = m_nPageH;
    auto mark = [&dc](int x, int y, int width, int height) { dc.fillRect(x, y, width, height, Qt::black); };
    dc.save();
    // Antialiasing could smear the marks, which are one pixel thick, into grey.
    dc.setRenderHint(QPainter::Antialiasing, false);
    if (col > 0) {
        mark(0, 0, 1, markY);
        mark(0, h - markY, 1, markY);
    }
    if (row > 0) {
        mark(0, 0, markX, 1);
        mark(w - markX, 0, markX, 1);
    }
    if (col < cols - 1) {
        mark(w - 1, 0, 1, markY);
        mark(w - 1, h - markY, 1, markY);
    }
    if (row < rows - 1) {
        mark(0, h - 1, markX, 1);
        mark(w - markX, h - 1, markX, 1);
    }
    dc.restore();
    if (!m_strWarn.isEmpty())
        DrawScaleWarning(dc);
}

void CSbvPrtLayoutDwg::DrawBand(QPainter& band, const RECT& src, const RECT& target)
{
    if (!m_pDwg || target.Width() <= 0 || target.Height() <= 0)
        return;
    // The band's own ratio replaces the sheet's for this one drawing. It must be put back, as
    // PrintPage and SheetOrigin derive the sheet size from it, and later sheets would otherwise
    // start in the wrong place.
    const double rx = m_viewMap->GetRatioX();
    const double ry = m_viewMap->GetRatioY();
    m_viewMap->SetRatio(double(src.Width()) / target.Width(), double(src.Height()) / target.Height());
    m_viewMap->SetOrigin(src.left, src.top);
    CRDwgPainter(*m_pDwg).DrawOnDC(band, *m_viewMap, target, m_bAnnoOnly != 0);
    m_viewMap->SetRatio(rx, ry);
}

void CSbvPrtLayoutDwg::DrawScaleWarning(QPainter& dc)
{
    const int h = (m_nDpiY + 3) / 4;
    // GetRValue takes the low byte, so this is pure red, used when there are no preferences.
    DWORD color = 0xFF;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadHex(RPref::Print_SclWarnColor, color);
    // Made for each drawing of the warning: no font is shared between print jobs.
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setItalic(true);
    font.setPixelSize(std::max(1, h));
    dc.save();
    dc.setFont(font);
    dc.setPen(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    if (m_nWarnMode == WarnOver) {
        dc.setBackgroundMode(Qt::TransparentMode);
    } else {
        dc.setBackgroundMode(Qt::OpaqueMode);
        dc.setBackground(Qt::white);
    }
    // Placed from the full printable height, not m_nPageH. With WarnBelow the text fills exactly
    // the strip Compute kept free; with WarnOver it lies on the bottom of the drawing.
    dc.drawText(QRect(0, m_nVertRes - h, m_nPageW, h), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, m_strWarn);
    dc.restore();
}

// The layout needs only the source and the target, so the last rectangle is left unnamed.
void CSbvPrtBandDwg::DrawBand(QPainter& band, const RECT& src, const RECT& target, const RECT&)
{
    m_layout.DrawBand(band, src, target);
}

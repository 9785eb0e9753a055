// The view map: conversions between drawing, image and window pixels, the point-symbol size
// and the view text.
#include "model/drawing/DwgVwMap.h"

#include "model/drawing/SorbelDwg.h"
#include "foundation/Geometry.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ScreenFns.h"
#include "foundation/ValueList.h"

#include <algorithm>

namespace {

// The int conversion cuts toward zero, so for values of zero and above 2.4 gives 2 and 2.5 gives
// 3.
int Near(double v) { return int(v + 0.5); }

}  // namespace

CRDwgVwMap::CRDwgVwMap() { GetScreenDpi(&m_devResX, &m_devResY); }

CRDwgVwMap::~CRDwgVwMap() = default;

// The offset is scaled and rounded before the whole-pixel origin is added, so scrolling never
// changes the rounding. With ratio 2.5 and origin 100, window x 3 gives 7.5, rounded to 8, so
// image x 108.
POINT CRDwgVwMap::WndToImg(int x, int y) const { return {Near(x * m_ratioX) + m_originX, Near(y * m_ratioY) + m_originY}; }

POINT CRDwgVwMap::ImgToWnd(int x, int y) const
{
    // The origin comes off before the division, the reverse of WndToImg: image x 108 goes back to
    // window x 3 (8 / 2.5 = 3.2). The ratios must not be 0. Zoomed out, several image pixels share
    // one window pixel, so image x 107 also gives 3.
    return {Near((x - m_originX) / m_ratioX), Near((y - m_originY) / m_ratioY)};
}

int CRDwgVwMap::WndToImgDx(int n) const { return Near(n * m_ratioX); }

int CRDwgVwMap::WndToImgDy(int n) const { return Near(n * m_ratioY); }

int CRDwgVwMap::ImgToWndDx(int n) const { return Near(n / m_ratioX); }

int CRDwgVwMap::ImgToWndDy(int n) const { return Near(n / m_ratioY); }

POINT CRDwgVwMap::WndToDwg(int x, int y) const
{
    // The path runs through image pixels because the page's rotation is known to the drawing, not
    // to the map. Without a drawing, image pixels count as drawing pixels.
    const POINT p = WndToImg(x, y);
    return m_dwg ? m_dwg->ImgToDwg(p.x, p.y) : p;
}

POINT CRDwgVwMap::DwgToWnd(int x, int y) const
{
    const POINT p = m_dwg ? m_dwg->DwgToImg(x, y) : POINT{x, y};
    return ImgToWnd(p.x, p.y);
}

void CRDwgVwMap::DwgToWndPts(POINT* points, int count) const
{
    for (int i = 0; i < count; ++i)
        points[i] = DwgToWnd(points[i].x, points[i].y);
}

namespace {

// Both corners through the point mapping, normalised when asked.
template <class Map>
void MapCorners(RECT& rect, Map map, bool normalise)
{
    const POINT a = map(rect.left, rect.top);
    const POINT b = map(rect.right, rect.bottom);
    rect = {a.x, a.y, b.x, b.y};
    // A rotated page can turn the top-left corner into another one, which leaves left above right
    // or top above bottom until the corners are sorted.
    if (normalise)
        NormalizeRect(rect);
}

}  // namespace

void CRDwgVwMap::WndToImgRect(RECT& rect) const
{
    MapCorners(rect, [this](int x, int y) { return WndToImg(x, y); }, true);
}

void CRDwgVwMap::ImgToWndRect(RECT& rect) const
{
    MapCorners(rect, [this](int x, int y) { return ImgToWnd(x, y); }, false);
}

void CRDwgVwMap::WndToDwgRect(RECT& rect) const
{
    MapCorners(rect, [this](int x, int y) { return WndToDwg(x, y); }, true);
}

void CRDwgVwMap::DwgToWndRect(RECT& rect) const
{
    MapCorners(rect, [this](int x, int y) { return DwgToWnd(x, y); }, true);
}

void CRDwgVwMap::SetRatio(double x, double y)
{
    m_ratioX = x;
    m_ratioY = y == -1 ? x : y;
    // The zoom-following part of the point size divides by the vertical ratio, so the kept size no
    // longer holds. Scrolling leaves it alone, which is why SetOrigin does not mark it.
    MarkPtSizeStale();
}

void CRDwgVwMap::SetOrigin(int x, int y)
{
    m_originX = x;
    m_originY = y;
}

void CRDwgVwMap::SetDeviceRes(int x, int y)
{
    m_devResX = x;
    m_devResY = y;
    MarkPtSizeStale();
}

void CRDwgVwMap::SetFromRect(const RECT& imgRect, int width, int height)
{
    m_originX = imgRect.left;
    m_originY = imgRect.top;
    // An output side of zero or below keeps that axis's earlier ratio instead of dividing by it.
    // An image rectangle 3000 wide on 1000 device pixels gives ratio 3.
    if (width > 0)
        m_ratioX = double(imgRect.Width()) / width;
    if (height > 0)
        m_ratioY = double(imgRect.Height()) / height;
    MarkPtSizeStale();
}

int CRDwgVwMap::GetPtSizeFor(int deviceDpiY) const
{
    if (CSbvPrefs* prefs = GetAppPrefs(); m_ptStamp.Moved(prefs)) {
        m_ptBase = 17;
        m_ptPcnt = 50;
        prefs->ReadInt(RPref::Takeoff_PtSzBase, m_ptBase);
        prefs->ReadInt(RPref::Takeoff_PtSzPcnt, m_ptPcnt);
        m_ptStale = true;
    }
    auto compute = [this](int d) {
        const double p = m_ptPcnt * 0.01;
        const double r = m_dwg ? m_dwg->GetDpiX() : 400;
        // With the defaults, a 400 dpi drawing, ratio 4 and a 96 dpi device: (400 × 0.5 / 4 + 0.5
        // × 96) × 0.17 = 16.66, so 17 pixels. At ratio 1 the first part grows to 200 and the
        // result is 42.
        return int((r * p / m_ratioY + (1 - p) * d) * (m_ptBase * 0.01) + 0.5);
    };
    // A size for another device (a printer's page) is not the map's own: not kept.
    if (deviceDpiY > 0 && deviceDpiY != m_devResY)
        return compute(deviceDpiY);
    if (m_ptStale) {
        m_ptSize = compute(m_devResY);
        m_ptStale = false;
    }
    return m_ptSize;
}

bool CRDwgVwMap::GetVisibleImgRect(RECT& out, const RECT& wndRect) const
{
    out = wndRect;
    WndToImgRect(out);
    if (!m_dwg)
        return m_originX == 0 && m_originY == 0;
    const RECT img = m_dwg->GetImgRect();
    out = {std::max(out.left, img.left), std::max(out.top, img.top), std::min(out.right, img.right),
           std::min(out.bottom, img.bottom)};
    NormalizeRect(out);
    // One pixel past the window's corner is tested, so that the last window pixel covering several
    // image pixels counts in full: at ratio 4, x 249 maps to 996, but 250 reaches the edge of an
    // image 1000 wide.
    const POINT beyond = WndToImg(wndRect.right + 1, wndRect.bottom + 1);
    return m_originX == 0 && m_originY == 0 && beyond.x >= img.right && beyond.y >= img.bottom;
}

void CRDwgVwMap::ClipToImage(RECT& out, const RECT& wndRect) const
{
    out = wndRect;
    if (!m_dwg)
        return;
    RECT img = m_dwg->GetImgRect();
    ImgToWndRect(img);
    out = {std::max(wndRect.left, img.left), std::max(wndRect.top, img.top), std::min(wndRect.right, img.right),
           std::min(wndRect.bottom, img.bottom)};
    // A window rectangle wholly beside the image would come out inverted; it collapses to no width
    // instead. If the image ends at 300 and the rectangle starts at 400, right becomes 400.
    if (out.right < out.left)
        out.right = out.left;
    if (out.bottom < out.top)
        out.bottom = out.top;
}

QString CRDwgVwMap::FormatView(bool withPage) const
{
    QString text;
    // The horizontal ratio alone is written, cut to thousandths. Ratio 2.5 with origin 100, 40
    // gives "2500;100;40".
    AppendListInt(text, int(m_ratioX * 1000));
    AppendListInt(text, m_originX);
    AppendListInt(text, m_originY);
    if (withPage && m_dwg && m_dwg->GetImgPage() != 0)
        AppendListInt(text, m_dwg->GetImgPage());
    return text;
}

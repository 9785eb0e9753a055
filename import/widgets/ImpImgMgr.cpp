/*
 * Keeps a scale and an origin, the page pixel at the window's top left, and derives from them
 * which part of the page shows. Zooming, turning and restoring set a tentative scale and origin
 * and then call Layout, which clamps them to the page or goes back to the fitted page. Scrolling
 * clamps the origin itself, against the view size the last Layout left. Painting reads the result
 * and changes nothing, so Layout has to run again whenever the client size changes.
 */
#include "import/widgets/ImpImgMgr.h"

#include "drawing/imaging/SorbelImg.h"
#include "foundation/DwgViewFactors.h"
#include "foundation/Geometry.h"
#include "foundation/SbvPrefs.h"
#include "import/session/ImpPrefs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Halves round away from zero: 2.5 gives 3, -2.5 gives -3.
int Near(double v) { return int(std::lround(v)); }

const QColor kBackground(128, 128, 128);

// Where a share (x, y) of the unturned page lies on the page turned clockwise by the rotation.
QPointF TurnShare(QPointF f, int rotation)
{
    // At 90 the point (0.25, 0) on the top edge goes to (1, 0.25) on the right edge. An angle not
    // listed leaves the share as it is.
    switch (rotation) {
    case 90: return {1 - f.y(), f.x()};
    case 180: return {1 - f.x(), 1 - f.y()};
    case 270: return {f.y(), 1 - f.x()};
    default: return f;
    }
}

}  // namespace

CVrnoImpImgMap::CVrnoImpImgMap()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        m_logPixelsX = Near(screen->logicalDotsPerInchX());
        m_logPixelsY = Near(screen->logicalDotsPerInchY());
    }
}

CVrnoImpImgMap::~CVrnoImpImgMap() = default;

POINT CVrnoImpImgMap::WindowToImage(int x, int y) const
{
    // Not clamped: a window point beside the page gives coordinates outside it. With scale 2.5 and
    // origin 100, window x 3 becomes 8 + 100 = 108.
    return {Near(x * m_scaleX) + m_originX, Near(y * m_scaleY) + m_originY};
}

POINT CVrnoImpImgMap::ImageToWindow(int x, int y) const
{
    return {Near((x - m_originX) / m_scaleX), Near((y - m_originY) / m_scaleY)};
}

void CVrnoImpImgMgr::ReadViewPrefs()
{
    // ZoomIn, ZoomOut and Scroll come through here first, so changed settings take effect at the
    // next step.
    CSbvPrefs* prefs = GetAppPrefs();
    if (!m_prefsStamp.Moved(prefs))
        return;
    const RDwgViewFactors factors = ReadDwgViewFactors(*prefs);
    m_lineFactor = factors.line;
    m_pageFactor = factors.page;
    m_zoomFactor = factors.zoom;
}

SIZE CVrnoImpImgMgr::ImageSize() const
{
    return m_image ? SIZE{m_image->GetWidth(), m_image->GetHeight()} : SIZE{0, 0};
}

void CVrnoImpImgMgr::Layout(int areaWidth, int areaHeight)
{
    m_areaWidth = areaWidth;
    m_areaHeight = areaHeight;
    const SIZE img = ImageSize();
    // Zoomed: the scale stands, and the view is the window's size in page pixels.
    if (!m_fitPage) {
        POINT origin{m_originX, m_originY};
        const int vw = Near(areaWidth * m_scaleX);
        const int vh = Near(areaHeight * m_scaleY);
        if (m_image)
            ClampBoxInRect(origin, vw, vh, RECT{0, 0, img.cx, img.cy});
        m_originX = origin.x;
        m_originY = origin.y;
        m_viewWidth = vw;
        m_viewHeight = vh;
        if (!m_image)
            return;
        // Where the page ends before the window does, the area is cut to the page. A 1000 x 400
        // page at scale 1 in a 500 x 500 window gets an area height of 400.
        const bool wide = vw >= img.cx;
        const bool tall = vh >= img.cy;
        if (!wide && tall)
            m_areaHeight = Near(img.cy / m_scaleY);
        else if (wide && !tall)
            m_areaWidth = Near(img.cx / m_scaleX);
        else if (wide && tall)
            m_fitPage = true;
        // A page that fits both ways has just switched to fit-page mode, so it goes on below and
        // loses its own scale and origin.
        if (!m_fitPage)
            return;
    }
    m_originX = 0;
    m_originY = 0;
    if (m_image && img.cx > 0 && img.cy > 0) {
        RECT area{0, 0, areaWidth, areaHeight};
        MatchRectAspect(area, RECT{0, 0, img.cx, img.cy}, 1);
        m_viewWidth = img.cx;
        m_viewHeight = img.cy;
        // At least 1, because the scale below divides by the width.
        m_areaWidth = std::max<int>(area.Width(), 1);
        m_areaHeight = std::max<int>(area.Height(), 1);
        m_scaleX = m_scaleY = double(img.cx) / m_areaWidth;
    } else {
        m_viewWidth = areaWidth;
        m_viewHeight = areaHeight;
        m_scaleX = m_scaleY = 1.0;
    }
}

void CVrnoImpImgMgr::ZoomFull(int w, int h)
{
    m_fitPage = true;
    Layout(w, h);
}

void CVrnoImpImgMgr::ZoomBy(int w, int h, double factor, const POINT* point)
{
    if (point) {
        // The page point is read under the old scale, before that changes. Origin 100, scale 2,
        // window x 50: page x 200. A factor of 2/3 makes the scale 1.333 and the origin 200 - 67 =
        // 133, so x 50 still shows 200.
        const POINT at = WindowToImage(point->x, point->y);
        m_scaleX = m_scaleY = m_scaleX * factor;
        m_originX = at.x - Near(point->x * m_scaleX);
        m_originY = at.y - Near(point->y * m_scaleY);
    } else {
        // Half of what the view loses goes to each side: a view of 600 shrinking to 400 moves the
        // origin by 100. Growing gives a negative shift.
        m_originX += (m_viewWidth - Near(m_viewWidth * factor)) / 2;
        m_originY += (m_viewHeight - Near(m_viewHeight * factor)) / 2;
        m_scaleX = m_scaleY = m_scaleX * factor;
    }
    // The clamping here can shift the kept point when the view reaches the page's edge.
    Layout(w, h);
}

bool CVrnoImpImgMgr::ZoomIn(int w, int h, const POINT* point)
{
    // Tested before the step, so one step may still pass the limit: 0.3 goes to 0.2 with a zoom
    // factor of 0.5, and the next step is refused.
    if (m_scaleX < 0.25)
        return false;
    ReadViewPrefs();
    // Cleared before ZoomBy, or its Layout would compute the fitted scale again.
    m_fitPage = false;
    ZoomBy(w, h, 1.0 / (m_zoomFactor + 1.0), point);
    return true;
}

bool CVrnoImpImgMgr::ZoomOut(int w, int h, const POINT* point)
{
    if (m_fitPage)
        return false;
    ReadViewPrefs();
    // The reciprocal of ZoomIn's factor. Once the page fits the window, Layout turns fit-page mode
    // on and further steps out are refused.
    ZoomBy(w, h, m_zoomFactor + 1.0, point);
    return true;
}

void CVrnoImpImgMgr::ZoomToRect(int w, int h, const RECT& rect)
{
    if (rect.Width() < 4 || w <= 0)
        return;
    // Converted while the old scale still holds. Then a rectangle 100 wide in a window 500 wide
    // takes scale 2 to 0.4; its height plays no part.
    const POINT corner = WindowToImage(rect.left, rect.top);
    m_originX = corner.x;
    m_originY = corner.y;
    m_scaleX = m_scaleY = m_scaleX * (double(rect.Width()) / w);
    m_fitPage = false;
    Layout(w, h);
}

bool CVrnoImpImgMgr::Scroll(bool vertical, int code, int position)
{
    ReadViewPrefs();
    const SIZE img = ImageSize();
    const int view = vertical ? m_viewHeight : m_viewWidth;
    const int extent = vertical ? img.cy : img.cx;
    int& origin = vertical ? m_originY : m_originX;
    int to = origin;
    switch (code) {
    case LineUp: to -= Near(view * m_lineFactor); break;
    case LineDown: to += Near(view * m_lineFactor); break;
    case PageUp: to -= Near(view * m_pageFactor); break;
    case PageDown: to += Near(view * m_pageFactor); break;
    case ThumbPosition: to = position; break;
    case Top: to = 0; break;
    case Bottom: to = extent - view; break;
    default: return false;
    }
    // The inner max keeps the upper bound from falling below 0 when the view is larger than the
    // page; the origin can then be 0 alone.
    to = std::clamp(to, 0, std::max(extent - view, 0));
    if (to == origin)
        return false;
    origin = to;
    return true;
}

bool CVrnoImpImgMgr::ScrollBy(int dx, int dy)
{
    const SIZE img = ImageSize();
    // Shifts are in page pixels. Each axis is clamped by itself, so a drag stopped at one edge
    // still slides along the other.
    const int x = std::clamp(m_originX + dx, 0, std::max<int>(img.cx - m_viewWidth, 0));
    const int y = std::clamp(m_originY + dy, 0, std::max<int>(img.cy - m_viewHeight, 0));
    if (x == m_originX && y == m_originY)
        return false;
    m_originX = x;
    m_originY = y;
    return true;
}

RImpScrollBar CVrnoImpImgMgr::GetScrollBar(bool vertical) const
{
    const SIZE img = ImageSize();
    return vertical ? RImpScrollBar{img.cy, m_originY, m_viewHeight} : RImpScrollBar{img.cx, m_originX, m_viewWidth};
}

int CVrnoImpImgMgr::GetRotation() const { return m_image ? m_image->GetRotation() : 0; }

void CVrnoImpImgMgr::SetRotation(int degrees, int w, int h)
{
    if (!m_image || degrees == m_image->GetRotation())
        return;
    // The centre as shares of the page's width and height: a turned page may round its size
    // differently. Back to the unturned page, then on to the new turn.
    const int from = m_image->GetRotation();
    const SIZE before = ImageSize();
    const QPointF share((m_originX + m_viewWidth / 2.0) / std::max<int>(before.cx, 1),
                        (m_originY + m_viewHeight / 2.0) / std::max<int>(before.cy, 1));
    // A further turn by 360 - from undoes the present one; the remainder keeps an unturned page at
    // 0.
    const QPointF unturned = TurnShare(share, (360 - from) % 360);
    m_image->SetRotation(degrees);
    const QPointF turned = TurnShare(unturned, m_image->GetRotation());
    const SIZE after = ImageSize();
    // The view size is still that of the old turn, so half the window in page pixels is taken off
    // instead. In fit-page mode Layout replaces this origin.
    m_originX = Near(turned.x() * after.cx - Near(w * m_scaleX) / 2.0);
    m_originY = Near(turned.y() * after.cy - Near(h * m_scaleY) / 2.0);
    Layout(w, h);
}

QString CVrnoImpImgMgr::SaveViewState(bool withPage) const
{
    // The scale is kept in thousandths: 0.6667 is written as 667 and comes back as 0.667.
    QStringList parts{QString::number(Near(m_scaleX * 1000)), QString::number(m_originX), QString::number(m_originY)};
    if (withPage && m_image && m_image->GetCurPage() != 0)
        parts << QString::number(m_image->GetCurPage());
    return parts.join(QLatin1Char(';'));
}

void CVrnoImpImgMgr::RestoreViewState(int w, int h, const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    // Too few parts, or a scale that is no positive whole number, leave the view untouched. An
    // unreadable origin counts as 0.
    bool ok = parts.size() >= 3;
    const int scale = ok ? parts[0].toInt(&ok) : 0;
    if (!ok || scale <= 0)
        return;
    m_scaleX = m_scaleY = scale / 1000.0;
    m_originX = parts[1].toInt();
    m_originY = parts[2].toInt();
    // The page is loaded before Layout, which clamps the origin to the size of the page then
    // showing.
    if (parts.size() >= 4 && m_image) {
        RImgOpenScope dpi(RImpPrefs::DpiOutput(), true);
        m_image->LoadPage(parts[3].toInt());
    }
    m_fitPage = false;
    Layout(w, h);
}

void CVrnoImpImgMgr::Paint(QPainter& dc, int w, int h) const
{
    if (!m_image || !m_image->IsLoaded()) {
        dc.fillRect(0, 0, w, h, kBackground);
        return;
    }
    const SIZE img = ImageSize();
    // The page's part of the window, in window pixels.
    const POINT end = ImageToWindow(img.cx, img.cy);
    const RECT dest{0, 0, std::min<LONG>(std::min<LONG>(end.x, m_areaWidth), w),
                    std::min<LONG>(std::min<LONG>(end.y, m_areaHeight), h)};
    if (dest.right < w)
        dc.fillRect(dest.right, 0, w - dest.right, h, kBackground);
    // This strip stops at the page's right edge, since the strip beside the page already covers
    // the full height.
    if (dest.bottom < h)
        dc.fillRect(0, dest.bottom, dest.right, h - dest.bottom, kBackground);
    if (dest.right <= 0 || dest.bottom <= 0)
        return;
    // A page showing whole is drawn from its full rectangle, so rounding in the mapping cannot cut
    // off its last pixels.
    const bool whole = m_originX == 0 && m_originY == 0 && m_viewWidth >= img.cx && m_viewHeight >= img.cy;
    RECT src{0, 0, img.cx, img.cy};
    if (!whole) {
        const POINT b = WindowToImage(dest.right, dest.bottom);
        src = RECT{m_originX, m_originY, std::min<LONG>(b.x, img.cx), std::min<LONG>(b.y, img.cy)};
    }
    dc.fillRect(0, 0, dest.right, dest.bottom, Qt::white);
    m_image->Render(dc, dest, src, 0);
}

// The view manager of a drawing window: layout for a client size, full view, zoom steps,
// scrolling, rotation, the stored view text and painting.
#include "drawing/display/DwgVwMap.h"

#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/Geometry.h"
#include "foundation/DwgViewFactors.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Keeps a window's view as an origin in image pixels and a ratio of image pixels per window pixel.
// Zooming, turning and stored views set these and then call Relayout, which fits them to the
// image, derives the visible and drawn sizes and switches to full view once the whole page fits.
// Scrolling moves only the origin, within the sizes the last Relayout left, so a layout has to
// come first. Paint hands the finished view to the painter.
int Near(double v) { return int(v + 0.5); }

CSbvProjDBMgr* OpenDb()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    return db && db->IsOpen() ? db : nullptr;
}

}  // namespace

RDwgScrollBars::~RDwgScrollBars() = default;

CRDwgVwMgr::CRDwgVwMgr() = default;

void CRDwgVwMgr::ReadSettings()
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!m_settingsStamp.Moved(prefs))
        return;
    m_sensitivity = 6;
    prefs->ReadInt(RPref::DwgView_Sensitivity, m_sensitivity);
    const RDwgViewFactors factors = ReadDwgViewFactors(*prefs);
    m_lineFactor = factors.line;
    m_pageFactor = factors.page;
    m_zoomFactor = factors.zoom;
}

// In a free view the ratio stands and the origin is fitted to the image; in full view the origin
// is 0 and the ratio follows from the client size. Call it after each change of ratio, client size
// or page, since scrolling and centring rely on the sizes it leaves.
void CRDwgVwMgr::Relayout(int cx, int cy)
{
    m_drawnW = cx;
    m_drawnH = cy;
    const RECT img = m_dwg ? m_dwg->GetImgRect() : RECT{};
    const int w = img.right;
    const int h = img.bottom;
    if (!m_fullView) {
        // A client 800 wide at ratio 2.0 shows 1600 image pixels.
        RECT vis{m_originX, m_originY, m_originX + Near(cx * m_ratioX), m_originY + Near(cy * m_ratioY)};
        if (m_dwg) {
            FitRectInRect(vis, img);
            m_originX = vis.left;
            m_originY = vis.top;
        }
        m_visW = vis.Width();
        m_visH = vis.Height();
        if (m_dwg) {
            if (m_visW >= w && m_visH >= h) {
                m_fullView = true;
            } else if (m_visW >= w) {
                // The page is narrower than the view, so only part of the client is drawn on: an
                // image 1000 wide at ratio 2.0 takes 500 window pixels.
                m_drawnW = Near(w / m_ratioX);
            } else if (m_visH >= h) {
                m_drawnH = Near(h / m_ratioY);
            }
        }
        // The step above may just have found that the whole page fits; then the full view's layout
        // below takes over.
        if (!m_fullView) {
            MarkPtSizeStale();
            return;
        }
    }
    m_originX = 0;
    m_originY = 0;
    if (m_dwg) {
        RECT client{0, 0, cx, cy};
        MatchRectAspect(client, img, 1);
        m_drawnW = client.Width();
        m_drawnH = client.Height();
        m_visW = w;
        m_visH = h;
        // An image 3000 wide drawn 600 wide gives ratio 5. With a drawn width of 0 the former
        // ratio is kept, as dividing would spoil it.
        if (m_drawnW > 0)
            m_ratioX = m_ratioY = double(w) / m_drawnW;
    } else {
        m_visW = cx;
        m_visH = cy;
        m_ratioX = m_ratioY = 1.0;
    }
    MarkPtSizeStale();
}

void CRDwgVwMgr::SetFullView(int cx, int cy)
{
    m_fullView = true;
    Relayout(cx, cy);
}

bool CRDwgVwMgr::ZoomIn(int cx, int cy, const POINT* point)
{
    // The limit is tested before the step: at exactly 0.25 one more step is taken, with a zoom
    // factor of 0.5 to about 0.167.
    if (m_ratioX < 0.25)
        return false;
    // The image pixel has to be read before the ratio changes; afterwards the window point shows
    // another one.
    const POINT noted = point ? WndToImg(point->x, point->y) : POINT{};
    ReadSettings();
    m_fullView = false;
    // The inverse of ZoomOut's step, so that one step in and one out give the same ratio again,
    // rounding aside.
    ApplyZoomStep(cx, cy, 1.0 / (1.0 + m_zoomFactor), point, noted);
    return true;
}

bool CRDwgVwMgr::ZoomOut(int cx, int cy, const POINT* point)
{
    if (m_fullView)
        return false;
    const POINT noted = point ? WndToImg(point->x, point->y) : POINT{};
    ReadSettings();
    ApplyZoomStep(cx, cy, 1.0 + m_zoomFactor, point, noted);
    return true;
}

void CRDwgVwMgr::ApplyZoomStep(int cx, int cy, double step, const POINT* point, POINT noted)
{
    m_ratioX = m_ratioY = m_ratioX * step;
    if (point) {
        // The same window point read with the new ratio; the origin shifts by the difference to
        // bring the noted pixel back under it.
        const POINT now = WndToImg(point->x, point->y);
        m_originX += noted.x - now.x;
        m_originY += noted.y - now.y;
    } else {
        // The visible size is still that of the old ratio. With 1200 visible and a step of 1.5 the
        // origin moves by (1200 - 1800) / 2 = -300, which keeps the centre.
        m_originX += (m_visW - Near(m_visW * step)) >> 1;
        m_originY += (m_visH - Near(m_visH * step)) >> 1;
    }
    Relayout(cx, cy);
}

void CRDwgVwMgr::ZoomToRect(int cx, int cy, const RECT& rect)
{
    if (rect.Width() < 4 || cx <= 0)
        return;
    // The corner is converted with the old view, so this comes before origin and ratio are
    // changed.
    const POINT at = WndToImg(rect.left, rect.top);
    m_originX = at.x;
    m_originY = at.y;
    m_fullView = false;
    // A rectangle 200 wide in a client of 800 at ratio 2.0 gives 0.5. Only the width counts, so a
    // tall rectangle may run past the lower edge.
    m_ratioX = m_ratioY = double(rect.Width()) / cx * m_ratioX;
    Relayout(cx, cy);
}

void CRDwgVwMgr::EnsureVisible(int cx, int cy, const RECT& dwgRect)
{
    if (m_fullView || !m_dwg || cx <= 0)
        return;
    RECT r = dwgRect;
    m_dwg->DwgToImgRect(r);
    MatchRectAspect(r, RECT{0, 0, cx, cy}, 0);
    const double need = double(r.Width()) / cx;
    // The ratio is only ever raised: a rectangle that already fits leaves the zoom alone.
    if (need > m_ratioX)
        m_ratioX = m_ratioY = need;
    // The stored visible size may belong to the ratio before the change, so the sizes are worked
    // out afresh.
    const int b = Near(cx * m_ratioX);
    const int c = Near(cy * m_ratioY);
    if (r.left < m_originX)
        m_originX = r.left;
    else if (r.right > m_originX + b)
        m_originX = r.right - b;
    if (r.top < m_originY)
        m_originY = r.top;
    else if (r.bottom > m_originY + c)
        m_originY = r.bottom - c;
    Relayout(cx, cy);
}

// Returns an origin held between 0 and the last one that still fills the view: origin 1500,
// visible 1000 and extent 3000 with PageDown at 0.8 gives 2300, held at 2000. An unknown code
// keeps the origin.
int CRDwgVwMgr::ScrollTo(int code, int thumb, int origin, int visible, int extent) const
{
    int to = origin;
    switch (code) {
    case LineUp: to = origin - Near(visible * m_lineFactor); break;
    case LineDown: to = origin + Near(visible * m_lineFactor); break;
    case PageUp: to = origin - Near(visible * m_pageFactor); break;
    case PageDown: to = origin + Near(visible * m_pageFactor); break;
    case ThumbPosition: to = thumb; break;
    case Top: to = 0; break;
    case Bottom: to = extent - visible; break;
    default: break;
    }
    // The upper limit must not fall below 0 when more is visible than the image holds, as clamp
    // requires ordered limits.
    return std::clamp(to, 0, std::max(extent - visible, 0));
}

void CRDwgVwMgr::OnHScroll(RDwgScrollBars* bars, int code, int thumb) { ScrollAxis(bars, false, code, thumb); }

void CRDwgVwMgr::OnVScroll(RDwgScrollBars* bars, int code, int thumb) { ScrollAxis(bars, true, code, thumb); }

void CRDwgVwMgr::ScrollAxis(RDwgScrollBars* bars, bool vertical, int code, int thumb)
{
    if (!m_dwg)
        return;
    ReadSettings();
    const RECT img = m_dwg->GetImgRect();
    const int e = vertical ? img.bottom : img.right;
    const int visible = vertical ? m_visH : m_visW;
    // A reference, so the assignment below moves the view itself. No layout is needed, since the
    // sizes do not change.
    int& origin = vertical ? m_originY : m_originX;
    origin = ScrollTo(code, thumb, origin, visible, e);
    // The range ends at the last image pixel: 2999 for an extent of 3000.
    if (bars)
        bars->SetScrollBar(vertical, e - 1, visible, origin);
}

void CRDwgVwMgr::ScrollBy(RDwgScrollBars* bars, int dx, int dy)
{
    if (!m_dwg)
        return;
    const RECT img = m_dwg->GetImgRect();
    if (dx != 0) {
        m_originX = std::clamp(m_originX + dx, 0, std::max(int(img.right) - m_visW, 0));
        if (bars)
            bars->SetScrollBar(false, img.right - 1, m_visW, m_originX);
    }
    if (dy != 0) {
        m_originY = std::clamp(m_originY + dy, 0, std::max(int(img.bottom) - m_visH, 0));
        if (bars)
            bars->SetScrollBar(true, img.bottom - 1, m_visH, m_originY);
    }
}

void CRDwgVwMgr::UpdateScrollBars(RDwgScrollBars* bars) const
{
    if (!bars)
        return;
    if (!m_dwg) {
        bars->HideScrollBars();
        return;
    }
    const RECT img = m_dwg->GetImgRect();
    bars->SetScrollBar(false, img.right - 1, m_visW, m_originX);
    bars->SetScrollBar(true, img.bottom - 1, m_visH, m_originY);
}

RECT CRDwgVwMgr::GetViewImgRect() const { return {m_originX, m_originY, m_originX + m_visW, m_originY + m_visH}; }

int CRDwgVwMgr::GetSensitivityImg()
{
    ReadSettings();
    return WndToImgDx(m_sensitivity);
}

// A stored ratio is kept to three places, so a page shown whole may miss a few image pixels at
// an edge; less than one window pixel left beyond the edge counts as the edge in view, or
// paging would first scroll by that sliver and seem to ignore the command.
int CRDwgVwMgr::EdgeSlack() const { return std::max(1, int(std::ceil(m_ratioY))) - 1; }

// At ratio 3.2 the slack is 3, so an origin of up to 3 counts as the top; at ratio 1 or less it is
// 0.
bool CRDwgVwMgr::IsAtTop() const { return m_dwg && m_originY <= EdgeSlack(); }

bool CRDwgVwMgr::IsAtBottom() const
{
    return m_dwg && m_originY + m_visH + EdgeSlack() >= m_dwg->GetImgRect().bottom;
}

int CRDwgVwMgr::GetImgRotation() const { return m_dwg ? m_dwg->GetImgRotation() : 0; }

void CRDwgVwMgr::Rotate(int angle, int cx, int cy)
{
    if (!m_dwg)
        return;
    const RECT view = GetViewImgRect();
    // The centre is kept in drawing pixels because turning the page changes what image coordinates
    // mean.
    const POINT centre = m_dwg->ImgToDwg((view.left + view.right) / 2, (view.top + view.bottom) / 2);
    m_dwg->SetImgRotation(angle);
    const POINT at = m_dwg->DwgToImg(centre.x, centre.y);
    m_originX = at.x - m_visW / 2;
    m_originY = at.y - m_visH / 2;
    Relayout(cx, cy);
}

void CRDwgVwMgr::ApplyView(int cx, int cy, const QString& text, bool withPage)
{
    // The position moves on with each number read, so the order of the reads is the text's format:
    // ratio in thousandths (2500 is 2.5), x, y, then the page.
    qsizetype pos = 0;
    const double ratio = ReadListInt(text, pos) * 0.001;
    const int x = ReadListInt(text, pos);
    const int y = ReadListInt(text, pos);
    if (m_dwg && withPage) {
        const int page = ReadListInt(text, pos);
        // The page is loaded before its rotation is set. The rotation is looked up only for a
        // drawing with an ID and an open project database.
        m_dwg->LoadPage(page, m_dwg->GetNotify());
        int rotation = 0;
        CSbvProjDBMgr* db = m_dwg->GetID().isEmpty() ? nullptr : OpenDb();
        if (db && db->GetDwgPageRotation(m_dwg->GetID(), page, rotation))
            m_dwg->SetImgRotation(rotation);
    }
    // The program writes no such text; a damaged one must not make the ratios 0.
    if (ratio <= 0) {
        SetFullView(cx, cy);
        return;
    }
    m_ratioX = m_ratioY = ratio;
    m_originX = x;
    m_originY = y;
    m_fullView = false;
    Relayout(cx, cy);
}

void CRDwgVwMgr::Reload(int cx, int cy)
{
    if (m_dwg) {
        const int page = m_dwg->GetImgPage();
        // The drawing's own rotation stands when no project database is open or the drawing has no
        // ID.
        int rotation = m_dwg->GetRotation();
        CSbvProjDBMgr* db = m_dwg->GetID().isEmpty() ? nullptr : OpenDb();
        if (db)
            db->GetDwgPageRotation(m_dwg->GetID(), page, rotation);
        m_dwg->SetImgRotation(rotation);
        m_dwg->ApplyEnh();
        QString view;
        if (db && db->GetDwgPageLastView(m_dwg->GetID(), page, m_dwg->GetSecondary() != 0, view)) {
            // The page number in the text is not read, as the page is already loaded and turned.
            ApplyView(cx, cy, view, false);
            return;
        }
    }
    if (m_fullView) {
        SetFullView(cx, cy);
        return;
    }
    m_originX = 0;
    m_originY = 0;
    Relayout(cx, cy);
}

void CRDwgVwMgr::Paint(QPainter& dc, const RECT& rect, const RDwgToolArt* tool)
{
    if (!m_dwg) {
        dc.fillRect(rect.left, rect.top, rect.Width(), rect.Height(), Qt::white);
        return;
    }
    // The whole rectangle: beyond the page the drawing paints its desk, the page's edge and
    // the measurements placed in the margin.
    if (rect.right > rect.left && rect.bottom > rect.top)
        CRDwgPainter(*m_dwg, tool).DrawImgGdip(dc, *this, rect);
}

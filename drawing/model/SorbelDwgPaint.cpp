// Painting the open drawing: into a drawing window through its view map, onto a printer page,
// and the frames of its detail scales.
#include "drawing/model/SorbelDwg.h"

#include "drawing/model/DwgDesk.h"
#include "drawing/model/DwgHooks.h"
#include "drawing/model/DwgImg.h"
#include "drawing/model/DwgVwMap.h"
#include "foundation/Geometry.h"
#include "model/doxels/SbvDox.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

QColor ToColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

void Fill(QPainter& dc, const RECT& r, const QColor& colour)
{
    if (!IsEmpty(r))
        dc.fillRect(r.left, r.top, r.Width(), r.Height(), colour);
}

// The bands of the outer rectangle that the inner one does not cover.
void FillAround(QPainter& dc, const RECT& outer, const RECT& inner, const QColor& colour)
{
    Fill(dc, {outer.left, outer.top, outer.right, inner.top}, colour);
    Fill(dc, {outer.left, inner.bottom, outer.right, outer.bottom}, colour);
    Fill(dc, {outer.left, inner.top, inner.left, inner.bottom}, colour);
    Fill(dc, {inner.right, inner.top, outer.right, inner.bottom}, colour);
}

// The page on its desk: the desk around the page and a dark line just outside the page's edge,
// so that the edge shows on a white page and measurements in the margin are seen to lie off it.
void PaintDesk(QPainter& dc, const CRDwgVwMap& view, const RECT& wndRect, const RECT& shown)
{
    FillAround(dc, wndRect, shown, ToColor(kDwgDeskColor));
    RECT page{};
    view.ClipToImage(page, {INT_MIN / 4, INT_MIN / 4, INT_MAX / 4, INT_MAX / 4});
    if (IsEmpty(page))
        return;
    const RECT frame{page.left - 1, page.top - 1, page.right + 1, page.bottom + 1};
    dc.save();
    dc.setClipRect(QRect(wndRect.left, wndRect.top, wndRect.Width(), wndRect.Height()), Qt::IntersectClip);
    FillAround(dc, frame, page, ToColor(kDwgPageEdgeColor));
    dc.restore();
}

// Sets the image's source part to what the window rectangle shows of it.
void SetVisibleSource(RDwgImg& img, const CRDwgVwMap& view, const RECT& shown)
{
    RECT part{};
    if (view.GetVisibleImgRect(part, shown))
        img.ResetSrcRect();
    else
        img.SetSrcRect(part);
}

}  // namespace

void CSorbelDwg::Draw3DFrame(QPainter& dc, const RECT& rect)
{
    static const QColor light(224, 224, 255);
    static const QColor mid(0, 0, 255);
    static const QColor dark(0, 0, 102);
    const QColor rings[3][2] = {{light, dark}, {mid, mid}, {dark, light}};
    RECT r{rect.left - 3, rect.top - 3, rect.right + 3, rect.bottom + 3};
    for (const auto& ring : rings) {
        // Left and top, then right and bottom, as one-pixel lines that leave out their ends.
        Fill(dc, {r.left, r.top, r.left + 1, r.bottom}, ring[0]);
        Fill(dc, {r.left, r.top, r.right, r.top + 1}, ring[0]);
        Fill(dc, {r.right - 1, r.top + 1, r.right, r.bottom - 1}, ring[1]);
        Fill(dc, {r.left + 1, r.bottom - 1, r.right, r.bottom}, ring[1]);
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
}

void CSorbelDwg::DrawDetScaleFrame(QPainter& dc, const CRDwgVwMap& view, const CRScaleDet& entry) const
{
    RECT r = entry.Rect;
    view.DwgToWndRect(r);
    Draw3DFrame(dc, r);
    if (entry.Desc.isEmpty())
        return;
    const QFontMetrics metrics(dc.font());
    if (r.Width() < metrics.horizontalAdvance(entry.Desc) + metrics.height())
        return;
    dc.save();
    dc.setPen(QColor(0, 0, 255));
    dc.drawText(QRect(r.left, r.top, r.Width(), r.Height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                entry.Desc);
    dc.restore();
}

void CSorbelDwg::DrawImgGdip(QPainter& dc, const CRDwgVwMap& view, const RECT& wndRect)
{
    DrawLayerPage(dc, view, wndRect);
    if (m_overlay && m_overlay->IsAligning())
        return;
    DrawLayerDoxs(dc, view, wndRect, 0);
    DrawLayerTop(dc, view, wndRect);
    DrawOverlay(dc, view, wndRect);
}

void CSorbelDwg::DrawLayerPage(QPainter& dc, const CRDwgVwMap& view, const RECT& wndRect, const RDwgPageArt* art)
{
    RECT shown{};
    view.ClipToImage(shown, wndRect);
    if (m_img && !IsEmpty(shown)) {
        SetVisibleSource(*m_img, view, shown);
        PaintDesk(dc, view, wndRect, shown);
        const bool drawn = art && (*art)(dc, shown);
        if (!drawn && m_overlay)
            m_overlay->Draw(dc, shown);
        else if (!drawn)
            m_img->Draw(dc, shown, 1);
    } else if (m_img) {
        PaintDesk(dc, view, wndRect, shown);
    } else {
        Fill(dc, wndRect, Qt::white);
    }
    if (m_overlay && m_overlay->IsAligning())
        return;
    const int page = GetImgPage();
    for (const auto& entry : m_detScales) {
        if (entry->Page == page && !entry->Desc.isEmpty())
            DrawDetScaleFrame(dc, view, *entry);
    }
}

int CSorbelDwg::DrawLayerDoxs(QPainter& dc, const CRDwgVwMap& view, const RECT& wndRect, int from,
                              const RDwgLayerPass& pass)
{
    const int count = int(m_doxs.size());
    const auto& drawDox = GetDwgHooks().drawDox;
    if (!drawDox)
        return count;
    RECT cull = wndRect;
    view.WndToDwgRect(cull);
    const int flags = GetNegWarn() > 0 ? 2 : 0;
    const int page = GetImgPage();
    // Measurements and the tool's feedback are clipped to the repainted rectangle, not to the
    // page: points placed in the margin show on the desk.
    for (int i = std::max(from, 0); i < count; ++i) {
        const CSbvDox& dox = *m_doxs[size_t(i)];
        if (!IsLayerDox(dox, page))
            continue;
        const RECT bounds = dox.GetBoundRect(&view, 0);
        if (!RectsOverlap(bounds, cull) || (pass.choose && !pass.choose(dox)))
            continue;
        const RECT looseText = drawDox(dox, dc, view, flags, wndRect);
        if (pass.painted)
            pass.painted(dox, bounds, looseText);
        if (pass.stop && pass.stop())
            return i + 1;
    }
    return count;
}

void CSorbelDwg::DrawLayerTop(QPainter& dc, const CRDwgVwMap& view, const RECT&)
{
    if (m_legend)
        m_legend->Draw(dc, view);
    if (m_hilites.empty())
        return;
    // Without the imaging code the fill takes the default fill opacity, one half.
    const RDwgImaging* imaging = GetDwgImaging();
    const int alpha = imaging ? imaging->GetAlpha(1) : 128;
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    for (const auto& item : m_hilites) {
        RECT r = item->Rect;
        view.DwgToWndRect(r);
        QColor fill = ToColor(item->Color);
        fill.setAlpha(alpha);
        dc.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), fill);
        QPen pen(ToColor(item->Color), item->Bold ? 4 : 2);
        pen.setJoinStyle(Qt::MiterJoin);
        dc.setPen(pen);
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(QRectF(r.left, r.top, r.Width(), r.Height()));
    }
    dc.restore();
}

void CSorbelDwg::DrawOverlay(QPainter& dc, const CRDwgVwMap& view, const RECT& wndRect)
{
    if (m_overlay && m_overlay->IsAligning())
        return;
    const int flags = (GetNegWarn() > 0 ? 2 : 0) | 1;
    if (const auto& drawDox = GetDwgHooks().drawDox) {
        // The filter applies to the working copy too: a hidden layer hides it.
        if (m_editDox && m_editDox->IsVisible())
            drawDox(*m_editDox, dc, view, flags, wndRect);
        for (const CSbvDox* dox : m_selection)
            drawDox(*dox, dc, view, flags, wndRect);
    }
    if (const auto& hook = GetDwgHooks().drawToolOverlay)
        hook(*this, dc, view, flags, wndRect);
}

void CSorbelDwg::DrawImgRect(QPainter& dc, const RECT& dest, const RECT* part)
{
    if (!m_img) {
        Fill(dc, dest, Qt::white);
        return;
    }
    if (part)
        m_img->SetSrcRect(*part);
    else
        m_img->ResetSrcRect();
    m_img->Draw(dc, dest, 0);
}

void CSorbelDwg::DrawOnDC(QPainter& dc, const CRDwgVwMap& view, const RECT& wndRect, bool doxelsOnly)
{
    const int page = GetImgPage();
    RECT shown{};
    view.ClipToImage(shown, wndRect);
    if (IsEmpty(shown))
        return;
    if (!m_img || doxelsOnly) {
        Fill(dc, wndRect, Qt::white);
    } else {
        RECT part{};
        view.GetVisibleImgRect(part, shown);
        if (!IsEmpty(part)) {
            if (m_overlay)
                m_overlay->DrawOnDC(dc, shown, part);
            else
                m_img->StretchDraw(dc, shown, part, SRCCOPY);
        }
    }
    if (!doxelsOnly) {
        // Printing passes the page-scale entries too: their empty rectangles frame nothing of
        // the page, so they are left out.
        for (const auto& entry : m_detScales) {
            if (entry->Page == page && !entry->Desc.isEmpty())
                DrawDetScaleFrame(dc, view, *entry);
        }
    }
    const auto& drawDox = GetDwgHooks().drawDox;
    if (drawDox) {
        for (const auto& dox : m_doxs) {
            if (dox.get() != m_doxUnderEdit && dox->GetVals().Page == page && dox->IsVisible())
                drawDox(*dox, dc, view, 0, shown);
        }
    }
    if (!doxelsOnly && m_legend)
        m_legend->Draw(dc, view);
    if (drawDox && m_editDox)
        drawDox(*m_editDox, dc, view, 0, shown);
}

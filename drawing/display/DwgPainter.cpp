// Painting the open drawing: into a drawing window through its view map, onto a printer page,
// and the frames of its detail scales.
#include "drawing/display/DwgPainter.h"

#include "drawing/display/DwgCmpOvl.h"
#include "drawing/display/DwgDesk.h"
#include "drawing/imaging/DwgImgPaint.h"
#include "model/drawing/DwgHooks.h"
#include "model/drawing/DwgImg.h"
#include "model/drawing/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/Geometry.h"
#include "model/doxels/SbvDox.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace {

// Paints an open drawing through a view map that turns drawing and image pixels into window
// pixels. Window painting runs in a fixed order, each step covering the one before: page with desk
// and frames, layer doxels, legend and highlights, then the overlay. DrawImgGdip runs these steps
// at once; a caller that keeps the layer may run them singly, in the same order. Printing takes
// its own path through DrawOnDC. Doxels and trace samples are painted by the hooks, and what
// belongs to a missing hook is left out. The image's source part is shared state, set before the
// back end's Draw is called.
RDwgPaintHooks& Hooks() { return RSlotTableOf<RDwgPaintHooks>::Get(); }

// Rectangles turned inside out count as empty too, so Fill drops bands whose edges have crossed.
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
    // The top and bottom bands take the full width and the side bands only the inner height, so no
    // pixel is painted twice. The inner rectangle has to lie within the outer one, or bands reach
    // beyond it.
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
    // Clipping to a huge rectangle gives the whole page in window pixels, not just its visible
    // part. The quarter limits leave room for arithmetic: even the full span between them, about
    // 2^30, still fits an int.
    view.ClipToImage(page, {INT_MIN / 4, INT_MIN / 4, INT_MAX / 4, INT_MAX / 4});
    if (IsEmpty(page))
        return;
    const RECT frame{page.left - 1, page.top - 1, page.right + 1, page.bottom + 1};
    dc.save();
    // The page's edge may lie outside the repainted rectangle, so the line is clipped to it.
    // Intersecting keeps a clip the caller has set.
    dc.setClipRect(QRect(wndRect.left, wndRect.top, wndRect.Width(), wndRect.Height()), Qt::IntersectClip);
    FillAround(dc, frame, page, ToColor(kDwgPageEdgeColor));
    dc.restore();
}

// Sets the image's source part to what the window rectangle shows of it.
void SetVisibleSource(RDwgImg& img, const CRDwgVwMap& view, const RECT& shown)
{
    // The source part stays set on the image after painting, so both outcomes must set it;
    // otherwise the part of an earlier paint would be drawn.
    RECT part{};
    if (view.GetVisibleImgRect(part, shown))
        img.ResetSrcRect();
    else
        img.SetSrcRect(part);
}

bool IsAligning(const CSorbelDwg& dwg) { return dwg.GetOverlay() && dwg.GetOverlay()->IsAligning(); }

// The comparison shown over the page, which paints in the page's place; null while none is.
CRDwgCmpOvl* ShownCmp(const CSorbelDwg& dwg) { return dynamic_cast<CRDwgCmpOvl*>(dwg.GetOverlay()); }

// The frames of the current page's detail scales (entries with a description).
void DrawDetScaleFrames(QPainter& dc, const CRDwgVwMap& view, const CSorbelDwg& dwg)
{
    const int page = dwg.GetImgPage();
    for (const auto& entry : dwg.GetDetScales()) {
        if (entry->Page == page && !entry->Desc.isEmpty())
            CRDwgPainter::DrawDetScaleFrame(dc, view, *entry);
    }
}

}  // namespace

void SetDwgPaintHooks(RDwgPaintHooks hooks) { Hooks() = std::move(hooks); }

const RDwgPaintHooks& GetDwgPaintHooks() { return Hooks(); }

// Draws three one-pixel rings from the outside in, wholly outside the rectangle: with a left edge
// at 10 they take columns 7, 8 and 9. The outer ring is light at left and top and dark at right
// and bottom, the inner one the reverse, which gives the raised look.
void CRDwgPainter::Draw3DFrame(QPainter& dc, const RECT& rect)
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
        // The right line stops short of both corners: the top line has painted the upper one and
        // the bottom line paints the lower one.
        Fill(dc, {r.right - 1, r.top + 1, r.right, r.bottom - 1}, ring[1]);
        Fill(dc, {r.left + 1, r.bottom - 1, r.right, r.bottom}, ring[1]);
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
}

void CRDwgPainter::DrawDetScaleFrame(QPainter& dc, const CRDwgVwMap& view, const CRScaleDet& entry)
{
    RECT r = entry.Rect;
    view.DwgToWndRect(r);
    Draw3DFrame(dc, r);
    if (entry.Desc.isEmpty())
        return;
    const QFontMetrics metrics(dc.font());
    // The description is left out unless it fits with a line height to spare: text 80 wide in a
    // font 16 high needs a frame of at least 96 pixels.
    if (r.Width() < metrics.horizontalAdvance(entry.Desc) + metrics.height())
        return;
    dc.save();
    dc.setPen(QColor(0, 0, 255));
    dc.drawText(QRect(r.left, r.top, r.Width(), r.Height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                entry.Desc);
    dc.restore();
}

// Layout supplies the measures and texts; here they become cells. Widths count pixels, while right
// and bottom name the last pixel column and row inside the legend.
void CRDwgPainter::DrawLegend(QPainter& dc, RDwgLegend& legend, const CRDwgVwMap& view)
{
    const RDwgLegendArt art = legend.Layout(view, dc.device());
    if (art.rows.empty())
        return;
    const int h = art.textSize;
    const int q = art.padH;
    const int v = art.padV;
    const int width = art.width;
    const int rowH = h + 2 * v;
    const auto& sample = GetDwgPaintHooks().drawTraceSample;
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setFont(art.font);
    dc.setPen(QPen(QColor(0, 0, 0), 1));
    dc.setBrush(Qt::NoBrush);
    const int x0 = art.at.x;
    const int y0 = art.at.y;
    const int right = x0 + width - 1;
    const int bottom = y0 + art.height - 1;
    if (!art.transparent)
        dc.fillRect(QRect(x0, y0, width, art.height), Qt::white);
    // A one-pixel pen outlines one pixel more than the rectangle's size, hence the minus one.
    // Frame 2 draws only its top line here; the rows add their own verticals and lower lines.
    if (art.frame == 1)
        dc.drawRect(QRect(x0, y0, width - 1, art.height - 1));
    else if (art.frame == 2)
        dc.drawLine(x0, y0, right, y0);
    // Each column has the padding q on both sides, and a sample is 2h wide. With x0 = 0, q = 4 and
    // h = 10 the sample spans 4 to 24, the divider stands at 28 and the name starts at 32.
    const int sampleL = x0 + q;
    const int nameL = x0 + 3 * q + 2 * h;
    const int qtyL = nameL + 2 * q + art.nameWidth;
    const int unitL = qtyL + 2 * q + art.qtyWidth;
    std::vector<int> grid{x0, x0 + 2 * q + 2 * h, nameL + art.nameWidth + q};
    if (art.qtyColumn)
        grid.push_back(qtyL + art.qtyWidth + q);
    grid.push_back(right);
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    for (size_t i = 0; i < art.rows.size(); ++i) {
        const RDwgLegendArt::Row& row = art.rows[i];
        const int top = y0 + int(i) * rowH;
        // The last row would end one pixel below the legend: with y0 = 0, height 60 and rows of 20
        // it is held at 59 instead of 60.
        const int rowBottom = std::min(top + rowH, bottom);
        if (art.frame == 2) {
            for (int x : grid)
                dc.drawLine(x, top, x, rowBottom);
            dc.drawLine(x0, rowBottom, right, rowBottom);
        }
        const int cellTop = top + v;
        const int cellH = rowH - 2 * v;
        if (sample)
            sample(dc, *row.trace, RECT{sampleL, cellTop, sampleL + 2 * h, cellTop + cellH});
        // The sample hook paints with the same painter and may leave another pen behind; the texts
        // and the next row's grid need the black one.
        dc.setPen(QColor(0, 0, 0));
        dc.drawText(QRect(nameL, cellTop, art.nameWidth, cellH), flags | Qt::AlignLeft, row.name);
        if (art.qtyColumn) {
            // The unit takes what is left up to the right padding, never a negative width.
            // Quantities are aligned right, against their units.
            dc.drawText(QRect(unitL, cellTop, std::max(0, x0 + width - q - unitL), cellH), flags | Qt::AlignLeft,
                        row.unit);
            dc.drawText(QRect(qtyL, cellTop, art.qtyWidth, cellH), flags | Qt::AlignRight, row.qty);
        }
    }
    dc.restore();
}

// While a comparison is being aligned only the page step shows, so doxels, legend and overlay are
// skipped.
void CRDwgPainter::DrawImgGdip(QPainter& dc, const CRDwgVwMap& view, const RECT& wndRect)
{
    DrawLayerPage(dc, view, wndRect);
    if (IsAligning(m_dwg))
        return;
    DrawLayerDoxs(dc, view, wndRect, 0);
    DrawLayerTop(dc, view, wndRect);
    DrawOverlay(dc, view, wndRect);
}

// Three painters may supply the page, tried in this order: the caller's art, the comparison, the
// image's back end. Art that returns false has to leave the place to the next one. When the page
// misses the rectangle only the desk is painted, and without an image the rectangle turns white.
void CRDwgPainter::DrawLayerPage(QPainter& dc, const CRDwgVwMap& view, const RECT& wndRect, const RDwgPageArt* art)
{
    RDwgImg* img = m_dwg.GetImg();
    CRDwgCmpOvl* overlay = ShownCmp(m_dwg);
    RECT shown{};
    view.ClipToImage(shown, wndRect);
    if (img && !IsEmpty(shown)) {
        SetVisibleSource(*img, view, shown);
        PaintDesk(dc, view, wndRect, shown);
        const bool drawn = art && (*art)(dc, shown);
        if (!drawn && overlay)
            overlay->Draw(dc, shown);
        else if (RDwgImgPaint* paint = GetImgPaint(img); !drawn && paint)
            paint->Draw(dc, shown, 1);
    } else if (img) {
        PaintDesk(dc, view, wndRect, shown);
    } else {
        Fill(dc, wndRect, Qt::white);
    }
    if (!IsAligning(m_dwg))
        DrawDetScaleFrames(dc, view, m_dwg);
}

int CRDwgPainter::DrawLayerDoxs(QPainter& dc, const CRDwgVwMap& view, const RECT& wndRect, int from,
                                const RDwgLayerPass& pass)
{
    const auto& doxs = m_dwg.GetDoxs();
    const int count = int(doxs.size());
    const auto& drawDox = GetDwgPaintHooks().drawDox;
    // Returning the count tells a caller working in steps that nothing is left; a smaller index
    // would make it ask again.
    if (!drawDox)
        return count;
    // Doxel bounds are in drawing pixels, so the repainted rectangle is converted once for the
    // overlap test. The hook still gets the window rectangle as its clip.
    RECT cull = wndRect;
    view.WndToDwgRect(cull);
    const int flags = m_dwg.GetNegWarn() > 0 ? 2 : 0;
    const int page = m_dwg.GetImgPage();
    // Measurements and the tool's feedback are clipped to the repainted rectangle, not to the
    // page: points placed in the margin show on the desk.
    for (int i = std::max(from, 0); i < count; ++i) {
        const CSbvDox& dox = *doxs[size_t(i)];
        if (!m_dwg.IsLayerDox(dox, page))
            continue;
        const RECT bounds = dox.GetBoundRect(&view, 0);
        if (!RectsOverlap(bounds, cull) || (pass.choose && !pass.choose(dox)))
            continue;
        const RECT looseText = drawDox(dox, dc, view, flags, wndRect);
        if (pass.painted)
            pass.painted(dox, bounds, looseText);
        // Stop is asked only after a doxel was painted, so each call gets at least one done if one
        // is left to paint. Stopping after index 4 returns 5. The index holds only as long as the
        // array is unchanged between calls.
        if (pass.stop && pass.stop())
            return i + 1;
    }
    return count;
}

// Legend and highlights are painted whole whatever the rectangle; limiting them to it is up to the
// clip set on the painter.
void CRDwgPainter::DrawLayerTop(QPainter& dc, const CRDwgVwMap& view, const RECT&)
{
    if (RDwgLegend* legend = m_dwg.GetLegend())
        DrawLegend(dc, *legend, view);
    const RDwgHiliteArray& hilites = m_dwg.GetHighlights();
    if (hilites.empty())
        return;
    // Without the imaging code the fill takes the default fill opacity, one half.
    const RDwgImaging* imaging = GetDwgImaging();
    const int alpha = imaging ? imaging->GetAlpha(1) : 128;
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    for (const auto& item : hilites) {
        RECT r = item->Rect;
        view.DwgToWndRect(r);
        QColor fill = ToColor(item->Color);
        fill.setAlpha(alpha);
        dc.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), fill);
        // The outline is opaque and straddles the rectangle's edge: a bold pen of 4 reaches two
        // window pixels outside, so a repaint of a highlight must cover more than its rectangle.
        QPen pen(ToColor(item->Color), item->Bold ? 4 : 2);
        pen.setJoinStyle(Qt::MiterJoin);
        dc.setPen(pen);
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(QRectF(r.left, r.top, r.Width(), r.Height()));
    }
    dc.restore();
}

// Tests for aligning itself because it is also called alone, over a kept layer. Bit 1 of the flags
// is set only here, which lets the hook tell overlay painting from layer painting.
void CRDwgPainter::DrawOverlay(QPainter& dc, const CRDwgVwMap& view, const RECT& wndRect)
{
    if (IsAligning(m_dwg))
        return;
    const int flags = (m_dwg.GetNegWarn() > 0 ? 2 : 0) | 1;
    if (const auto& drawDox = GetDwgPaintHooks().drawDox) {
        // The filter applies to the working copy too: a hidden layer hides it.
        if (const CSbvDox* edit = m_dwg.GetEditDox(); edit && edit->IsVisible())
            drawDox(*edit, dc, view, flags, wndRect);
        for (const CSbvDox* dox : m_dwg.GetSelection())
            drawDox(*dox, dc, view, flags, wndRect);
    }
    // The tool may be a null pointer or an empty function; calling an empty one would throw.
    if (m_tool && *m_tool)
        (*m_tool)(dc, view, flags, wndRect);
}

void CRDwgPainter::DrawImgRect(QPainter& dc, const RECT& dest, const RECT* part)
{
    RDwgImg* img = m_dwg.GetImg();
    if (!img) {
        Fill(dc, dest, Qt::white);
        return;
    }
    if (part)
        img->SetSrcRect(*part);
    else
        img->ResetSrcRect();
    if (RDwgImgPaint* paint = GetImgPaint(img))
        paint->Draw(dc, dest, 0);
}

// Paints nothing, not even white, when the page misses the rectangle. Doxels are clipped to the
// page's shown part, so unlike in the window those in the margin are cut off at the page's edge.
void CRDwgPainter::DrawOnDC(QPainter& dc, const CRDwgVwMap& view, const RECT& wndRect, bool doxelsOnly)
{
    const int page = m_dwg.GetImgPage();
    RDwgImg* img = m_dwg.GetImg();
    RECT shown{};
    view.ClipToImage(shown, wndRect);
    if (IsEmpty(shown))
        return;
    if (!img || doxelsOnly) {
        Fill(dc, wndRect, Qt::white);
    } else {
        RECT part{};
        view.GetVisibleImgRect(part, shown);
        if (!IsEmpty(part)) {
            if (CRDwgCmpOvl* overlay = ShownCmp(m_dwg))
                overlay->DrawOnDC(dc, shown, part);
            else if (RDwgImgPaint* paint = GetImgPaint(img))
                paint->StretchDraw(dc, shown, part, SRCCOPY);
        }
    }
    // Printing passes the page-scale entries too: their empty rectangles frame nothing of the
    // page, so they are left out.
    if (!doxelsOnly)
        DrawDetScaleFrames(dc, view, m_dwg);
    const auto& drawDox = GetDwgPaintHooks().drawDox;
    if (drawDox) {
        for (const auto& dox : m_dwg.GetDoxs()) {
            // The doxel under edit is passed over here because its working copy is painted last,
            // over the legend; otherwise old and new state would both show.
            if (dox.get() != m_dwg.GetDoxUnderEdit() && dox->GetVals().Page == page && dox->IsVisible())
                drawDox(*dox, dc, view, 0, shown);
        }
    }
    if (RDwgLegend* legend = m_dwg.GetLegend(); legend && !doxelsOnly)
        DrawLegend(dc, *legend, view);
    if (drawDox && m_dwg.GetEditDox())
        drawDox(*m_dwg.GetEditDox(), dc, view, 0, shown);
}

// Every annotation kind drawn on the overlay renderer: texts, lines with arrowheads, rectangles
// and ovals, drawing links, scribbles, clouds, polygons and dimensions, with their selection
// marks; and the issue marker and dispatch of every doxel.
#include "drawing/doxdraw/DoxDraw.h"

#include "drawing/imaging/GdipMgr.h"
#include "foundation/Arcs.h"
#include "foundation/Arrow.h"
#include "foundation/Font.h"
#include "foundation/Geometry.h"
#include "drawing/doxdraw/TraceDraw.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/extensions/SbvExtInst.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

// Paints doxels on the overlay renderer in window coordinates. DrawDoxPlus sends measurements to
// DrawTkoPlus and annotations to DrawAnoPlus, which picks a painter by the annotation's kind; that
// painter maps the sheet points through the view, draws the shape, and puts selection marks over
// it. DrawAnoPlus ends with the issue marker, which thus lies on top. Nothing is kept between
// calls, and helpers that change the painter's pen, brush or hints save and restore its state, so
// they can be called in any order.
constexpr int kCellVertexHandle = 35;
// As a background colour this means "no fill" for texts and polygons, whereas DrawTwoPoint fills
// with it like any other colour.
constexpr COLORREF kWhite = 0xFFFFFF;

// The annotation's transparency as an opacity level (a negative level is an alpha).
int TransLevel(const CSbvDoxAno& ano)
{
    // A Trans of 128 gives level -128, thus alpha 128. A Trans of 0 gives level 0, which is not an
    // alpha but the level DrawArrowPlus uses for its hollow fill.
    return -ano.GetAnoVals().Trans;
}

// Keeps the turn twice: rotation as the font stores it, which DrawDimension uses to swap width and
// height, and angle as handed to the rotated text drawing. Angle stays 0 for a rotation other than
// 90, 180 or 270, and the text is then drawn upright.
struct RAnoFont {
    QFont font;
    int rotation = 0;
    double angle = 0;
};

// The font of the annotation's texts: its size on the sheet or on the device; "Arial" 9 points
// without one.
RAnoFont MakeGdipFont(const CSbvDoxAno& ano, const RDoxViewMap& view)
{
    RAnoFont out;
    const CRFont* font = ano.GetFont();
    if (!font) {
        out.font = QFont(QStringLiteral("Arial"));
        out.font.setPointSizeF(9.0);
        return out;
    }
    const double inches = font->m_dPointSize / 72.0;
    const int dpi = ano.GetDwg() ? ano.GetDwg()->GetDpiX() : 400;
    // With ScaleFont the text grows and shrinks with the sheet: 12 points at 400 dpi are 67 sheet
    // pixels, which the view then maps to the window. Without it the zoom has no effect: 12 points
    // on a 96 dpi device are 16 pixels.
    const int px = ano.GetAnoVals().ScaleFont ? view.ImgToWndDy(int(std::lround(inches * dpi)))
                                              : int(std::lround(inches * view.GetDeviceDpiY()));
    out.font = QFont(font->m_strFace);
    // Far zoomed out, the size can round to 0, which Qt does not accept as a pixel size.
    out.font.setPixelSize(std::max(1, px));
    out.font.setBold(font->m_bBold);
    out.font.setItalic(font->m_bItalic);
    out.font.setUnderline(font->m_bUnderline);
    out.rotation = font->m_nRotation;
    out.angle = out.rotation == 90 ? 90 : out.rotation == 180 ? 180 : out.rotation == 270 ? -90 : 0;
    return out;
}

// The text rectangle of a size whose text starts at (x, y), turned with the font.
RECT TextRectAt(const CSbvDoxAno& ano, int x, int y, SIZE size)
{
    if (const CRFont* font = ano.GetFont())
        return font->GetTextRect(x, y, size.cx, size.cy);
    return {x, y, x + size.cx, y + size.cy};
}

// Goes the other way from TextRectAt: from a rectangle already placed to the point where its text
// must start. Without a font that is the top left corner.
POINT TextOriginOf(const CSbvDoxAno& ano, const RECT& rect)
{
    if (const CRFont* font = ano.GetFont())
        return font->GetTextOrigin(rect);
    return {rect.left, rect.top};
}

// The level is the caller's choice because rectangles and ovals do not pass the annotation's own
// transparency for their outline.
QPen AnoPen(CRGdipGraphics& g, const CSbvDoxAno& ano, int level)
{
    QPen pen = GetGdipMgr()->CreateGdipPen(ano.GetAnoVals().LineColor, level,
                                           AdjustLineWidthPlus(g, ano.GetAnoVals().LineThk));
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void DrawTextWith(CRGdipGraphics& g, const CSbvDoxAno& ano, const RAnoFont& f, QRgb argb, POINT origin)
{
    const QString text = ano.GetDesc();
    if (f.angle != 0)
        DrawGdipTextRotated(g, text, f.font, argb, 0, origin.x, origin.y, f.angle);
    else
        DrawTextAnchored(g, text, f.font, argb, origin.x, origin.y, Qt::AlignLeft | Qt::AlignTop);
}

// The description at (x, y), on a filled box of the background colour when asked.
void DrawTextPlus(const CSbvDoxAno& ano, CRGdipGraphics& g, const RDoxViewMap& view, int x, int y,
                  bool onBackground)
{
    // Without a description the background box is left out as well.
    if (ano.GetDesc().isEmpty())
        return;
    const RAnoVals& v = ano.GetAnoVals();
    const RAnoFont f = MakeGdipFont(ano, view);
    const CRGdipMgr* mgr = GetGdipMgr();
    const COLORREF colour = (v.Caps & CSbvDoxAno::CapTextColor) ? v.TextColor : v.LineColor;
    // With CapBkColor the text is drawn at alpha 255 whatever Trans says, while the box behind it
    // still follows Trans.
    const QRgb argb = mgr->MakeArgb(colour, (v.Caps & CSbvDoxAno::CapBkColor) ? -255 : -v.Trans);
    if (onBackground && v.BkColor != kWhite) {
        // The size is measured for upright text; TextRectAt turns it with the font, so the box
        // lies under rotated text too. It is filled before the text so as not to cover it.
        const RECT box = TextRectAt(ano, x, y, MeasureGdipText(g, f.font, ano.GetDesc()));
        g.Painter().fillRect(RectToGdipF(box), mgr->CreateGdipSolidBrush(v.BkColor, TransLevel(ano)));
    }
    DrawTextWith(g, ano, f, argb, {x, y});
}

// Stamps the handle sprite on each point as a square of side 2 * h centred there. White pixels of
// the sprite become clear and black ones take the given colour with its alpha; other shades stay
// as they are.
void DrawVertexHandles(CRGdipGraphics& g, const std::vector<POINT>& pts, int h, const QColor& colour)
{
    const CRGdipMgr* mgr = GetGdipMgr();
    const RECT& cell = mgr->GetCell(kCellVertexHandle);
    // Works on a copy, so the recolouring does not touch the shared sprite sheet.
    QImage picture = mgr->GetSheet().copy(cell.left, cell.top, cell.Width(), cell.Height());
    // The loop reads a scan line as QRgb values and compares them exactly, which needs 32 bits a
    // pixel and colours not premultiplied by alpha.
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (row[x] == 0xFFFFFFFFu)
                row[x] = 0x00FFFFFFu;
            else if (row[x] == 0xFF000000u)
                row[x] = colour.rgba();
        }
    }
    QPainter& p = g.Painter();
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const POINT& pt : pts)
        p.drawImage(QRectF(pt.x - h, pt.y - h, 2 * h, 2 * h), picture);
    p.restore();
}

// A closed outline with its fill, vertex handles and text.
void DrawPolyPlus(const CSbvDoxAno& ano, CRGdipGraphics& g, const RDoxViewMap& view, int flags,
                  const std::vector<POINT>& pts)
{
    // The text below is placed at pts.front(), which needs at least one point.
    if (pts.empty())
        return;
    const RAnoVals& v = ano.GetAnoVals();
    const QPen pen = AnoPen(g, ano, TransLevel(ano));
    QPainter& p = g.Painter();
    QPolygonF poly;
    for (const POINT& pt : pts)
        poly << QPointF(pt.x, pt.y);
    p.save();
    // Two points enclose no area, so a fill needs three or more.
    if (pts.size() > 2 && v.BkColor != kWhite) {
        QPainterPath path;
        path.addPolygon(poly);
        path.closeSubpath();
        p.fillPath(path, GetGdipMgr()->CreateGdipSolidBrush(v.BkColor, TransLevel(ano)));
    }
    p.setPen(pen);
    // The fill is already painted; a brush left set here would make drawPolygon fill a second time
    // and deepen a translucent colour.
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(poly);
    p.restore();
    // Half the point size on either side of the vertex, but at least 1: a size of 7 gives h = 3
    // and a handle 6 pixels wide.
    if (!(flags & DoxDrawNoHandles))
        DrawVertexHandles(g, pts, std::max(1, view.GetPtSize() / 2), pen.color());
    DrawTextPlus(ano, g, view, pts.front().x, pts.front().y, false);
}

// An arrowhead at the tip with the overlay's pens: the line's opacity, a hollow fill opaque.
void DrawArrowPlus(CRGdipGraphics& g, const CRArrow& arrow, int unit, POINT from, POINT tip, double width,
                   COLORREF line, COLORREF fillColour, int level)
{
    POINT w1{};
    POINT w2{};
    // The two wing points follow from the direction from → tip, so swapping these arguments would
    // turn the head round.
    arrow.GetHeadPoints(unit, from.x, from.y, tip.x, tip.y, w1, w2);
    const QPointF t(tip.x, tip.y);
    const QPointF a(w1.x, w1.y);
    const QPointF b(w2.x, w2.y);
    const CRGdipMgr* mgr = GetGdipMgr();
    QPainter& p = g.Painter();
    p.save();
    p.setPen(mgr->CreateGdipPen(line, level, width));
    // Open draws two strokes from the tip and Closed a bare outline. Solid is filled in the line's
    // colour and opacity; any other style takes fillColour at level 0, which hides the end of the
    // line beneath the head.
    switch (arrow.ArrowStyle) {
    case CRArrow::Open:
        p.drawLine(t, a);
        p.drawLine(t, b);
        break;
    case CRArrow::Closed:
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF{t, a, b});
        break;
    default:
        p.setBrush(arrow.ArrowStyle == CRArrow::Solid ? mgr->CreateGdipSolidBrush(line, level)
                                                      : mgr->CreateGdipSolidBrush(fillColour, 0));
        p.drawPolygon(QPolygonF{t, a, b});
        break;
    }
    p.restore();
}

// Expects window points, and is called after the line is drawn so that the heads cover its ends.
// Fewer than two points give no direction and so no head.
void DrawArrowHeads(CRGdipGraphics& g, const CSbvDoxAno& ano, const RDoxViewMap& view, const std::vector<POINT>& pts)
{
    const CRArrow* arrow = ano.GetArrow();
    if (!arrow || pts.size() < 2)
        return;
    const RAnoVals& v = ano.GetAnoVals();
    const double width = AdjustLineWidthPlus(g, v.LineThk);
    // The start head points backwards, from the second point to the first. The end head uses the
    // last segment: with four points, from pts[2] to pts[3].
    if (arrow->AtStart)
        DrawArrowPlus(g, *arrow, view.GetPtSize(), pts[1], pts[0], width, v.LineColor, kWhite, TransLevel(ano));
    if (arrow->AtEnd)
        DrawArrowPlus(g, *arrow, view.GetPtSize(), pts[pts.size() - 2], pts.back(), width, v.LineColor, kWhite,
                      TransLevel(ano));
}

// Keeps count and order, so an index means the same vertex before and after; arrowheads and
// closing edges rely on that.
std::vector<POINT> ToWnd(const RDoxViewMap& view, const std::vector<POINT>& pts)
{
    std::vector<POINT> out;
    out.reserve(pts.size());
    for (const POINT& p : pts)
        out.push_back(view.DwgToWnd(p));
    return out;
}

void Marks(CRGdipGraphics& g, const std::vector<POINT>& pts)
{
    DrawSelMarksPlus(g, pts.data(), int(pts.size()), 0, nullptr, nullptr);
}

// Each list is a separate stroke with its own arrowheads and marks. With endsOnly the marks go on
// the first and last point alone, as used for scribbles and highlights.
void DrawPolylines(const CSbvDoxAnoItem& ano, CRGdipGraphics& g, const RDoxViewMap& view, bool selected,
                   bool arrows, bool endsOnly)
{
    const QPen pen = AnoPen(g, ano, TransLevel(ano));
    for (const CRAnoItem& list : ano.GetLists()) {
        const std::vector<POINT> pts = ToWnd(view, list.Pts);
        if (pts.empty())
            continue;
        DrawLines(g, pts, false, pen);
        if (arrows)
            DrawArrowHeads(g, ano, view, pts);
        if (!selected)
            continue;
        if (endsOnly)
            Marks(g, {pts.front(), pts.back()});
        else
            Marks(g, pts);
    }
}

void DrawCloud(const CSbvDoxAnoItem& ano, CRGdipGraphics& g, const RDoxViewMap& view, bool selected)
{
    QPen pen = AnoPen(g, ano, TransLevel(ano));
    pen.setCapStyle(Qt::RoundCap);
    const int dpi = ano.GetDwg() ? ano.GetDwg()->GetDpiX() : 400;
    // Three quarters of an inch on the sheet, in window pixels: where dpi sheet pixels map to 100,
    // the bulge is 75. Far zoomed out it can reach 0, so the calls below raise it to at least 1.
    const int bulge = int(std::lround(view.ImgToWndDx(dpi) * 0.75));
    QPainter& p = g.Painter();
    for (const CRAnoItem& list : ano.GetLists()) {
        const std::vector<POINT> pts = ToWnd(view, list.Pts);
        if (pts.empty())
            continue;
        p.save();
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (size_t i = 1; i < pts.size(); ++i)
            DrawCloudEdge(p, pts[i - 1], pts[i], std::max(1, bulge));
        // The closing edge needs three points; with two it would run back over the edge just
        // drawn.
        if (pts.size() > 2)
            DrawCloudEdge(p, pts.back(), pts.front(), std::max(1, bulge));
        p.restore();
        if (selected)
            Marks(g, pts);
    }
}

void DrawTwoPoint(const CSbvDoxAno& ano, CRGdipGraphics& g, const RDoxViewMap& view, bool selected, bool oval)
{
    const RAnoVals& v = ano.GetAnoVals();
    if (v.PtCount < 2)
        return;
    const std::vector<POINT> pts = ToWnd(view, {v.Pts[0], v.Pts[1]});
    RECT r{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    // The two points may be any opposite corners, so the rectangle is put in order first. The
    // selection marks below still go on the points as given.
    NormalizeRect(r);
    const QRectF box = RectToGdipF(r);
    QPainter& p = g.Painter();
    p.save();
    // The outline has the fixed level 2, so the annotation's transparency acts on the fill alone.
    p.setPen(AnoPen(g, ano, 2));
    // Filled also when the background is white: a translucent white veil over the sheet.
    p.setBrush(GetGdipMgr()->CreateGdipSolidBrush(v.BkColor, TransLevel(ano)));
    if (oval)
        p.drawEllipse(box);
    else
        p.drawRect(box);
    p.restore();
    if (selected)
        Marks(g, pts);
}

// Centres the text on the middle of the line and leaves the line open where the text stands. If
// the dimension text cannot be had, "No Scale" takes its place.
void DrawDimension(const CSbvDoxAnoDim& ano, CRGdipGraphics& g, const RDoxViewMap& view, bool selected)
{
    const RAnoVals& v = ano.GetAnoVals();
    if (v.PtCount < 2)
        return;
    const std::vector<POINT> pts = ToWnd(view, {v.Pts[0], v.Pts[1]});
    QString text;
    if (!ano.GetDimText(text))
        text = QStringLiteral("No Scale");
    const RAnoFont f = MakeGdipFont(ano, view);
    SIZE size = MeasureGdipText(g, f.font, text);
    SIZE box = size;
    // A quarter turn swaps width and height of the space the text takes up.
    if (f.rotation == 90 || f.rotation == 270)
        std::swap(box.cx, box.cy);
    // Summed in 64 bits because two large LONG coordinates could overflow before the halving.
    const POINT mid{LONG((std::int64_t(pts[0].x) + pts[1].x) / 2), LONG((std::int64_t(pts[0].y) + pts[1].y) / 2)};
    // Right and bottom are built from left and top so that odd sizes stay whole: with mid.x 200
    // and width 31 the box runs from 185 to 216, where 200 + 31 / 2 would end at 215.
    const RECT rect{mid.x - box.cx / 2, mid.y - box.cy / 2, mid.x - box.cx / 2 + box.cx, mid.y - box.cy / 2 + box.cy};
    const QPen pen = AnoPen(g, ano, TransLevel(ano));
    QPainter& p = g.Painter();
    p.save();
    p.setPen(pen);
    for (int end = 0; end < 2; ++end) {
        POINT hit{};
        // Draws from this end up to the text box. An end without a crossing gets no line, leaving
        // just the arrowheads and text.
        if (SegmentRectCrossing(pts[size_t(end)], pts[size_t(1 - end)], rect, &hit))
            p.drawLine(QPointF(pts[size_t(end)].x, pts[size_t(end)].y), QPointF(hit.x, hit.y));
    }
    p.restore();
    DrawArrowHeads(g, ano, view, pts);
    const QRgb argb = GetGdipMgr()->MakeArgb(v.TextColor, TransLevel(ano));
    POINT origin = TextOriginOf(ano, rect);
    if (f.angle != 0)
        DrawGdipTextRotated(g, text, f.font, argb, 0, origin.x, origin.y, f.angle);
    else
        DrawTextAnchored(g, text, f.font, argb, origin.x, origin.y, Qt::AlignLeft | Qt::AlignTop);
    if (selected)
        Marks(g, pts);
}

}  // namespace

// The clip rectangle has no name because it is not used: the annotation is drawn whole.
void DrawAnoPlus(const CSbvDoxAno& ano, CRGdipGraphics& g, const RDoxViewMap& view, int flags, const RECT&)
{
    // A count of zero must leave here, since the text and KindPSRect cases read Pts[0] without a
    // check.
    if (!g.Painter().isActive() || ano.GetPointCount() == 0)
        return;
    const bool selected = (flags & DoxDrawSelected) != 0;
    const RAnoVals& v = ano.GetAnoVals();
    // Null when the object is not of the list-holding class; the kinds built on lists then draw no
    // shape, though the issue marker is still tried.
    const auto* items = dynamic_cast<const CSbvDoxAnoItem*>(&ano);
    switch (v.KindCode) {
    case CSbvDoxAno::KindText: {
        const POINT p = view.DwgToWnd(v.Pts[0]);
        DrawTextPlus(ano, g, view, p.x, p.y, true);
        if (selected)
            Marks(g, {p});
        break;
    }
    case CSbvDoxAno::KindLine:
        if (items)
            DrawPolylines(*items, g, view, selected, true, false);
        break;
    case CSbvDoxAno::KindRect:
        DrawTwoPoint(ano, g, view, selected, false);
        break;
    case CSbvDoxAno::KindOval:
        DrawTwoPoint(ano, g, view, selected, true);
        break;
    case CSbvDoxAno::KindHLnk: {
        const RECT icon = view.DwgToWndRect(ano.GetBoundRect(&view, 0));
        GetGdipMgr()->DrawSpriteRecoloured(g, CRGdipMgr::CellHyperlink, v.BkColor, v.LineColor, icon,
                                           TransLevel(ano));
        if (selected) {
            const std::array<POINT, 4> c = RectCorners(icon);
            Marks(g, {c.begin(), c.end()});
        }
        break;
    }
    case CSbvDoxAno::KindScrb:
    case CSbvDoxAno::KindHiLt:
        if (items)
            DrawPolylines(*items, g, view, selected, false, true);
        break;
    case CSbvDoxAno::KindCloud:
        if (items)
            DrawCloud(*items, g, view, selected);
        break;
    case CSbvDoxAno::KindPoly:
    case CSbvDoxAno::KindPSPoly:
        if (!items)
            break;
        for (const CRAnoItem& list : items->GetLists()) {
            const std::vector<POINT> pts = ToWnd(view, list.Pts);
            // The two polygon kinds differ in one flag: KindPoly is drawn without vertex handles,
            // KindPSPoly keeps them unless the caller has turned them off.
            const int polyFlags = v.KindCode == CSbvDoxAno::KindPoly ? flags | DoxDrawNoHandles : flags;
            DrawPolyPlus(ano, g, view, polyFlags, pts);
            if (selected)
                Marks(g, pts);
        }
        break;
    case CSbvDoxAno::KindPSRect: {
        std::vector<POINT> corners;
        // The corners go round in order, so the outline does not cross itself: (10, 20) and (50,
        // 60) give (10, 20), (50, 20), (50, 60), (10, 60). A single point still gets its handle
        // and text.
        if (v.PtCount >= 2)
            corners = {v.Pts[0], {v.Pts[1].x, v.Pts[0].y}, v.Pts[1], {v.Pts[0].x, v.Pts[1].y}};
        else
            corners = {v.Pts[0]};
        const std::vector<POINT> pts = ToWnd(view, corners);
        DrawPolyPlus(ano, g, view, flags, pts);
        if (selected)
            Marks(g, pts);
        break;
    }
    case CSbvDoxAno::KindDim:
        if (const auto* dim = dynamic_cast<const CSbvDoxAnoDim*>(&ano))
            DrawDimension(*dim, g, view, selected);
        break;
    default:
        break;
    }
    // Cases leave by break and not by return so as to reach this call, which also serves kinds the
    // switch does not know.
    DrawMarkPlus(ano, g, view);
}

void DrawMarkPlus(const CSbvDox& dox, CRGdipGraphics& g, const RDoxViewMap& view)
{
    const RDoxVals& vals = dox.GetVals();
    POINT first{};
    // Does nothing without an issue, or without a first point to stand at.
    if (vals.IssueCount < 1 || !dox.GetPoint(0, first))
        return;
    const POINT at = view.DwgToWnd(first);
    // Status 2 takes cell 17 and status 3 cell 16; any other status takes 15.
    const int cell = vals.IssueStatus == 2 ? 17 : vals.IssueStatus == 3 ? 16 : 15;
    // A measurement's extension mark stands there first; the issue marker goes beside it.
    const auto* tko = dox.IsTko() ? static_cast<const CSbvDoxTko*>(&dox) : nullptr;
    const int shift = tko && tko->GetExtInst() ? kExtMarkSize : 0;
    // With the first point at (200, 100) the marker goes to (204, 104), and kExtMarkSize further
    // right for a measurement with an extension.
    GetGdipMgr()->DrawSprite(g, cell, at.x + 4 + shift, at.y + 4);
}

// Passes the clip on to both painters. A doxel that is neither measurement nor annotation draws
// nothing.
void DrawDoxPlus(const CSbvDox& dox, CRGdipGraphics& g, const RDoxViewMap& view, int flags, const RECT& clip)
{
    if (dox.IsTko()) {
        DrawTkoPlus(static_cast<const CSbvDoxTko&>(dox), g, view, flags, clip);
        return;
    }
    if (const auto* ano = dynamic_cast<const CSbvDoxAno*>(&dox))
        DrawAnoPlus(*ano, g, view, flags, clip);
}

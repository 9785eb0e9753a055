// A takeoff measurement drawn in the look of its trace: fills with cut-outs clipped to the
// painted rectangle, bands and lines, point rectangles and symbols, segment lengths, the
// not-to-scale mark and the label with its leader.
#include "drawing/doxdraw/DoxDraw.h"

#include "drawing/imaging/GdipMgr.h"
#include "foundation/CNum.h"
#include "foundation/FeetInch.h"
#include "foundation/Font.h"
#include "foundation/Geometry.h"
#include "drawing/doxdraw/TraceDraw.h"
#include "model/doxels/DoxSettings.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvMPTko.h"
#include "model/records/Trace.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>

#include <cmath>

namespace {

// Overlay sprite cells: the not-to-scale mark of a selected measurement and of one not selected,
// then the arrows to the next and the previous page.
constexpr int kCellNtsSelected = 22;
constexpr int kCellNts = 23;
constexpr int kCellNextPage = 33;
constexpr int kCellPrevPage = 34;

// The arrows to the group's next and previous members, at the fill opacity.
void DrawPageArrows(const CSbvMPTko& group, CRGdipGraphics& g, const RDoxViewMap& view)
{
    CRGdipMgr* mgr = GetGdipMgr();
    const RECT& cell = mgr->GetCell(kCellNextPage);
    // The arrow size is set through a static call before either rectangle is asked for, because
    // GetArrowRect itself takes no size. The cell of the next arrow sets it for both directions.
    CSbvMPTko::SetArrowSize({cell.Width(), cell.Height()});
    RECT r{};
    if (group.GetArrowRect(view, r, true))
        mgr->DrawSpriteFaded(g, kCellNextPage, r.left, r.top, 2);
    if (group.GetArrowRect(view, r, false))
        mgr->DrawSpriteFaded(g, kCellPrevPage, r.left, r.top, 2);
}

// The first point is not repeated at the end, so callers that need an area close the subpath
// themselves.
QPolygonF ToPolygon(const std::vector<POINT>& points)
{
    QPolygonF poly;
    poly.reserve(qsizetype(points.size()));
    for (const POINT& p : points)
        poly << QPointF(p.x, p.y);
    return poly;
}

// Touching edges count as meeting, and a box without width or height can still meet the rectangle,
// which QRectF::intersects would deny.
bool BoxMeets(const QRectF& box, const RECT& clip)
{
    return box.right() >= clip.left && box.left() <= clip.right && box.bottom() >= clip.top &&
           box.top() <= clip.bottom;
}

// The band of a half width along a polyline: open, a strip centred on it; closed, a ring inside
// the outline (side 1) or outside it (side 0). Repeated points are dropped; none for fewer than
// two distinct points.
QPainterPath BandRegion(const std::vector<POINT>& points, int halfWidth, bool closed, int side)
{
    // Only neighbours in the list are compared: a last point equal to the first stays. The points
    // (0,0), (0,0), (5,0) leave two and still give a band.
    std::vector<POINT> pts;
    for (const POINT& p : points) {
        if (pts.empty() || pts.back().x != p.x || pts.back().y != p.y)
            pts.push_back(p);
    }
    if (pts.size() < 2 || halfWidth <= 0)
        return {};
    QPainterPath line;
    line.addPolygon(ToPolygon(pts));
    if (closed)
        line.closeSubpath();
    QPainterPathStroker stroker;
    // A stroke lies half on each side of its line. With a half width of 5 it is 10 wide: an open
    // line keeps all of it, a closed one keeps the 5 on one side after the cut below.
    stroker.setWidth(2.0 * halfWidth);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    QPainterPath band = stroker.createStroke(line);
    // Two points enclose no area to cut with, so even a closed line of two gets the plain strip.
    if (!closed || pts.size() < 3)
        return band.simplified();
    QPainterPath area;
    area.addPolygon(ToPolygon(pts));
    area.closeSubpath();
    return side ? band.intersected(area) : band.subtracted(area);
}

// A length formatted as segment labels show it.
QString SegLengthText(double length, int lengthUom)
{
    // Feet and inches need both the measurement's unit and the dimension setting to be 2; any
    // other pairing gives the decimal form.
    if (lengthUom == 2 && LoadDoxSettings().XHairDim == 2)
        return FormatFeetInch(length, 16);
    return QString::fromLatin1(RFormatFixed(length + 0.005, 4, 2));
}

// Measures the text, places its rectangle, draws it and then runs the leader from a measurement
// point to the nearest fitting side of that rectangle. P is the view's point size; at 3 or less
// neither label nor leader is drawn.
void DrawLabel(const CSbvDoxTko& tko, const CRTrace& trace, CRGdipGraphics& g, const RDoxViewMap& view, int P)
{
    const QString text = tko.GetLabelText();
    if (P <= 3 || text.isEmpty())
        return;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(P);
    double angle = 0;
    if (const CRFont* own = tko.GetFont()) {
        font = QFont(own->m_strFace);
        // The font's own size is relative to 9 points: 18 points at P 12 give 24 pixels. The
        // minimum of 1 is there because QFont rejects a pixel size of zero.
        font.setPixelSize(std::max(1, int(std::lround(own->m_dPointSize / 9.0 * P))));
        font.setBold(own->m_bBold);
        font.setItalic(own->m_bItalic);
        font.setUnderline(own->m_bUnderline);
        // 270 degrees become -90, and a rotation other than 90, 180 or 270 counts as none. The
        // rectangle code below relies on these being the only values.
        angle = own->m_nRotation == 90 ? 90 : own->m_nRotation == 180 ? 180 : own->m_nRotation == 270 ? -90 : 0;
    }
    const QRgb colour = GetGdipMgr()->MakeArgb(trace.TextColor, 0);
    const SIZE size = MeasureGdipText(g, font, text);
    const int w = size.cx;
    const int t = size.cy;
    bool fixed = false;
    POINT anchor{};
    RECT rect{};
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    const RTkoVals& vals = tko.GetTkoVals();
    // A negative LabelLeft means the label has no place of its own, so it is centred on the bounds
    // of the first item, or on those of the whole measurement when there are no items.
    if (vals.LabelLeft < 0) {
        RECT b = vals.Items.empty() ? tko.GetVals().Bounds : vals.Items.front().Bounds;
        b = view.DwgToWndRect(b);
        // The sum is taken in 64 bits, since two large window coordinates at high zoom could
        // overflow a LONG.
        anchor = {LONG((std::int64_t(b.left) + b.right) / 2), LONG((std::int64_t(b.top) + b.bottom) / 2)};
        // Halves are rounded up so that the rectangle covers odd sizes: a width of 15 gives 8 on
        // each side.
        rect = {anchor.x - (w + 1) / 2, anchor.y - (t + 1) / 2, anchor.x + (w + 1) / 2, anchor.y + (t + 1) / 2};
        align = Qt::AlignCenter;
    } else {
        fixed = true;
        anchor = view.DwgToWnd({vals.LabelLeft, vals.LabelTop});
        rect = {anchor.x, anchor.y, anchor.x + w, anchor.y + t};
    }
    if (angle != 0) {
        DrawGdipTextRotated(g, text, font, colour, int(align), anchor.x, anchor.y, angle);
        // A quarter turn swaps width and height. A placed label 40 wide and 12 high at (100,100)
        // gets the rectangle (88,100)-(100,140) at 90 degrees and (100,60)-(112,100) at -90.
        const RECT r = rect;
        if (angle == -90)
            rect = {r.left, r.top - w, r.left + t, r.top};
        else if (angle == 90)
            rect = {r.left - t, r.top, r.left, r.top + w};
        else
            rect = {r.left - w, r.top - t, r.left, r.top};
    } else if (fixed) {
        DrawTextAnchored(g, text, font, colour, anchor.x, anchor.y, align);
    } else {
        DrawTextAnchored(g, text, font, colour, anchor.x, anchor.y, Qt::AlignCenter);
    }
    g.AddLooseText(rect);

    const int total = tko.GetPtCount();
    // Returning without points also keeps the index below from becoming -1.
    if (trace.LeaderSize == 0 || total == 0)
        return;
    POINT leader{};
    // An index past the end falls back to the last point: 7 with five points becomes 4.
    tko.GetPoint(std::min(vals.LeaderIdx, total - 1), leader);
    leader = view.DwgToWnd(leader);
    if (leader.x >= rect.left && leader.x < rect.right && leader.y >= rect.top && leader.y < rect.bottom)
        return;
    // Left and right are tested before top and bottom, so a point diagonally off a corner joins
    // the middle of a vertical side. For a label (100,50)-(140,62), a leader point at (80,30) ends
    // at (100,56).
    POINT end{};
    if (leader.x < rect.left)
        end = {rect.left, (rect.top + rect.bottom) / 2};
    else if (leader.x >= rect.right)
        end = {rect.right, (rect.top + rect.bottom) / 2};
    else if (leader.y < rect.top)
        end = {(rect.left + rect.right) / 2, rect.top};
    else
        end = {(rect.left + rect.right) / 2, rect.bottom};
    QPainter& p = g.Painter();
    p.save();
    p.setPen(GetGdipMgr()->CreateGdipPen(trace.TextColor, trace.PtOpacity, trace.LeaderSize));
    p.drawLine(QPointF(leader.x, leader.y), QPointF(end.x, end.y));
    p.restore();
}

}  // namespace

void DrawSelMarksPlus(CRGdipGraphics& g, const POINT* points, int count, int halfSize, const int* uncounted,
                      const int* selected)
{
    if (count <= 0)
        return;
    const int half = halfSize != 0 ? halfSize : g.LineHeight() / 2;
    // DrawPointMarkers takes pointers to bool, which std::vector<bool> cannot supply because it
    // packs its elements. The loop turns each nonzero int flag into 1.
    std::vector<char> open(size_t(count), 0);
    std::vector<char> chosen(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        open[size_t(i)] = uncounted && uncounted[i];
        chosen[size_t(i)] = selected && selected[i];
    }
    GetGdipMgr()->DrawPointMarkers(g, std::span<const POINT>(points, size_t(count)), half,
                                   reinterpret_cast<const bool*>(open.data()),
                                   reinterpret_cast<const bool*>(chosen.data()));
}

// Works in two passes over the groups. The first converts points to the window, combines the fills
// and draws the selection marks; the fill is then painted once, and the second pass lays bands,
// lines, points and lengths over it. Extension, not-to-scale mark, label and issue marker follow,
// so later steps cover earlier ones.
void DrawTkoPlus(const CSbvDoxTko& tko, CRGdipGraphics& g, const RDoxViewMap& view, int flags, const RECT& clip)
{
    const CRTrace* trace = tko.GetTrace();
    const int groups = tko.GetItemCount();
    if (!trace || groups == 0 || !g.Painter().isActive())
        return;
    const bool pointsOn = trace->PtStyle != CRTrace::PtNone || !trace->PtText.isEmpty();
    const bool fillOn = trace->FillStyle != CRTrace::FillNone;
    const QPen pen = CreatePenPlus(*trace, g, -1);
    const bool hasPen = pen.style() != Qt::NoPen;
    // A trace with no points, line or fill ends here, before the selection marks, the label and
    // the issue marker.
    if (!pointsOn && !hasPen && !fillOn)
        return;
    CRGdipMgr* mgr = GetGdipMgr();
    QPainter& painter = g.Painter();
    const int P = view.GetPtSize();
    // Half the point size, never below 1: P 9 gives 4. Later steps compare it with their own
    // thresholds for detail.
    const int h = P < 2 ? 1 : P / 2;
    const bool selected = (flags & DoxDrawSelected) != 0;
    int markHalf = g.LineHeight() / 2;
    if (pointsOn) {
        const int s = ScalePtSize(*trace, h);
        // Selection marks grow to reach beyond the point symbol: a scaled size of 8 gives 8 + 2 +
        // 2 = 12.
        markHalf = std::max(markHalf, s + s / 4 + 2);
    }
    // Cut-outs exist only when the first of several groups has Orientation 1; otherwise all fills
    // are united.
    const bool cutouts = groups >= 2 && tko.GetItem(0).Orientation == 1;

    // Window points of every group, computed once for both passes.
    std::vector<std::vector<POINT>> wnd{size_t(groups)};
    // A size_t does not convert implicitly to an inner vector, so the braces create that many
    // empty ones. These flags are kept for the second pass, unlike the selected flags.
    std::vector<std::vector<int>> uncounted{size_t(groups)};
    QPainterPath clipPath;
    clipPath.addRect(QRectF(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    QPainterPath fill;
    bool anyFill = false;
    for (int gi = 0; gi < groups; ++gi) {
        const CRTkoItem& item = tko.GetItem(gi);
        std::vector<POINT>& pts = wnd[size_t(gi)];
        pts.reserve(item.Pts.size());
        std::vector<int>& unc = uncounted[size_t(gi)];
        std::vector<int> sel;
        for (const CRTkoPt& p : item.Pts) {
            pts.push_back(view.DwgToWnd(p.Pt()));
            unc.push_back(p.Uncounted);
            sel.push_back(p.Selected);
        }
        if (fillOn && pts.size() > 2) {
            // Clipped before it is combined, so that groups outside the painted rectangle cost
            // nothing more.
            const QPolygonF poly = ToPolygon(pts);
            const QRectF box = poly.boundingRect();
            if (BoxMeets(box, clip)) {
                QPainterPath area;
                area.addPolygon(poly);
                area.closeSubpath();
                const QRectF clipRect = clipPath.boundingRect();
                if (!clipRect.contains(box))
                    area = area.intersected(clipPath);
                if (!area.isEmpty()) {
                    // Groups combine in their order: with cut-outs, orientations 1, 0, 1 are
                    // added, subtracted and added, so a later group can fill again inside an
                    // earlier hole. Changing the order changes the result.
                    if (!anyFill)
                        fill = area;
                    else if (!cutouts || item.Orientation == 1)
                        fill = fill.united(area);
                    else
                        fill = fill.subtracted(area);
                    anyFill = true;
                }
            }
        }
        if (selected)
            DrawSelMarksPlus(g, pts.data(), int(pts.size()), markHalf, unc.data(), sel.data());
    }
    if (anyFill) {
        int warn = 0;
        trace->GetWFlag(&warn);
            // The warning hatch needs the caller's flag, a single group of Orientation 0 and a
            // nonzero warning flag on the trace.
            const bool negative = (flags & DoxDrawNegWarn) && groups == 1 && tko.GetItem(0).Orientation == 0 && warn;
        // A path fill takes no pen: the painter's state stays as it is.
        painter.fillPath(fill, negative ? mgr->GetHatchTextureBrush() : CreateFillBrushPlus(*trace));
    }

    if (selected && tko.IsMultiPage()) {
        if (const CSbvMPTko* group = tko.FindMPTko())
            DrawPageArrows(*group, g, view);
    }

    const bool closed = trace->LineClosed != 0;
    for (int gi = 0; gi < groups; ++gi) {
        const CRTkoItem& item = tko.GetItem(gi);
        const std::vector<POINT>& pts = wnd[size_t(gi)];
        const int n = int(pts.size());
        if (hasPen) {
            if (tko.GetLineWidth() > 0) {
                const int W = view.ImgToWndDx(tko.GetLineWidth());
                if (W >= trace->LineWidth + 2) {
                    const QPainterPath band = BandRegion(pts, W / 2, closed, item.Orientation);
                    painter.fillPath(band, CreateSolidFillPlus(*trace));
                }
            }
            if (trace->Curved) {
                const std::vector<int> angles = item.GetArcAngles();
                std::vector<double> bulges(angles.begin(), angles.end());
                DrawMixedPolyline(g, pts, closed, pen, bulges);
            } else {
                DrawLines(g, pts, closed, pen);
            }
        }
        if (pointsOn) {
            const int S = ScalePtSize(*trace, h);
            if (tko.GetPtRadius() > 0 || tko.GetPtWidth() > 0) {
                const int Q = view.ImgToWndDx(tko.GetPtHeight());
                const int N = view.ImgToWndDx(tko.GetPtRadius());
                const int O = view.ImgToWndDx(tko.GetPtWidth());
                // The true size is drawn only once a dimension exceeds the scaled symbol. With S
                // 6, O 20 and Q 4, a rectangle 20 by 4 is centred on the point. N is passed as a
                // radius, O and Q as full extents.
                if (S < Q || S < O || S < N) {
                    const QBrush brush = CreateSolidFillPlus(*trace);
                    painter.save();
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(brush);
                    for (int i = 0; i < n; ++i) {
                        // Uncounted points get no true-size shape, but DrawPointsPlus below still
                        // receives them with their flags.
                        if (item.Pts[size_t(i)].Uncounted)
                            continue;
                        const POINT& p = pts[size_t(i)];
                        if (S < Q || S < O)
                            painter.drawRect(QRectF(p.x - O / 2, p.y - Q / 2, O, Q));
                        if (S < N)
                            painter.drawEllipse(QPointF(p.x, p.y), N, N);
                    }
                    painter.restore();
                }
            }
            DrawPointsPlus(*trace, g, pts.data(), n, uncounted[size_t(gi)].data(), h > 2, h, true);
        }
        // A half size of 4 means lengths appear from a point size of 8. A zero scale would turn
        // every length into 0.
        if (trace->SegLengths && h >= 4 && n > 1 && tko.GetXPerPix() != 0.0) {
            const double X = tko.GetXPerPix();
            const double Y = tko.GetYPerPix();
            QStringList texts;
            for (int i = 0; i < n; ++i) {
                // Text i belongs to the segment that ends at point i, so text 0 is the one from
                // the last point back to the first. With four points the order is 3-0, 0-1, 1-2,
                // 2-3.
                const CRTkoPt& a = item.Pts[size_t(i == 0 ? n - 1 : i - 1)];
                const CRTkoPt& b = item.Pts[size_t(i)];
                // Lengths come from drawing coordinates, not window ones, so zooming leaves them
                // alone. Each axis has its own scale: differences of 30 and 40 at 0.1 give 3 and
                // 4, a length of 5.
                const double dy = double(a.y - b.y) * Y;
                const double dx = double(a.x - b.x) * X;
                texts << SegLengthText(std::sqrt(dy * dy + dx * dx), tko.GetLengthUom());
            }
            DrawSegDimsPlus(*trace, g, pts.data(), n, texts, h, true);
        }
    }

    DrawExtPlus(tko, g, view, flags);
    RECT nts{};
    if (tko.GetNtsIconRect(view, nts, false))
        mgr->DrawSprite(g, selected ? kCellNtsSelected : kCellNts, nts.left, nts.top);
    if (trace->LabelDisplay != CRTrace::LabelNone)
        DrawLabel(tko, *trace, g, view, P);
    DrawMarkPlus(tko, g, view);
}

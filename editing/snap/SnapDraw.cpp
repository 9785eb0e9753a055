// The feedback drawers of the measuring tool.
#include "editing/snap/SnapDraw.h"

#include "editing/snap/SnapHost.h"
#include "foundation/CNum.h"
#include "foundation/FeetInch.h"
#include "foundation/Geometry.h"
#include "foundation/QtRect.h"
#include "foundation/Scale.h"
#include "model/doxels/AnoItem.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {

// The label font and its line height, made with the first device that draws labels.
struct RLabelRes {
    // Stays false until the font and line height are filled in, so the members hold defaults
    // before then.
    bool made = false;
    QFont font;
    int lineHeight = 0;
};

// The static lives inside the function because Qt wants its application object before a QFont is
// made. Every label drawer shares this one copy, and the painter matters just to the call that
// fills it.
const RLabelRes& LabelRes(QPainter& painter)
{
    static RLabelRes res;
    if (!res.made) {
        res.font = QFont(QStringLiteral("Arial"));
        res.font.setPointSize(9);
        const QFontMetrics metrics(res.font, painter.device());
        // The extra pixel keeps stacked labels from touching.
        res.lineHeight = metrics.height() + 1;
        res.made = true;
    }
    return res;
}

// The corners may come in any order, since the cursor can be on any side of the fixed point. With
// a = (50, 40) and b = (10, 70) the result is QRect(10, 40, 40, 30). The width is the plain
// difference because a one-pixel outline falls one pixel beyond the size of a QRect, so the right
// side is drawn at x = 50.
QRect OutlineRect(POINT a, POINT b)
{
    RECT r{a.x, a.y, b.x, b.y};
    NormalizeRect(r);
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Only the brush is changed here, so the caller's pen and raster operation still apply. A filled
// shape would cover or invert the drawing under it.
void DrawOutline(QPainter& painter, POINT a, POINT b, bool oval)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    if (oval)
        painter.drawEllipse(OutlineRect(a, b));
    else
        painter.drawRect(OutlineRect(a, b));
    painter.restore();
}

POINT Shifted(POINT p, POINT d)
{
    return {p.x + d.x, p.y + d.y};
}

// The length from the cursor to a point under the scale the dimension lies in; 0 without one.
double DimLength(const CSbvDoxAnoDim& dim, POINT a, POINT b)
{
    // The 0 returned here makes DrawLabels leave the label out, so an unscaled dimension shows no
    // number instead of a wrong one.
    const CRScale* scale = dim.GetScale();
    if (!scale || scale->NotToScale || scale->Unset)
        return 0.0;
    // Each axis has its own factor, so equal pixel distances can give different lengths across and
    // down the page.
    return ScaledDist(a, b, scale->PerPixelX, scale->PerPixelY);
}

}  // namespace

CSbvSnapDraw::~CSbvSnapDraw() = default;

// A host without a view gets its point back unchanged, as does the tool's own view, which spares a
// round trip through whole drawing pixels that could move the point.
POINT CSbvSnapDraw::ToView(POINT wnd, const RDoxViewMap& view) const
{
    const RDoxViewMap* own = m_host.GetViewMap();
    if (!own || own == &view)
        return wnd;
    return view.DwgToWnd(own->WndToDwg(wnd));
}

// Both ends are mapped before the subtraction, so the offset comes out at the scale of the target
// view. If that view is four times as large as the tool's own, a drag of (10, 5) becomes (40, 20).
POINT CSbvSnapDraw::GetDragOffset(const RDoxViewMap& view) const
{
    const POINT a = ToView(m_host.GetDragStart(), view);
    const POINT b = ToView(m_host.GetCurPt(), view);
    return {b.x - a.x, b.y - a.y};
}

CSbvSnapDrawItems::CSbvSnapDrawItems(RSnapHost& host) : CSbvSnapDraw(host) {}

CSbvSnapDrawItems::~CSbvSnapDrawItems() = default;

void CSbvSnapDrawItems::AddDoxItems(const CSbvDox& dox, bool selectedOnly)
{
    // Calls for several doxels pile up in the same list. Starting from the old size keeps the loop
    // below from closing earlier doxels' lines a second time.
    const size_t first = m_items.size();
    dox.AppendAnoItems(m_items, selectedOnly);
    // A closed line, an area or a perimeter encloses each group: the edge back to its first
    // point moves too.
    const CRTrace* trace = dox.GetTrace();
    const bool closed = trace && (trace->LineClosed || trace->DataTypes[0] == CRTrace::Area ||
                                  trace->DataTypes[0] == CRTrace::Perimeter);
    // A selection may be just part of the outline, so no closing edge is added for it.
    if (selectedOnly || !closed)
        return;
    for (size_t i = first; i < m_items.size(); ++i) {
        CRAnoItem& item = *m_items[i];
        // With two points the closing edge would merely retrace the only segment, so at least
        // three are needed.
        if (item.Kind == 0 && item.GetCount() >= 3)
            item.Pts.push_back(item.Pts.front());
    }
}

void CSbvSnapDrawItems::Draw(QPainter& painter, const RDoxViewMap& view, const RSnapMagnifier*, bool, const RECT*)
{
    // The offset is in window pixels of this view, so it is added after DwgToWnd and not to the
    // stored drawing points.
    const POINT d = GetDragOffset(view);
    // The arm length of a cross follows the device resolution: 96 dpi gives 6 pixels, the same as
    // the fallback without a device.
    const int h = painter.device() ? painter.device()->logicalDpiX() / 16 : 6;
    for (const auto& item : m_items) {
        std::vector<POINT> pts;
        pts.reserve(item->Pts.size());
        for (const POINT& p : item->Pts)
            pts.push_back(Shifted(view.DwgToWnd(p), d));
        // Kind 0 is a polyline, 1 a rectangle and 2 an oval from two corner points, 4 a cross at
        // each point. Other kinds draw nothing.
        switch (item->Kind) {
        case 0: {
            QPolygon line;
            for (const POINT& p : pts)
                line << QPoint(p.x, p.y);
            painter.drawPolyline(line);
            break;
        }
        case 1:
        case 2:
            if (pts.size() >= 2)
                DrawOutline(painter, pts[0], pts[1], item->Kind == 2);
            break;
        case 4:
            for (const POINT& p : pts) {
                painter.drawLine(p.x - h, p.y - h, p.x + h, p.y + h);
                painter.drawLine(p.x + h, p.y - h, p.x - h, p.y + h);
            }
            break;
        default:
            break;
        }
    }
}

void CSbvSnapDrawPts::AddPt(int x, int y, bool dotted)
{
    // This check keeps m_count within both arrays, and the drawing loops index them by m_count
    // without a check of their own.
    if (m_count >= kMaxPts)
        return;
    m_flags[m_count] = dotted ? 1 : 0;
    m_pts[m_count] = {x, y};
    ++m_count;
}

void CSbvSnapDrawPtsLine::Draw(QPainter& painter, const RDoxViewMap& view, const RSnapMagnifier* magnifier,
                               bool feetInch, const RECT* labelRect)
{
    // The segments go into any view, while the labels need the magnifier, its label rectangle and
    // at least one point.
    const QColor colour = ToQColor(m_host.GetTrackPenColor());
    const int width = std::max(1, m_host.GetTrackPenWidth());
    const QPen solid(colour, width, Qt::SolidLine);
    const QPen dotted(colour, width, Qt::DotLine);
    const POINT c = ToView(m_host.GetCurPt(), view);
    const bool labels = magnifier && labelRect && m_count > 0;
    // A measurement takes precedence over a dimension. DrawLabels repeats this choice, so the two
    // places must agree.
    const CSbvDoxTko* tko = labels ? m_host.GetEditTko() : nullptr;
    const CSbvDoxAnoDim* dim = labels && !tko ? m_host.GetEditDim() : nullptr;
    painter.save();
    // Blended edge pixels would not cancel out when the same line is drawn again by XOR.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Counts the undotted segments only, and a fourth one reuses the first colour. By XOR on white
    // the pen colour 0x005FFFFF leaves 0x00A00000, which is the first label colour. The other two
    // pairs match in the same way, so labels can be told apart by their segments.
    int segPen = 0;
    for (int i = 0; i < m_count; ++i) {
        const POINT p = view.DwgToWnd(m_pts[i]);
        if (m_flags[i])
            painter.setPen(dotted);
        else if (tko)
            painter.setPen(QPen(ToQColor(kSnapSegPenColors[segPen++ % 3]), 1));
        else
            painter.setPen(solid);
        painter.drawLine(p.x, p.y, c.x, c.y);
    }
    painter.restore();
    if (tko || dim)
        DrawLabels(painter, view, *magnifier, feetInch, *labelRect);
}

// The caller must have found a measurement or a dimension, because dim is dereferenced without a
// check when there is no measurement.
void CSbvSnapDrawPtsLine::DrawLabels(QPainter& painter, const RDoxViewMap& view, const RSnapMagnifier& magnifier,
                                     bool feetInch, const RECT& labelRect)
{
    const CSbvDoxTko* tko = m_host.GetEditTko();
    const CSbvDoxAnoDim* dim = tko ? nullptr : m_host.GetEditDim();
    const RLabelRes& res = LabelRes(painter);
    const int lh = res.lineHeight;
    // Labels stay on the screen: along the right side when the magnifier sticks out to the left,
    // stacked upwards when it sticks out at the top.
    const bool leftSide = labelRect.left + magnifier.screenOrigin.x >= 0;
    const bool downwards = labelRect.top + magnifier.screenOrigin.y >= 0;
    // With a bottom of 200 and a line height of 16, upward stacking puts the labels at 184, 168
    // and so on.
    int top = downwards ? labelRect.top : labelRect.bottom - lh;
    // The stored points are in drawing pixels, so the cursor is brought into the same units before
    // measuring.
    const POINT pos = view.WndToDwg(ToView(m_host.GetCurPt(), view));
    const QFontMetrics metrics(res.font, painter.device());
    painter.save();
    // Labels are painted normally and not with the tool's raster operation, so their colours stay
    // true. A second drawing therefore does not erase them.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setFont(res.font);
    int colour = 0;
    for (int i = 0; i < m_count; ++i) {
        if (m_flags[i])
            continue;
        const double length = tko ? tko->ScaledDist(pos, m_pts[i]) : DimLength(*dim, pos, m_pts[i]);
        // Zero means no usable scale, or a cursor right on the point. Skipping comes before the
        // colour and the position advance, so no empty row is left.
        if (length == 0.0)
            continue;
        const QString text =
            feetInch ? FormatFeetInch(length, 16) : QString::fromLatin1(RFormatFixed(length, 4, 2));
        const int w = metrics.horizontalAdvance(text);
        // Either way the margin is half a line height. On the right the text width is subtracted
        // too: with a right edge of 200, a line height of 16 and a width of 50 the text starts at
        // 142.
        const int left = leftSide ? labelRect.left + lh / 2 : labelRect.right - lh / 2 - w;
        painter.setPen(ToQColor(kSnapLabelColors[colour++ % 3]));
        painter.drawText(QRect(left, top, w, lh), Qt::AlignLeft | Qt::AlignTop, text);
        top += downwards ? lh : -lh;
    }
    painter.restore();
}

// All points are joined in the order they were added, as one open line. The dotted flags have no
// effect here.
void CSbvSnapDrawPtsLineMove::Draw(QPainter& painter, const RDoxViewMap& view, const RSnapMagnifier*, bool,
                                   const RECT*)
{
    const POINT d = GetDragOffset(view);
    QPolygon line;
    for (int i = 0; i < m_count; ++i) {
        const POINT p = Shifted(view.DwgToWnd(m_pts[i]), d);
        line << QPoint(p.x, p.y);
    }
    painter.drawPolyline(line);
}

// The cursor is a window point of the tool's view and point 0 is in drawing pixels, so each takes
// a different route into this view. Later points are ignored.
void CSbvSnapDrawPtsRect::Draw(QPainter& painter, const RDoxViewMap& view, const RSnapMagnifier*, bool,
                               const RECT*)
{
    if (m_count >= 1)
        DrawOutline(painter, ToView(m_host.GetCurPt(), view), view.DwgToWnd(m_pts[0]), false);
}

void CSbvSnapDrawPtsOval::Draw(QPainter& painter, const RDoxViewMap& view, const RSnapMagnifier*, bool,
                               const RECT*)
{
    if (m_count >= 1)
        DrawOutline(painter, ToView(m_host.GetCurPt(), view), view.DwgToWnd(m_pts[0]), true);
}

void CSbvSnapDrawPts::DrawMovedOutline(QPainter& painter, const RDoxViewMap& view, bool oval) const
{
    if (m_count < 2)
        return;
    const POINT d = GetDragOffset(view);
    DrawOutline(painter, Shifted(view.DwgToWnd(m_pts[0]), d), Shifted(view.DwgToWnd(m_pts[1]), d), oval);
}

void CSbvSnapDrawPtsRectMove::Draw(QPainter& painter, const RDoxViewMap& view, const RSnapMagnifier*, bool,
                                   const RECT*)
{
    DrawMovedOutline(painter, view, false);
}

void CSbvSnapDrawPtsOvalMove::Draw(QPainter& painter, const RDoxViewMap& view, const RSnapMagnifier*, bool,
                                   const RECT*)
{
    DrawMovedOutline(painter, view, true);
}

// The drawer starts without points, so the caller adds them with AddPt before drawing. It keeps a
// reference to the host, which must outlive it.
std::unique_ptr<CSbvSnapDrawPts> CreateSnapDraw(RSnapHost& host, int kind, bool moving)
{
    switch (kind) {
    case 0:
        if (moving)
            return std::make_unique<CSbvSnapDrawPtsLineMove>(host);
        return std::make_unique<CSbvSnapDrawPtsLine>(host);
    case 1:
        if (moving)
            return std::make_unique<CSbvSnapDrawPtsRectMove>(host);
        return std::make_unique<CSbvSnapDrawPtsRect>(host);
    case 2:
        if (moving)
            return std::make_unique<CSbvSnapDrawPtsOvalMove>(host);
        return std::make_unique<CSbvSnapDrawPtsOval>(host);
    default:
        return nullptr;
    }
}

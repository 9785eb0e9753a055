// The drag outlines of annotations, the anchors of the tool's rubber band and the move onto
// the new page of a drawing comparison.
#include "model/doxels/SbvDoxAno.h"


namespace {

// Gives annotations their shapes while they are dragged, carries their points onto another page
// and supplies the points a rubber band starts from. Simple annotations work on a fixed point
// array, the others on a set of point lists, so most operations exist in both forms.
void AddRectShape(CRDragGhostShapes& shapes, const RECT& rect, double zoom)
{
    auto shape = std::make_unique<CRDragGhostShape>(CRDragGhostShape::KindRect, false);
    shape->AddRect(rect, zoom);
    shapes.push_back(std::move(shape));
}

void AddPolyShape(CRDragGhostShapes& shapes, const POINT* points, int count, bool closed, double zoom)
{
    auto shape = std::make_unique<CRDragGhostShape>(CRDragGhostShape::KindPolyline, closed);
    for (int i = 0; i < count; ++i)
        shape->AddPoint(points[i].x, points[i].y, zoom);
    shapes.push_back(std::move(shape));
}

}  // namespace

void CSbvDoxAno::AddXorOutline(CRDragGhostShapes& shapes, double zoom) const
{
    if (m_ano.PtCount < 2)
        return;
    AddRectShape(shapes, {m_ano.Pts[0].x, m_ano.Pts[0].y, m_ano.Pts[1].x, m_ano.Pts[1].y}, zoom);
}

void CSbvDoxAnoText::AddXorOutline(CRDragGhostShapes& shapes, double zoom) const
{
    if (m_ano.PtCount < 1)
        return;
    const POINT p = m_ano.Pts[0];
    // A fixed box to the right of and below the single point stands in for the text: point 100,200
    // gives 100,200 to 700,275.
    AddRectShape(shapes, {p.x, p.y, p.x + 600, p.y + 75}, zoom);
}

void CSbvDoxAnoHLnk::AddXorOutline(CRDragGhostShapes& shapes, double zoom) const
{
    if (m_ano.PtCount < 1)
        return;
    const POINT p = m_ano.Pts[0];
    // Here the box is centred on the point: 100,200 gives 25,125 to 175,275.
    AddRectShape(shapes, {p.x - 75, p.y - 75, p.x + 75, p.y + 75}, zoom);
}

void CSbvDoxAnoDim::AddXorOutline(CRDragGhostShapes& shapes, double zoom) const
{
    if (m_ano.PtCount > 0)
        AddPolyShape(shapes, m_ano.Pts, m_ano.PtCount, false, zoom);
}

void CSbvDoxAnoItem::AddXorOutline(CRDragGhostShapes& shapes, double zoom) const
{
    // Only these two kinds join the last point back to the first; the others are drawn open.
    const bool closed = m_ano.KindCode == KindPoly || m_ano.KindCode == KindPSPoly;
    for (const CRAnoItem& list : m_lists)
        AddPolyShape(shapes, list.Pts.data(), list.GetCount(), closed, zoom);
}

void CSbvDoxAno::RemapToDwg(const RDoxRemap& xfm)
{
    RemapBase(xfm);
    for (int i = 0; i < m_ano.PtCount; ++i)
        m_ano.Pts[i] = xfm.MapPt(m_ano.Pts[i].x, m_ano.Pts[i].y);
}

void CSbvDoxAnoItem::RemapToDwg(const RDoxRemap& xfm)
{
    RemapBase(xfm);
    for (CRAnoItem& list : m_lists) {
        for (POINT& p : list.Pts)
            p = xfm.MapPt(p.x, p.y);
        // The points were changed directly, so the stored bounds would otherwise still describe
        // the old page.
        list.RecalcBounds();
    }
}

std::vector<POINT> CSbvDoxAno::GetRubberAnchor() const
{
    // Exactly one point means the second is still to be placed; with none or two there is nothing
    // to stretch from.
    if (m_ano.PtCount == 1)
        return {m_ano.Pts[0]};
    return {};
}

std::vector<POINT> CSbvDoxAnoItem::GetRubberAnchor() const
{
    // Searches from the newest list backwards, so an empty list at the end does not hide the last
    // point placed.
    for (auto list = m_lists.rbegin(); list != m_lists.rend(); ++list) {
        if (!list->Pts.empty())
            return {list->Pts.back()};
    }
    return {};
}

std::vector<POINT> CSbvDoxAnoCloud::GetRubberAnchor() const
{
    // Unlike the general lists, only the newest list counts: if it is empty there is no anchor,
    // even when earlier lists hold points.
    if (m_lists.empty() || m_lists.back().Pts.empty())
        return {};
    const std::vector<POINT>& pts = m_lists.back().Pts;
    // Two anchors let the band run from the last point to the cursor and back to the first.
    if (pts.size() >= 2)
        return {pts.back(), pts.front()};
    return {pts.back()};
}

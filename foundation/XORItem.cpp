// Shapes of drag outlines.
#include "foundation/XORItem.h"

#include <algorithm>

// Collects the scaled points of an outline; a rectangle enters as two opposite corners.
CRXORItem::CRXORItem(int kind, bool closed) : m_kind(kind), m_closed(closed ? 1 : 0) {}

void CRXORItem::AddPoint(int x, int y, double scale)
{
    // The cast cuts towards zero: 2.5 becomes 3, but -2.5 becomes -2.
    m_points.push_back({LONG(x * scale + 0.5), LONG(y * scale + 0.5)});
}

void CRXORItem::AddRect(const RECT& rect, double scale)
{
    AddPoint(std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), scale);
    AddPoint(std::max(rect.left, rect.right), std::max(rect.top, rect.bottom), scale);
}

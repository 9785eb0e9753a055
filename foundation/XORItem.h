// One shape of a drag outline: a polyline, a rectangle or an ellipse in window pixels, with
// its points scaled by the zoom when they are added. Model code builds these without windows.
#pragma once

#include "platform/wintypes.h"

#include <memory>
#include <vector>

class CRXORItem {
public:
    enum : int { KindPolyline = 0, KindRect = 1, KindEllipse = 2 };

    // The closed flag counts for polylines only.
    CRXORItem(int kind, bool closed);

    // Appends (x * scale, y * scale), each plus 0.5 and truncated.
    void AddPoint(int x, int y, double scale);
    // The normalised rectangle's two corners, scaled as AddPoint does.
    void AddRect(const RECT& rect, double scale);

    int GetKind() const { return m_kind; }
    bool IsClosed() const { return m_closed != 0; }
    const std::vector<POINT>& GetPoints() const { return m_points; }

private:
    int m_kind;
    int m_closed;
    std::vector<POINT> m_points;
};

// The name the measurement model knows the shape by.
using CRDragGhostShape = CRXORItem;
// The shapes of one drag outline, owned by it.
using CRDragGhostShapes = std::vector<std::unique_ptr<CRXORItem>>;

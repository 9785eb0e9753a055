// The feedback drawers of the measuring tool: segments from fixed points to the cursor with
// their lengths in the magnifier, the rectangle or oval of a two-point annotation, and the
// outlines of doxels or points being moved. They draw with the pen and raster operation the
// tool selected, so that drawing twice by XOR erases.
#pragma once

#include "platform/wintypes.h"

#include <memory>
#include <vector>

class CRAnoItem;
class CSbvDox;
class QPainter;
class RDoxViewMap;
class RSnapHost;

// The crosshair magnifier a drawer paints into: where its client area lies on the screen.
struct RSnapMagnifier {
    POINT screenOrigin{};
};

class CSbvSnapDraw {
public:
    explicit CSbvSnapDraw(RSnapHost& host) : m_host(host) {}
    virtual ~CSbvSnapDraw();
    CSbvSnapDraw(const CSbvSnapDraw&) = delete;
    CSbvSnapDraw& operator=(const CSbvSnapDraw&) = delete;

    // Into the window of the view; length labels only in the magnifier, inside labelRect
    // (client pixels of the magnifier).
    virtual void Draw(QPainter& painter, const RDoxViewMap& view, const RSnapMagnifier* magnifier, bool feetInch,
                      const RECT* labelRect) = 0;
    // From the tool's drag start to its current point, in the window of the view.
    POINT GetDragOffset(const RDoxViewMap& view) const;

protected:
    // A window point of the tool's view in the window of the view.
    POINT ToView(POINT wnd, const RDoxViewMap& view) const;

    RSnapHost& m_host;
};

// The shapes of doxels being moved.
class CSbvSnapDrawItems : public CSbvSnapDraw {
public:
    explicit CSbvSnapDrawItems(RSnapHost& host);
    ~CSbvSnapDrawItems() override;
    // Appends the doxel's shapes (selected points only with the flag).
    void AddDoxItems(const CSbvDox& dox, bool selectedOnly);
    void Draw(QPainter& painter, const RDoxViewMap& view, const RSnapMagnifier* magnifier, bool feetInch,
              const RECT* labelRect) override;
    int GetItemCount() const { return int(m_items.size()); }

private:
    std::vector<std::unique_ptr<CRAnoItem>> m_items;
};

// Up to four points in drawing pixels, each with a dotted flag (a segment whose length is not
// shown).
class CSbvSnapDrawPts : public CSbvSnapDraw {
public:
    static constexpr int kMaxPts = 4;

    using CSbvSnapDraw::CSbvSnapDraw;
    // Points past the fourth are dropped.
    void AddPt(int x, int y, bool dotted);
    int GetCount() const { return m_count; }

protected:
    // The rectangle or oval of points 0 and 1 shifted by the drag; nothing with fewer points.
    void DrawMovedOutline(QPainter& painter, const RDoxViewMap& view, bool oval) const;

    int m_count = 0;
    int m_flags[kMaxPts]{};
    POINT m_pts[kMaxPts]{};
};

// Segments from every point to the cursor; in the magnifier, the lengths of the undotted ones.
class CSbvSnapDrawPtsLine : public CSbvSnapDrawPts {
public:
    using CSbvSnapDrawPts::CSbvSnapDrawPts;
    void Draw(QPainter& painter, const RDoxViewMap& view, const RSnapMagnifier* magnifier, bool feetInch,
              const RECT* labelRect) override;

private:
    void DrawLabels(QPainter& painter, const RDoxViewMap& view, const RSnapMagnifier& magnifier, bool feetInch,
                    const RECT& labelRect);
};

class CSbvSnapDrawPtsLineMove : public CSbvSnapDrawPts {
public:
    using CSbvSnapDrawPts::CSbvSnapDrawPts;
    void Draw(QPainter& painter, const RDoxViewMap& view, const RSnapMagnifier* magnifier, bool feetInch,
              const RECT* labelRect) override;
};

// The rectangle or oval from point 0 to the cursor; the moving kinds that of points 0 and 1
// shifted by the drag.
class CSbvSnapDrawPtsRect : public CSbvSnapDrawPts {
public:
    using CSbvSnapDrawPts::CSbvSnapDrawPts;
    void Draw(QPainter& painter, const RDoxViewMap& view, const RSnapMagnifier* magnifier, bool feetInch,
              const RECT* labelRect) override;
};

class CSbvSnapDrawPtsRectMove : public CSbvSnapDrawPts {
public:
    using CSbvSnapDrawPts::CSbvSnapDrawPts;
    void Draw(QPainter& painter, const RDoxViewMap& view, const RSnapMagnifier* magnifier, bool feetInch,
              const RECT* labelRect) override;
};

class CSbvSnapDrawPtsOval : public CSbvSnapDrawPts {
public:
    using CSbvSnapDrawPts::CSbvSnapDrawPts;
    void Draw(QPainter& painter, const RDoxViewMap& view, const RSnapMagnifier* magnifier, bool feetInch,
              const RECT* labelRect) override;
};

class CSbvSnapDrawPtsOvalMove : public CSbvSnapDrawPts {
public:
    using CSbvSnapDrawPts::CSbvSnapDrawPts;
    void Draw(QPainter& painter, const RDoxViewMap& view, const RSnapMagnifier* magnifier, bool feetInch,
              const RECT* labelRect) override;
};

// Kind 0 line, 1 rectangle, 2 oval, each the moving variant when asked; none for another kind.
std::unique_ptr<CSbvSnapDrawPts> CreateSnapDraw(RSnapHost& host, int kind, bool moving);

// The colours of the segment pens and of the length labels, in the order they are used.
inline constexpr COLORREF kSnapSegPenColors[3] = {0x005FFFFF, 0x00FFFF5F, 0x00FF5FFF};
inline constexpr COLORREF kSnapLabelColors[3] = {0x00A00000, 0x000000A0, 0x0000A000};

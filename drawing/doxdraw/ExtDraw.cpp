// A measurement's extension instance on the overlay renderer: its status mark, the layout of the
// grid, joist and roll kinds, and while the move/rotate tool runs the edited copy with the
// tool's buttons in their place.
#include "drawing/doxdraw/DoxDraw.h"

#include "drawing/imaging/GdipMgr.h"
#include "foundation/DoxViewMap.h"
#include "foundation/PrefCache.h"
#include "foundation/PrefNames.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/extensions/ExtInstKinds.h"
#include "model/records/Trace.h"

#include <QPainter>

#include <cstdlib>

namespace {

// Overlay sprites: the mark of a selected instance, of one not selected (each + 1 when
// invalid), and the tool's buttons (move, rotate, cancel, OK; the active ones 4 further).
constexpr int kCellMarkSelected = 18;
constexpr int kCellMark = 20;
constexpr int kCellButton = 25;
constexpr int kCellButtonActive = 29;

// "Look/ValExtInd", cached and read again when the settings change.
bool ValidMarkOn()
{
    static CRPrefCache<int> on(0, [](CRPrefs& prefs, int& value) {
        value = 0;
        prefs.ReadBool(RPref::Look_ValExtInd, value);
    });
    return on.Get() != 0;
}

struct RExtPens {
    QPen solid;
    QPen dotted;
};

RExtPens PensFor(const CSbvDoxTko& tko)
{
    const CRTrace* trace = tko.GetTrace();
    const COLORREF colour = trace ? trace->LineColor : RGB(0, 0, 0);
    RExtPens pens{GetGdipMgr()->CreateGdipPen(colour, 0, 1.0), GetGdipMgr()->CreateGdipPen(colour, 0, 1.0)};
    pens.dotted.setStyle(Qt::DotLine);
    return pens;
}

void Line(QPainter& p, POINT a, POINT b) { p.drawLine(a.x, a.y, b.x, b.y); }

void DrawGrid(const CSbvExtInstGrid& grid, QPainter& p, const RDoxViewMap& view, const RExtPens& pens)
{
    if (grid.Col == 0 || grid.Row == 0 || int(grid.Lattice.size()) < (grid.Col + 1) * (grid.Row + 1))
        return;
    auto at = [&](int i, int j) { return view.DwgToWnd(grid.LatticePt(i, j)); };
    const POINT a = at(0, 0);
    const POINT b = at(1, 0);
    if (std::abs(a.x - b.x) + std::abs(a.y - b.y) <= 3)
        return;
    // An edge between two cells: solid next to a full cell, dotted next to a partial one.
    auto edge = [](int c1, int c2) {
        if (c1 == CSbvExtInstGrid::CellFull || c2 == CSbvExtInstGrid::CellFull)
            return 2;
        if (c1 == CSbvExtInstGrid::CellPartial || c2 == CSbvExtInstGrid::CellPartial)
            return 1;
        return 0;
    };
    auto draw = [&](int kind, POINT from, POINT to) {
        if (kind == 0)
            return;
        p.setPen(kind == 2 ? pens.solid : pens.dotted);
        Line(p, from, to);
    };
    for (int j = 0; j <= grid.Row; ++j)
        for (int i = 0; i < grid.Col; ++i)
            draw(edge(grid.CellAt(i, j - 1), grid.CellAt(i, j)), at(i, j), at(i + 1, j));
    for (int i = 0; i <= grid.Col; ++i)
        for (int j = 0; j < grid.Row; ++j)
            draw(edge(grid.CellAt(i - 1, j), grid.CellAt(i, j)), at(i, j), at(i, j + 1));
}

void DrawJoists(const CSbvExtInstJoist& joist, QPainter& p, const RDoxViewMap& view, const RExtPens& pens)
{
    for (const CRJoistOfst& line : joist.Ofsts) {
        for (const CRJoistSeg& seg : line.Segs) {
            p.setPen(seg.Deleted ? pens.dotted : pens.solid);
            Line(p, view.DwgToWnd({seg.x1, seg.y1}), view.DwgToWnd({seg.x2, seg.y2}));
        }
    }
}

void DrawRolls(const CSbvExtInstRoll& roll, QPainter& p, const RDoxViewMap& view, const RExtPens& pens)
{
    if (roll.RCnt == 0 || view.ImgToWndDy(roll.RowPx) <= 3)
        return;
    for (const CRRollRect& rect : roll.Rects) {
        POINT pts[4];
        for (int i = 0; i < 4; ++i)
            pts[i] = view.DwgToWnd(rect.Pts[size_t(i)]);
        // The side where a row overlaps the one before is dotted.
        p.setPen(rect.Row != 0 ? pens.dotted : pens.solid);
        Line(p, pts[0], pts[1]);
        p.setPen(pens.solid);
        Line(p, pts[1], pts[2]);
        Line(p, pts[2], pts[3]);
        Line(p, pts[3], pts[0]);
    }
}

void DrawLayout(const CSbvExtInst& inst, const CSbvDoxTko& tko, QPainter& p, const RDoxViewMap& view)
{
    const RExtPens pens = PensFor(tko);
    p.save();
    p.setBrush(Qt::NoBrush);
    if (const auto* grid = dynamic_cast<const CSbvExtInstGrid*>(&inst))
        DrawGrid(*grid, p, view, pens);
    else if (const auto* joist = dynamic_cast<const CSbvExtInstJoist*>(&inst))
        DrawJoists(*joist, p, view, pens);
    else if (const auto* roll = dynamic_cast<const CSbvExtInstRoll*>(&inst))
        DrawRolls(*roll, p, view, pens);
    p.restore();
}

void DrawTool(const RExtMoveTool& tool, const CSbvDoxTko& tko, CRGdipGraphics& g, const RDoxViewMap& view)
{
    if (const CSbvExtInst* copy = tool.GetCopy())
        DrawLayout(*copy, tko, g.Painter(), view);
    const RExtMoveView shown = tool.GetView();
    if (shown.BarShown) {
        for (int i = 0; i < 4; ++i)
            GetGdipMgr()->DrawSprite(g, (shown.Active[i] ? kCellButtonActive : kCellButton) + i,
                                     shown.Buttons[i].left, shown.Buttons[i].top);
    }
    if (shown.Rotating) {
        QPainter& p = g.Painter();
        p.save();
        p.setPen(QPen(QColor(0, 90, 220), 2));
        const int arm = shown.DpiX / 8;
        p.drawLine(shown.Centre.x, shown.Centre.y, shown.Cur.x, shown.Cur.y);
        p.drawLine(shown.Centre.x - arm, shown.Centre.y, shown.Centre.x + arm, shown.Centre.y);
        p.drawLine(shown.Centre.x, shown.Centre.y - arm, shown.Centre.x, shown.Centre.y + arm);
        p.restore();
    }
}

}  // namespace

void DrawExtPlus(const CSbvDoxTko& tko, CRGdipGraphics& g, const RDoxViewMap& view, int flags)
{
    const CSbvExtInst* inst = tko.GetExtInst();
    if (!inst)
        return;
    if (const RExtMoveTool* tool = inst->GetMoveTool()) {
        DrawTool(*tool, tko, g, view);
        return;
    }
    POINT first{};
    if (tko.GetPoint(0, first)) {
        const bool selected = (flags & DoxDrawSelected) != 0;
        // A valid instance shows its mark only on a selected measurement when the setting asks
        // for it; an invalid one always shows it.
        if (!inst->Valid || (selected && ValidMarkOn())) {
            const POINT at = view.DwgToWnd(first);
            GetGdipMgr()->DrawSprite(g, (selected ? kCellMarkSelected : kCellMark) + (inst->Valid ? 0 : 1), at.x + 4,
                                     at.y + 4);
        }
    }
    DrawLayout(*inst, tko, g.Painter(), view);
}

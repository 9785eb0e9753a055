// The grid kind: a lattice of squares from the base point at the layout's angle, each square
// full, partial or outside the area, and the length of the separator lines.
#include "model/extensions/ExtInstKinds.h"

#include "foundation/Geometry.h"
#include "model/extensions/ExtStrm.h"
#include "model/extensions/ExtValNouns.h"

#include <cmath>
#include <typeinfo>

namespace {

// Lays a grid of squares over a measured area and counts the full and partial ones. Recalc runs
// Layout and then the formula; Layout turns the outlines into the grid's own frame, sizes and
// places the lattice, classifies the squares outline by outline and turns the lattice points back
// into the drawing. Counts and line length then go out as computed values and formula nouns. Col,
// Row, Full and Part are saved, but Cells and Lattice are not, so the methods that use them check
// their sizes first.
enum : int { GridCol, GridRow, GridFull, GridPart };
const RKwdEntry kGridProps[] = {{GridCol, "Col"}, {GridRow, "Row"}, {GridFull, "Full"}, {GridPart, "Part"}, {0, nullptr}};

// The order must match the indexes passed to SetComputed at the end of Layout.
const char* const kGridNames[] = {"FullCnt", "PartCnt", "FullPartCnt", "LineLen"};

// More squares than this are below what a drawing can show or count.
constexpr double kMaxCells = 4.0e6;

// The smallest n >= 1 with origin + int(n * pitch + 0.5) > limit.
int CountTo(int origin, double pitch, int limit)
{
    int n = std::max(1, int((limit - origin) / pitch) - 1);
    while (n > 1 && origin + int((n - 1) * pitch + 0.5) > limit)
        --n;
    while (origin + int(n * pitch + 0.5) <= limit)
        ++n;
    return n;
}

// The base moved back by whole pitches until it is no later than the bound.
int OriginBefore(int base, double pitch, int bound)
{
    if (base <= bound)
        return base;
    // Base 105, pitch 10 and bound 20 start at n = 7 and stop at 9, giving 15. Whole pitches keep
    // the lattice in step with the base the user set.
    int n = std::max(1, int((base - bound) / pitch) - 1);
    while (n > 1 && base - int((n - 1) * pitch + 0.5) <= bound)
        --n;
    while (base - int(n * pitch + 0.5) > bound)
        ++n;
    return base - int(n * pitch + 0.5);
}

// Pixels taken off each side of a square before it counts as cut. Left and Top include the gap
// between squares as well as the edge margin.
struct RGridCut {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
};

unsigned char CentreState(const std::vector<POINT>& pts, const RECT& r)
{
    return PointInPolygon((r.left + r.right) / 2, (r.top + r.bottom) / 2, pts) ? CSbvExtInstGrid::CellFull
                                                                              : CSbvExtInstGrid::CellOutside;
}

// The states of one closed outline's squares.
void Classify(const std::vector<POINT>& pts, const std::vector<int>& xs, const std::vector<int>& ys, const RGridCut& cut,
              std::vector<unsigned char>& out)
{
    const int cols = int(xs.size()) - 1;
    const int rows = int(ys.size()) - 1;
    out.assign(size_t(cols) * size_t(rows), CSbvExtInstGrid::CellOutside);
    for (int j = 0; j < rows; ++j) {
        const int top = ys[size_t(j)] + cut.Top;
        const int bottom = ys[size_t(j) + 1] - cut.Bottom;
        // No square lies to the left of the first one, so starting with true forces a centre test
        // there.
        bool prevCrossed = true;
        unsigned char prev = CSbvExtInstGrid::CellOutside;
        for (int i = 0; i < cols; ++i) {
            const RECT cell{xs[size_t(i)], top, xs[size_t(i) + 1], bottom};
            // Tested at full width so that neighbours touch. Trimmed squares would leave a strip
            // where the outline could pass unseen, and the reuse of prev below would be wrong.
            const bool crossed = PolylineHitsRect(pts, cell);
            unsigned char state;
            if (!crossed && !prevCrossed) {
                // Two touching squares that the outline does not cross lie on the same side of it,
                // so the point-in-polygon test is skipped.
                state = prev;
            } else if (!crossed) {
                state = CentreState(pts, cell);
            } else if (cut.Left == 0) {
                state = CSbvExtInstGrid::CellPartial;
            } else {
                const RECT inner{cell.left + cut.Left, top, cell.right - cut.Right, bottom};
                // An outline that crosses only the trimmed margin does not make the square
                // partial; its inner centre decides.
                state = PolylineHitsRect(pts, inner) ? CSbvExtInstGrid::CellPartial : CentreState(pts, inner);
            }
            out[size_t(j) * size_t(cols) + size_t(i)] = state;
            prev = state;
            prevCrossed = crossed;
        }
    }
}

// An outline takes the larger state; a cut-out empties what it covers and makes what it cuts
// partial.
unsigned char Combine(unsigned char existing, unsigned char added, bool cutout)
{
    // Groups are applied in order, so a later outline can raise a square that an earlier cut-out
    // emptied.
    if (!cutout)
        return std::max(existing, added);
    if (added == CSbvExtInstGrid::CellFull)
        return CSbvExtInstGrid::CellOutside;
    if (added == CSbvExtInstGrid::CellPartial)
        return CSbvExtInstGrid::CellPartial;
    return existing;
}

// The inside length of the lines at the step through the origin (drawing pixels) in the frame
// of the angle.
double FamilyLength(const RExtMeas& meas, double degrees, POINT origin, double step, double scale)
{
    CRScanPoly scan;
    scan.SetFromDoxel(CRExtScanSource(meas));
    scan.SetAngle(degrees);
    const double y0 = scan.RotatePoint(origin).y;
    const RECT& bounds = scan.GetBounds();
    // Finds the first line at or below the top of the bounds, even when the origin lies elsewhere.
    // Top 100, origin 130 and step 25 give n = -1, a line at 105. The step must be positive or the
    // loop would not end; Layout returns early otherwise.
    const double first = std::ceil((bounds.top - y0) / step);
    double total = 0.0;
    for (double n = first;; n += 1.0) {
        const double y = y0 + n * step;
        if (y > bounds.bottom)
            break;
        total += scan.ScanLineLength(int(y + 0.5)) * scale;
    }
    return total;
}

}  // namespace

std::unique_ptr<CSbvExtInst> CSbvExtInstGrid::NewEmpty() const
{
    return std::unique_ptr<CSbvExtInst>(new CSbvExtInstGrid(ExtID));
}

int CSbvExtInstGrid::CellAt(int i, int j) const
{
    // After reading from a stream, Col and Row are set while Cells may still be empty; the size
    // test then answers outside instead of reading past the end.
    if (i < 0 || j < 0 || i >= Col || j >= Row || Cells.size() != size_t(Col) * size_t(Row))
        return CellOutside;
    return Cells[size_t(j) * size_t(Col) + size_t(i)];
}

void CSbvExtInstGrid::Recalc()
{
    // The layout comes first because FeedMeasValues offers its counts and length to the formula.
    Layout();
    RecalcFmla();
}

void CSbvExtInstGrid::Layout()
{
    const int uom = Meas ? Meas->ExtLengthUom() : -1;
    const double width = GetVarInUnit(QStringLiteral("GSWidth"), uom);
    const double height = GetVarInUnit(QStringLiteral("GSHeight"), uom);
    const double gap = GetVarInUnit(QStringLiteral("GSGap"), uom);
    const double pitch = GetVarInUnit(QStringLiteral("Pitch"), -1);
    const double sx = Meas ? Meas->ExtXPerPix() : 0.0;
    const double sy = Meas ? Meas->ExtYPerPix() : 0.0;
    // Pitch is rise per 12 of run, and rows shrink to their plan size: pitch 5 gives 12 / 13, so a
    // row 13 high covers 12 on the drawing.
    const double slope = pitch == 0.0 ? 1.0 : 12.0 / std::sqrt(pitch * pitch + 144.0);
    const double px = sx > 0.0 ? (width + gap) / sx : 0.0;
    const double py = sy > 0.0 ? (height + gap) * slope / sy : 0.0;
    // Zero Col and Row are enough to make CellAt answer outside and GetLayoutRect fail.
    auto clear = [this] { Col = Row = Full = Part = 0; };
    if (!Meas || Meas->ExtTotalPts() < 3 || width <= 0.0 || height <= 0.0 || px <= 0.0 || py <= 0.0) {
        clear();
        return;
    }
    const double radians = Angle * kPi / 180.0;
    const RECT measBounds = Meas->ExtBounds();
    CRRotXform xform;
    xform.Set(measBounds.left, measBounds.top, radians);
    std::vector<std::vector<POINT>> groups;
    std::vector<int> kinds;
    RECT bounds = measBounds;
    // The upright bounds do not fit turned outlines, so they are rebuilt from the turned points.
    if (radians != 0.0)
        bounds = EmptyBounds();
    for (int g = 0; g < Meas->ExtGroupCount(); ++g) {
        std::vector<POINT> pts = Meas->ExtGroupPts(g);
        if (pts.empty())
            continue;
        // Repeats the first point so that the closing edge is also tested against the squares.
        pts.push_back(pts.front());
        if (radians != 0.0) {
            xform.FromFrame(pts, pts);
            ExtendRectByPoints(bounds, pts);
        }
        groups.push_back(std::move(pts));
        // Pushed together with the points, so both lists keep the same index when empty groups are
        // skipped.
        kinds.push_back(Meas->ExtGroupKind(g));
    }
    if (groups.empty()) {
        clear();
        return;
    }
    const int x0 = IsBaseSet() ? OriginBefore(Base.x, px, bounds.left) : bounds.left;
    const int y0 = IsBaseSet() ? OriginBefore(Base.y, py, bounds.top) : bounds.top;
    DfltBase = {x0, y0};
    const double cols = (bounds.right - x0) / px + 1.0;
    const double rows = (bounds.bottom - y0) / py + 1.0;
    // Checked in floating point before the counts become ints and the arrays are allocated.
    if (cols * rows > kMaxCells) {
        clear();
        return;
    }
    Col = CountTo(x0, px, bounds.right);
    Row = CountTo(y0, py, bounds.bottom);
    std::vector<int> xs(size_t(Col) + 1), ys(size_t(Row) + 1);
    // Each line is rounded from its own index, so errors do not add up: a pitch of 10.4 pixels
    // puts lines at 0, 10, 21 and 31.
    for (int i = 0; i <= Col; ++i)
        xs[size_t(i)] = int(i * (width + gap) / sx + 0.5) + x0;
    for (int j = 0; j <= Row; ++j)
        ys[size_t(j)] = int(j * (height + gap) * slope / sy + 0.5) + y0;

    const double edge = GetVarInUnit(QStringLiteral("GEdgePcnt"), -1);
    // The edge is a percentage of the square without its gap: 10 percent of 100 pixels trims 10 on
    // the right.
    const double tx = edge * width * 0.01 / sx + 0.5;
    const double ty = edge * height * 0.01 / sy + 0.5;
    const RGridCut cut{int(tx + gap / sx + 0.5), int(tx), int(ty + gap / sy + 0.5), int(ty)};
    Classify(groups.front(), xs, ys, cut, Cells);
    std::vector<unsigned char> more;
    for (size_t g = 1; g < groups.size(); ++g) {
        Classify(groups[g], xs, ys, cut, more);
        // Kind 0 is a cut-out. The first group is classified on its own before this loop and forms
        // the start that the others change.
        const bool cutout = kinds[g] == 0;
        for (size_t c = 0; c < Cells.size(); ++c)
            Cells[c] = Combine(Cells[c], more[c], cutout);
    }

    // One more point than squares each way, stored row by row; GetLayoutRect depends on this
    // order.
    Lattice.resize((size_t(Col) + 1) * (size_t(Row) + 1));
    for (int j = 0; j <= Row; ++j) {
        for (int i = 0; i <= Col; ++i)
            Lattice[size_t(j) * (size_t(Col) + 1) + size_t(i)] = {xs[size_t(i)], ys[size_t(j)]};
    }
    if (radians != 0.0)
        xform.ToFrame(Lattice, Lattice);
    Full = Part = 0;
    for (unsigned char c : Cells) {
        Full += c == CellFull;
        Part += c == CellPartial;
    }

    // Rows at the row pitch measured along X, columns at the column pitch measured along Y.
    const POINT origin = radians != 0.0 ? xform.ToFrame(DfltBase) : DfltBase;
    // Adds a quarter turn but stays below 360: 300 becomes 30.
    const double across = Angle >= 270.0 ? Angle - 270.0 : Angle + 90.0;
    LineLen = FamilyLength(*Meas, Angle, origin, py, sx) + FamilyLength(*Meas, across, origin, px, sy);

    SetComputed(0, QString::asprintf("%d", Full), Full);
    SetComputed(1, QString::asprintf("%d", Part), Part);
    SetComputed(2, QString::asprintf("%d", Full + Part), Full + Part);
    SetComputed(3, QString::asprintf("%4.2lf", LineLen), LineLen);
}

void CSbvExtInstGrid::FeedMeasValues(CRFmlaNFactExtVal& nouns) const
{
    CSbvExtInstMvRt::FeedMeasValues(nouns);
    nouns.SetValue(QStringLiteral("FullCnt"), Full);
    nouns.SetValue(QStringLiteral("PartCnt"), Part);
    nouns.SetValue(QStringLiteral("FullPartCnt"), Full + Part);
    nouns.SetValue(QStringLiteral("LineLen"), LineLen);
}

QString CSbvExtInstGrid::GetComputedName(int index) const
{
    return index >= 0 && index < int(std::size(kGridNames)) ? QString::fromLatin1(kGridNames[index]) : QString();
}

bool CSbvExtInstGrid::GetSummary(QString& text) const
{
    text = QString::asprintf(" Full=%d, Partial=%d, Total=%d ", Full, Part, Full + Part);
    return true;
}

void CSbvExtInstGrid::ReadProp(CRStrmIn& in)
{
    switch (ExtPropId(in, kGridProps)) {
    case GridCol: Col = in.GetInt(); break;
    case GridRow: Row = in.GetInt(); break;
    case GridFull: Full = in.GetInt(); break;
    case GridPart: Part = in.GetInt(); break;
    // Names not in the grid's table go to the base class, which must see them to restore its own
    // properties.
    default: CSbvExtInstMvRt::ReadProp(in); break;
    }
}

void CSbvExtInstGrid::WriteProps(CRStrmOut& out) const
{
    CSbvExtInstMvRt::WriteProps(out);
    out.WriteInt(QStringLiteral("Col"), Col);
    out.WriteInt(QStringLiteral("Row"), Row);
    out.WriteInt(QStringLiteral("Full"), Full);
    out.WriteInt(QStringLiteral("Part"), Part);
}

bool CSbvExtInstGrid::IsSame(const CSbvExtInst& other) const
{
    // The exact type match is what makes the cast below valid. Length, lattice and cell states are
    // not compared.
    if (typeid(other) != typeid(*this))
        return false;
    const auto& o = static_cast<const CSbvExtInstGrid&>(other);
    return Col == o.Col && Row == o.Row && Full == o.Full && Part == o.Part
           && CSbvExtInstMvRt::IsSame(other);
}

void CSbvExtInstGrid::CopyTo(CSbvExtInst& dst) const
{
    if (&dst == this || typeid(dst) != typeid(*this))
        return;
    CSbvExtInstMvRt::CopyTo(dst);
    auto& d = static_cast<CSbvExtInstGrid&>(dst);
    d.Col = Col;
    d.Row = Row;
    d.Full = Full;
    d.Part = Part;
    d.LineLen = LineLen;
    d.Lattice = Lattice;
    d.Cells = Cells;
}

bool CSbvExtInstGrid::GetLayoutRect(RECT& rect) const
{
    if (!Col || !Row || Lattice.size() != (size_t(Col) + 1) * (size_t(Row) + 1))
        return false;
    // With 3 columns and 2 rows these are points 0, 3, 8 and 11 of 12. A turned grid can have its
    // extremes at any corner, so all four are needed.
    const POINT corners[] = {Lattice[0], Lattice[size_t(Col)], Lattice[(size_t(Col) + 1) * size_t(Row)],
                             Lattice.back()};
    rect = EmptyBounds();
    ExtendRectByPoints(rect, corners);
    rect = {rect.left - 6, rect.top - 6, rect.right + 6, rect.bottom + 6};
    return true;
}

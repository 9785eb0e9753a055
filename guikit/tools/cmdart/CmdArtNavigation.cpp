// Pictures of zooming and moving between drawings, of the measuring tools and of editing a
// measurement.
#include "guikit/tools/cmdart/CmdArt.h"

#include "foundation/AppCmds.h"
#include "foundation/DoxEdCmds.h"

#include <QPainterPath>

namespace cmdart {
namespace {

// Paints small pictures for the commands that zoom, change drawing, measure and edit measurements.
// Each picture is a function that works in fixed coordinates of roughly 0 to 32 on both axes and
// ignores its integer argument. kArt ties command identifiers to these functions, and
// NavigationArt hands that table out, so painting happens only when a caller runs an entry. Later
// strokes cover earlier ones, which makes the order of calls inside a picture part of its design.
void ZoomIn(QPainter& p, int)
{
    Lens(p, QPointF(13, 13), 10);
    Plus(p, QPointF(13, 13), 6, kInk);
}

void ZoomOut(QPainter& p, int)
{
    Lens(p, QPointF(13, 13), 10);
    Minus(p, QPointF(13, 13), 6, kInk);
}

void ZoomFull(QPainter& p, int)
{
    Outline(p, kFrame);
    p.drawRect(QRectF(3, 3, 26, 26));
    // Arrows start a fifth of the way out from the centre, which keeps the middle clear. For the
    // corner (7, 7) the offset is (-9, -9), so that arrow starts at (14.2, 14.2).
    for (const QPointF& corner : {QPointF(7, 7), QPointF(25, 7), QPointF(7, 25), QPointF(25, 25)})
        Arrow(p, QPointF(16, 16) + (corner - QPointF(16, 16)) * 0.2, corner, kBlue, 2.5, 4);
}

void ZoomRect(QPainter& p, int)
{
    p.setPen(Dashed(kInk));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 3, 20, 16));
    Lens(p, QPointF(20, 19), 6.5);
}

void BirdsEye(QPainter& p, int)
{
    p.setPen(Stroke(kFrame));
    p.setBrush(QColor(236, 240, 246));
    p.drawRect(QRectF(3, 5, 26, 22));
    TextLines(p, QPointF(6, 9), 20, 4, 4.5, kRule);
    p.setPen(Stroke(kRed, 2.5));
    // An alpha of 40 out of 255 only tints the marked part, so the text lines painted before it
    // stay readable.
    p.setBrush(QColor(205, 45, 40, 40));
    p.drawRect(QRectF(13, 12, 11, 9));
}

void PrevDwg(QPainter& p, int)
{
    Sheet(p, QRectF(11, 3, 18, 24));
    Arrow(p, QPointF(24, 19), QPointF(2, 19), kGreen, 4, 6);
}

void NextDwg(QPainter& p, int)
{
    Sheet(p, QRectF(3, 3, 18, 24));
    Arrow(p, QPointF(8, 19), QPointF(30, 19), kGreen, 4, 6);
}

void Select(QPainter& p, int) { Pointer(p, QPointF(9, 4), 1.1); }

void MultiSelect(QPainter& p, int)
{
    p.setPen(Dashed(kBlue));
    p.setBrush(QColor(120, 170, 230, 60));
    p.drawRect(QRectF(3, 3, 22, 17));
    Pointer(p, QPointF(15, 9), 0.9);
}

// Shared by the measuring pictures. It strokes the points in their order, then marks them, so the
// marks lie on top of the line. With closed set, the last point is also joined to the first.
void Polyline(QPainter& p, const QPolygonF& points, const QColor& ink, bool closed, double width = 3)
{
    p.setPen(Stroke(ink, width));
    // drawPolygon fills with the current brush, and callers such as Area arrive with one set, so
    // it is cleared to leave a bare outline.
    p.setBrush(Qt::NoBrush);
    if (closed)
        p.drawPolygon(points);
    else
        p.drawPolyline(points);
    for (const QPointF& q : points)
        Vertex(p, q, kInk);
}

void Area(QPainter& p, int)
{
    const QPolygonF outline({QPointF(5, 9), QPointF(18, 4), QPointF(28, 13), QPointF(24, 27), QPointF(8, 25)});
    // The fill goes down first without a pen; Polyline then adds the edge and the vertex marks
    // over it.
    p.setPen(Qt::NoPen);
    p.setBrush(kLeaf);
    p.drawPolygon(outline);
    Polyline(p, outline, kGreen, true, 2.5);
}

void Count(QPainter& p, int)
{
    for (const QPointF& c : {QPointF(9, 9), QPointF(23, 12), QPointF(13, 24)})
        Disc(p, c, 5, kRed, kRed.darker(150));
}

void Length(QPainter& p, int)
{
    Polyline(p, QPolygonF({QPointF(4, 26), QPointF(11, 12), QPointF(20, 20), QPointF(28, 5)}), kBlue, false);
}

void Perimeter(QPainter& p, int)
{
    // Being closed, the five points give five sides, the last one running from (5, 17) back up to
    // (5, 6).
    Polyline(p, QPolygonF({QPointF(5, 6), QPointF(27, 6), QPointF(27, 26), QPointF(14, 26), QPointF(5, 17)}), kPurple,
             true);
}

void NewMeasurement(QPainter& p, int)
{
    Polyline(p, QPolygonF({QPointF(3, 24), QPointF(9, 8), QPointF(17, 16), QPointF(24, 4)}), kBlue, false);
    PlusBadge(p, QPointF(23, 23));
}

void TwoPointLine(QPainter& p, int)
{
    p.setPen(Stroke(kBlue, 3));
    p.drawLine(QPointF(6, 26), QPointF(26, 6));
    Vertex(p, QPointF(6, 26), kInk, 4);
    Vertex(p, QPointF(26, 6), kInk, 4);
}

void TwoPointRect(QPainter& p, int)
{
    p.setPen(Stroke(kGreen, 2.5));
    p.setBrush(kLeaf);
    // The marks below must follow this rectangle: its opposite corners are (6, 8) and (6 + 20, 8 +
    // 16) = (26, 24).
    p.drawRect(QRectF(6, 8, 20, 16));
    Vertex(p, QPointF(6, 8), kInk, 4);
    Vertex(p, QPointF(26, 24), kInk, 4);
}

void OnePointLine(QPainter& p, int)
{
    Arrow(p, QPointF(6, 26), QPointF(28, 4), kBlue, 3, 6);
    Vertex(p, QPointF(6, 26), kInk, 4);
}

void DisconnectedPoints(QPainter& p, int)
{
    // Two calls keep the pieces apart; a single list of points would draw a line from (12, 12) to
    // (18, 26).
    Polyline(p, QPolygonF({QPointF(4, 22), QPointF(12, 12)}), kBlue, false);
    Polyline(p, QPolygonF({QPointF(18, 26), QPointF(22, 14), QPointF(29, 8)}), kBlue, false);
}

void PolarMode(QPainter& p, int)
{
    const QPointF origin(5, 27);
    p.setPen(Stroke(kInk, 2.5));
    p.drawLine(origin, QPointF(30, 27));
    p.drawLine(origin, QPointF(20, 5));
    p.setPen(Stroke(kRed, 2));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, anticlockwise from the right. The sloping leg goes
    // 15 across and 22 up, about 55.7 degrees, so a sweep of 56 ends on it. Moving that leg's end
    // means changing the angle too.
    p.drawArc(QRectF(origin.x() - 14, origin.y() - 14, 28, 28), 0, 56 * 16);
    Vertex(p, origin, kInk, 3);
}

void Undo(QPainter& p, int) { ArcArrow(p, QRectF(6, 8, 20, 18), -20, 200, kBlue, 3.5); }

void Cancel(QPainter& p, int)
{
    Disc(p, QPointF(16, 16), 12.5, kRed, kRed.darker(140));
    p.setPen(Stroke(Qt::white, 3.5));
    p.drawLine(QPointF(11, 11), QPointF(21, 21));
    p.drawLine(QPointF(21, 11), QPointF(11, 21));
}

void AddPoints(QPainter& p, int)
{
    Polyline(p, QPolygonF({QPointF(3, 26), QPointF(10, 12), QPointF(19, 20)}), kBlue, false);
    PlusBadge(p, QPointF(23, 9));
}

// A vertex dragged up: the old legs dashed, the new ones drawn, the vertex held open.
void EditPoints(QPainter& p, int)
{
    QPen old = Stroke(kRule.darker(115), 2);
    // Dash lengths are measured in pen widths, so 1.5 at width 2 gives dashes and gaps of 3 units.
    old.setDashPattern({1.5, 1.5});
    p.setPen(old);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(3, 26), QPointF(15, 21), QPointF(28, 24)}));
    Polyline(p, QPolygonF({QPointF(3, 26), QPointF(14, 7), QPointF(28, 24)}), kBlue, false);
    p.setPen(Stroke(kInk, 2));
    p.setBrush(kPaper);
    // The open square is centred on (14, 7), the moved vertex, and is painted last to go over the
    // mark that Polyline left there.
    p.drawRect(QRectF(10, 3, 8, 8));
}

void MoveCopy(QPainter& p, int)
{
    const QPointF c(16, 16);
    // The ends lie 14 units from the centre, so the four shafts meet there and form one cross.
    for (const QPointF& end : {QPointF(16, 2), QPointF(16, 30), QPointF(2, 16), QPointF(30, 16)})
        Arrow(p, c, end, kInk, 3, 5);
}

void DrawingScale(QPainter& p, int)
{
    Ruler(p, QRectF(3, 5, 26, 10));
    // Both arrows start at (16, 24) and point apart, reading as one double-headed line from 3 to
    // 29, the same span as the ruler above.
    Arrow(p, QPointF(16, 24), QPointF(3, 24), kBlue, 2.5, 4);
    Arrow(p, QPointF(16, 24), QPointF(29, 24), kBlue, 2.5, 4);
}

void DetailScales(QPainter& p, int)
{
    p.setPen(Dashed(kInk));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 3, 26, 26));
    Ruler(p, QRectF(8, 15, 19, 9));
}

void EditDescription(QPainter& p, int)
{
    TextLines(p, QPointF(3, 5), 22, 4, 5, kInk);
    Pencil(p, QPointF(14, 29), 20);
}

void MeasurementList(QPainter& p, int)
{
    Window(p, QRectF(3, 3, 26, 26));
    // Marks and text lines share these heights, so moving a row here moves both.
    const double rows[] = {12, 18, 24};
    Vertex(p, QPointF(8, rows[0]), kGreen, 2.5);
    Disc(p, QPointF(8, rows[1]), 2.5, kRed, kRed);
    Vertex(p, QPointF(8, rows[2]), kBlue, 2.5);
    for (double y : rows)
        TextLines(p, QPointF(13, y - 1), 13, 1, 0, kRule.darker(115));
}

// The functions are local to this file, so a new picture can be reached only through a row here.
// Rows name their command explicitly, and the two names need not match: Back shows PrevDwg and
// NewTko shows NewMeasurement.
const RCmdArt kArt[] = {
    {RCmd::ZoomFull, ZoomFull}, {RCmd::ZoomIn, ZoomIn}, {RCmd::ZoomOut, ZoomOut}, {RCmd::ZoomRect, ZoomRect},
    {RCmd::BirdsEye, BirdsEye}, {RCmd::Back, PrevDwg}, {RCmd::Forward, NextDwg}, {RDoxEdCmd::Select, Select},
    {RDoxEdCmd::MultSel, MultiSelect}, {RDoxEdCmd::NewArea, Area}, {RDoxEdCmd::NewCount, Count},
    {RDoxEdCmd::NewLength, Length}, {RDoxEdCmd::NewPerimeter, Perimeter}, {RDoxEdCmd::NewTko, NewMeasurement},
    {RDoxEdCmd::Add2PtLines, TwoPointLine}, {RDoxEdCmd::Add2PtRects, TwoPointRect},
    {RDoxEdCmd::OnePtLines, OnePointLine}, {RDoxEdCmd::AddDisconnectedPt, DisconnectedPoints},
    {RDoxEdCmd::PolarMode, PolarMode}, {RDoxEdCmd::Undo, Undo}, {RDoxEdCmd::Cancel, Cancel},
    {RDoxEdCmd::AddPts, AddPoints}, {RDoxEdCmd::EditPts, EditPoints}, {RDoxEdCmd::MoveCopy, MoveCopy},
    {RCmd::DwgScale, DrawingScale}, {RCmd::DetScales, DetailScales}, {RDoxEdCmd::EditDesc, EditDescription},
    {RCmd::DoxListWnd, MeasurementList},
};

}  // namespace

// The span refers to a table with static storage, so it stays valid after the return and the
// caller has nothing to free.
std::span<const RCmdArt> NavigationArt() { return kArt; }

}  // namespace cmdart

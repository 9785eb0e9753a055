// The pieces the command pictures are drawn from. Every picture is drawn on a 32 x 32 grid and
// scaled to the size being made; a stroke 2 wide on odd grid lines stays one sharp pixel at 16.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <initializer_list>
#include <span>

namespace cmdart {

inline const QColor kInk(40, 48, 60);
inline const QColor kFrame(96, 110, 130);
inline const QColor kBlue(40, 90, 170);
inline const QColor kSky(120, 170, 230);
inline const QColor kGlass(215, 232, 250);
inline const QColor kGreen(40, 150, 70);
inline const QColor kLeaf(120, 195, 120);
inline const QColor kRed(205, 45, 40);
inline const QColor kMarkup(215, 80, 30);
inline const QColor kYellow(250, 205, 60);
inline const QColor kFolder(238, 196, 92);
inline const QColor kFolderEdge(160, 115, 30);
inline const QColor kPaper(255, 255, 255);
inline const QColor kRule(170, 180, 195);
inline const QColor kPurple(130, 70, 180);

// A command's picture: drawn on the 32 grid, told the size in pixels being made so that it can
// leave out what would only blur at 16. The commands are named from RDoxEdCmd (the editor's)
// and RCmd (the others').
struct RCmdArt {
    int id;
    void (*draw)(QPainter& p, int px);
};

std::span<const RCmdArt> NavigationArt();
std::span<const RCmdArt> ProjectArt();
std::span<const RCmdArt> MarkupArt();
std::span<const RCmdArt> WindowArt();
std::span<const RCmdArt> IssueArt();

QPen Stroke(const QColor& c, double width = 2);
// A dashed stroke 2 wide: an outline being drawn or chosen.
QPen Dashed(const QColor& c);
void Outline(QPainter& p, const QColor& c, double width = 2);
// Rectangles filled in one colour, without an outline.
void Fill(QPainter& p, const QColor& c, std::initializer_list<QRectF> rects);
// A small box with a thin edge: a folder, sheet or item in a tree, list or chart.
void Box(QPainter& p, const QRectF& r, const QColor& edge, const QColor& fill);

// A sheet of paper with its top right corner folded; rule lines for its text when asked.
void Sheet(QPainter& p, const QRectF& r, bool rules = true);
// Sheets stacked towards the top right, the front one at r.
void Sheets(QPainter& p, const QRectF& r, int count);
void Folder(QPainter& p, const QRectF& r, bool open);
// A window with its title bar.
void Window(QPainter& p, const QRectF& r);
// A magnifier whose lens is centred at c; the handle goes down to the right.
void Lens(QPainter& p, const QPointF& c, double radius);
void Plus(QPainter& p, const QPointF& c, double half, const QColor& ink, double width = 3);
void Minus(QPainter& p, const QPointF& c, double half, const QColor& ink, double width = 3);
// A blue disc with a white question mark, of the radius at c.
void HelpDisc(QPainter& p, const QPointF& c, double radius);
// A green disc with a white plus: something new or added.
void PlusBadge(QPainter& p, const QPointF& c);
// A pencil whose tip is at the point, lying along the diagonal up to the right.
void Pencil(QPainter& p, const QPointF& tip, double length = 18);
// A straight arrow with a filled head at `to`.
void Arrow(QPainter& p, const QPointF& from, const QPointF& to, const QColor& ink, double width = 3,
           double head = 6);
// An arc of the ellipse in r from start over span degrees (counter-clockwise for a positive
// span), with a head at its end.
void ArcArrow(QPainter& p, const QRectF& r, double start, double span, const QColor& ink, double width = 3);
// The mouse pointer with its tip at the point.
void Pointer(QPainter& p, const QPointF& tip, double scale = 1);
// A square vertex mark of a measurement.
void Vertex(QPainter& p, const QPointF& c, const QColor& ink, double half = 2.5);
void Disc(QPainter& p, const QPointF& c, double radius, const QColor& fill, const QColor& edge);
// Horizontal lines of text from the top left, `count` of them, every `step`.
void TextLines(QPainter& p, const QPointF& at, double width, int count, double step, const QColor& ink);
// A ruler with its marks along the rectangle.
void Ruler(QPainter& p, const QRectF& r);
void Gear(QPainter& p, const QPointF& c, double radius);
// An open eye centred at c, half as high as wide.
void Eye(QPainter& p, const QPointF& c, double halfWidth);
// Three stacked layers, the top one filled.
void Layers(QPainter& p, const QRectF& r);
// A grid of cells, the top row and left column shaded as headings.
void Grid(QPainter& p, const QRectF& r, int cols, int rows);

}  // namespace cmdart

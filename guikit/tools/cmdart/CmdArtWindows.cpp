// Pictures of the windows the program opens and of the standards editors.
#include "guikit/tools/cmdart/CmdArt.h"

#include "foundation/AppCmds.h"
#include "foundation/DoxEdCmds.h"

#include <QPainterPath>

namespace cmdart {
namespace {

// Paints the pictures for commands that open windows, edit the standards and assign measurements
// to items. ListWindow draws the frame and rows common to three list pictures and leaves the mark
// of each row to a callable, while StdsBox is the common base of the export and import pictures.
// The functions use fixed coordinates of about 0 to 32 and do not read their integer argument.
// Callers reach them through kArt, which WindowArt returns as a span.
void AddPanel(QPainter& p, int)
{
    Window(p, QRectF(3, 3, 23, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(205, 220, 240));
    // The strip stays one unit inside the window's left and lower edges, 3 and 25, so the frame
    // remains visible around it.
    p.drawRect(QRectF(4, 8, 7, 16));
    PlusBadge(p, QPointF(24, 23));
}

void ExtraDwgWnd(QPainter& p, int)
{
    Window(p, QRectF(3, 3, 18, 15));
    // Painted second, this window covers the first where they overlap, between (11, 13) and (21,
    // 18).
    Window(p, QRectF(11, 13, 18, 16));
}

void Worksheet(QPainter& p, int) { Grid(p, QRectF(3, 4, 26, 24), 3, 5); }

// A window listing rows, each marked at its left by `mark`.
template <class Mark>
void ListWindow(QPainter& p, Mark mark)
{
    Window(p, QRectF(3, 3, 26, 26));
    for (int i = 0; i < 3; ++i) {
        // Rows sit at 12, 18 and 24, and the mark's rectangle runs from y - 2 to y + 2 so that it
        // is centred on its row.
        const double y = 12 + i * 6;
        // The callable has to set its own pen and brush each time, because the text line of the
        // row before is painted in between.
        mark(QRectF(6, y - 2, 5, 4));
        TextLines(p, QPointF(13, y - 1), 13, 1, 0, kRule.darker(115));
    }
}

void ProjListWnd(QPainter& p, int)
{
    // Capturing the painter by reference is fine because ListWindow calls the lambda before it
    // returns and does not keep it.
    ListWindow(p, [&p](const QRectF& r) {
        p.setPen(Stroke(kFolderEdge, 1));
        p.setBrush(kFolder);
        p.drawRect(r);
    });
}

void DwgListWnd(QPainter& p, int)
{
    ListWindow(p, [&p](const QRectF& r) {
        p.setPen(Stroke(kFrame, 1));
        p.setBrush(kPaper);
        p.drawRect(r);
    });
}

void IssueList(QPainter& p, int)
{
    ListWindow(p, [&p](const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawRect(QRectF(r.center().x() - 1, r.top() - 1, 2, 3.5));
        p.drawRect(QRectF(r.center().x() - 1, r.bottom() - 0.5, 2, 2));
    });
}

void Legend(QPainter& p, int)
{
    p.setPen(Stroke(kInk, 2));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 3, 26, 26));
    p.setPen(Stroke(kGreen, 1.5));
    p.setBrush(kLeaf);
    p.drawRect(QRectF(7, 7, 6, 5));
    Disc(p, QPointF(10, 17), 2.5, kRed, kRed);
    p.setPen(Stroke(kBlue, 2.5));
    p.drawLine(QPointF(6, 24), QPointF(13, 24));
    // These heights are the middles of the three samples: 9.5 for the rectangle from 7 to 12, 17
    // for the disc and 24 for the line.
    for (double y : {9.5, 17.0, 24.0})
        TextLines(p, QPointF(16, y - 1), 10, 1, 0, kRule.darker(115));
}

void Bridge(QPainter& p, int)
{
    QPainterPath cable;
    cable.moveTo(1, 19);
    cable.quadTo(7, 16, 9.5, 6);
    // A quadratic curve does not touch its control point: halfway along, its height is 6 / 4 + 20
    // / 2 + 6 / 4 = 13, so the cable sags to 13 and stays above the deck at 19.
    cable.quadTo(16, 20, 22.5, 6);
    cable.quadTo(25, 16, 31, 19);
    p.setPen(Stroke(kInk, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cable);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // The towers are 3 wide and start at 8 and 21, which puts their middles at 9.5 and 22.5, where
    // the cable curves meet.
    p.drawRect(QRectF(8, 5, 3, 22));
    p.drawRect(QRectF(21, 5, 3, 22));
    p.setBrush(kInk);
    // The deck comes last so that it runs unbroken across both towers, and its top edge meets the
    // cable's ends at y = 19.
    p.drawRect(QRectF(1, 19, 30, 3));
}

void HideAssigned(QPainter& p, int)
{
    Eye(p, QPointF(16, 16), 13);
    p.setPen(Stroke(kRed, 3));
    p.drawLine(QPointF(5, 27), QPointF(27, 5));
}

void EditTraces(QPainter& p, int)
{
    // The rectangle, disc and line repeat the samples that Legend shows, in the same colours.
    p.setPen(Stroke(kGreen, 1.5));
    p.setBrush(kLeaf);
    p.drawRect(QRectF(3, 3, 9, 7));
    Disc(p, QPointF(7.5, 16), 3, kRed, kRed.darker(150));
    p.setPen(Stroke(kBlue, 2.5));
    p.drawLine(QPointF(3, 26), QPointF(12, 22));
    Pencil(p, QPointF(15, 29), 19);
}

void EditScales(QPainter& p, int)
{
    Ruler(p, QRectF(2, 3, 28, 9));
    Pencil(p, QPointF(11, 30), 19);
}

void EditExtensions(QPainter& p, int)
{
    p.setPen(Stroke(kInk, 2));
    p.setBrush(QColor(150, 160, 175));
    p.drawRoundedRect(QRectF(6, 2, 20, 28), 2, 2);
    p.setBrush(QColor(200, 230, 200));
    p.drawRect(QRectF(9, 5, 14, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    for (int row = 0; row < 3; ++row) {
        // Keys start 5 apart and are 3.5 wide, leaving gaps of 1.5. The last column ends at 22.5
        // and the last row at 27.5, both inside the body.
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(9 + col * 5, 14 + row * 5, 3.5, 3.5));
    }
}

void EditBidCodes(QPainter& p, int)
{
    QPolygonF tag({QPointF(3, 16), QPointF(15, 4), QPointF(28, 4), QPointF(28, 17), QPointF(16, 29)});
    p.setPen(Stroke(QColor(150, 110, 30), 2));
    p.setBrush(kYellow);
    p.drawPolygon(tag);
    // The disc is filled with the paper colour to look like the tag's punched hole.
    Disc(p, QPointF(23, 9), 2, kPaper, QColor(150, 110, 30));
    p.setPen(Stroke(kInk, 1.5));
    // Both strokes rise one unit for each unit across, parallel to the tag's slanted edge from (3,
    // 16) to (15, 4), like writing on it.
    p.drawLine(QPointF(11, 16), QPointF(16, 11));
    p.drawLine(QPointF(14, 19), QPointF(19, 14));
}

void EditLayers(QPainter& p, int)
{
    Layers(p, QRectF(2, 2, 22, 20));
    Pencil(p, QPointF(14, 30), 18);
}

void PointSymbols(QPainter& p, int)
{
    Disc(p, QPointF(9, 9), 5, kRed, kRed.darker(150));
    // Pen and brush are set anew before each shape, since every symbol has its own colours.
    p.setPen(Stroke(kBlue.darker(130), 1.5));
    p.setBrush(kSky);
    p.drawPolygon(QPolygonF({QPointF(23, 3), QPointF(29, 14), QPointF(17, 14)}));
    p.setPen(Stroke(kGreen.darker(130), 1.5));
    p.setBrush(kLeaf);
    p.drawRect(QRectF(4, 19, 10, 10));
    p.setPen(Stroke(kPurple, 1.5));
    p.setBrush(kPurple.lighter(150));
    p.drawPolygon(QPolygonF({QPointF(23, 18), QPointF(29, 24), QPointF(23, 30), QPointF(17, 24)}));
}

void WorkBreakdown(QPainter& p, int)
{
    p.setPen(Stroke(kInk, 1.5));
    p.drawLine(QPointF(16, 10), QPointF(16, 16));
    // The bar ends at 7 and 25, the middles of the lower boxes (2 + 5 and 20 + 5), so the drops
    // land centred on them. Shifting a box means shifting its line.
    p.drawLine(QPointF(7, 16), QPointF(25, 16));
    p.drawLine(QPointF(7, 16), QPointF(7, 21));
    p.drawLine(QPointF(25, 16), QPointF(25, 21));
    Box(p, QRectF(10, 3, 12, 7), kInk, kSky);
    Box(p, QRectF(2, 21, 10, 8), kInk, kLeaf);
    Box(p, QRectF(20, 21, 10, 8), kInk, kLeaf);
}

void NameMappings(QPainter& p, int)
{
    for (double y : {4.0, 19.0}) {
        Box(p, QRectF(2, y, 9, 8), kInk, kPaper);
        Box(p, QRectF(21, y, 9, 8), kInk, kSky);
        // The arrow runs at half the height of the boxes and stops one unit short of each, between
        // their edges at 11 and 21.
        Arrow(p, QPointF(12, y + 4), QPointF(20, y + 4), kGreen, 2.5, 4);
    }
}

void TextSubstitution(QPainter& p, int)
{
    TextLines(p, QPointF(2, 7), 9, 3, 6, kInk);
    TextLines(p, QPointF(21, 7), 9, 3, 6, kGreen);
    Arrow(p, QPointF(12, 13), QPointF(20, 13), kBlue, 3, 4);
}

// Base of ExportStds and ImportStds, which call it first so that their arrow lies over the box.
void StdsBox(QPainter& p)
{
    p.setPen(Stroke(QColor(120, 80, 40)));
    p.setBrush(QColor(200, 150, 90));
    p.drawRect(QRectF(3, 15, 18, 14));
    p.setBrush(QColor(225, 180, 120));
    // The lid shares the front's top edge, from (3, 15) to (21, 15), and its far edge is moved 3
    // right and 4 up to give depth.
    p.drawPolygon(QPolygonF({QPointF(3, 15), QPointF(6, 11), QPointF(24, 11), QPointF(21, 15)}));
}

void ExportStds(QPainter& p, int)
{
    StdsBox(p);
    Arrow(p, QPointF(12, 19), QPointF(28, 3), kGreen, 3.5, 5);
}

void ImportStds(QPainter& p, int)
{
    StdsBox(p);
    // This arrow follows the same diagonal as the one in ExportStds but in the other direction, so
    // direction and colour are what tell the two pictures apart.
    Arrow(p, QPointF(28, 3), QPointF(13, 18), kBlue, 3.5, 5);
}

void BreakdownStructure(QPainter& p, int)
{
    const struct {
        double indent, y;
    } rows[] = {{3, 4}, {9, 11}, {15, 18}, {9, 25}};
    for (const auto& row : rows) {
        Vertex(p, QPointF(row.indent + 2, row.y + 1.5), kBlue, 2);
        // The indent cancels out, so the lines share a right end at 30: an indent of 15 starts the
        // text at 21 with a length of 9.
        TextLines(p, QPointF(row.indent + 6, row.y + 0.5), 24 - row.indent, 1, 0, kInk);
    }
}

// Items in a tree, the chosen one marked, under a drop-down mark: the item to assign to.
void SelectItem(QPainter& p, int)
{
    Folder(p, QRectF(3, 3, 12, 9), true);
    p.setPen(Stroke(kFrame, 1));
    // The trunk leaves the folder's lower edge at 12, and the branches at 17 and 23 meet the
    // middles of the two item boxes below.
    p.drawLine(QPointF(7, 12), QPointF(7, 23));
    p.drawLine(QPointF(7, 17), QPointF(11, 17));
    p.drawLine(QPointF(7, 23), QPointF(11, 23));
    Box(p, QRectF(11, 14, 8, 6), kFolderEdge, kFolder);
    Box(p, QRectF(11, 20, 8, 6), kBlue, kSky);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF({QPointF(21, 6), QPointF(29, 6), QPointF(25, 11)}));
}

// A measured outline whose arrow goes into an item's folder: the selection assigned to it.
void AssignSelToItem(QPainter& p, int)
{
    p.setPen(Dashed(kBlue));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 3, 12, 10));
    // The points repeat the corners of the dashed rectangle above, which spans 3 to 15 across and
    // 3 to 13 down.
    for (const QPointF& c : {QPointF(3, 3), QPointF(15, 3), QPointF(15, 13), QPointF(3, 13)})
        Vertex(p, c, kBlue, 2);
    Folder(p, QRectF(15, 17, 14, 11), false);
    // Drawn after the folder so that its head, ending at (19, 23), shows on top of it.
    Arrow(p, QPointF(9, 15), QPointF(19, 23), kGreen, 3, 5);
}

// Both command enumerations feed this one table. A picture function left out of it cannot be
// reached from outside, as the functions are local to the file.
const RCmdArt kArt[] = {
    {RCmd::AddCtrlPanel, AddPanel}, {RCmd::ExtraDwgWnd, ExtraDwgWnd}, {RCmd::ItemTreeWnd, Worksheet},
    {RCmd::ProjListWnd, ProjListWnd}, {RCmd::DwgListWnd, DwgListWnd}, {RCmd::IssueListWnd, IssueList},
    {RCmd::Legend, Legend}, {RCmd::StartBridge, Bridge}, {RCmd::HideAssigned, HideAssigned},
    {RCmd::EditStdTraces, EditTraces}, {RCmd::EditStdScales, EditScales}, {RCmd::EditStdExts, EditExtensions},
    {RCmd::EditStdBidCodes, EditBidCodes}, {RCmd::EditStdLayers, EditLayers}, {RCmd::EditPtSyms, PointSymbols},
    {RCmd::EditBrkdnCats, WorkBreakdown}, {RCmd::EditNameMappings, NameMappings},
    {RCmd::EditTextSubst, TextSubstitution}, {RCmd::ExportStds, ExportStds}, {RCmd::ImportStdsFrom, ImportStds},
    {RCmd::EditItemBrkdn, BreakdownStructure}, {RCmd::SelectItem, SelectItem},
    {RDoxEdCmd::AssignSel, AssignSelToItem},
};

}  // namespace

// Returns a view of the static table, not a copy; the unnamed namespace keeps this kArt separate
// from those of the other picture files.
std::span<const RCmdArt> WindowArt() { return kArt; }

}  // namespace cmdart

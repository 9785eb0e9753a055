// Pictures of the project and drawing commands, of saving, printing and help.
#include "guikit/tools/cmdart/CmdArt.h"

#include "foundation/AppCmds.h"

#include <QPainterPath>

namespace cmdart {
namespace {

// Paints the pictures for project and drawing commands, together with saving, printing,
// preferences and help. Pairs that differ in one detail share a routine: Tree serves both tree
// pictures and Rotated both rotation pictures, while SaveTiff reuses the whole Save picture at a
// smaller scale. Coordinates are fixed and run from about 0 to 32. kArt links commands to the
// functions, and ProjectArt exposes the table to callers, who choose an entry and supply the
// painter.
void NewProject(QPainter& p, int)
{
    Folder(p, QRectF(3, 6, 23, 19), false);
    PlusBadge(p, QPointF(24, 23));
}

void ProjectList(QPainter& p, int) { Folder(p, QRectF(3, 6, 24, 21), true); }

// A folder or a sheet in a tree or a list.
void Node(QPainter& p, const QRectF& r, bool folder)
{
    // The flag picks edge and fill together, so a folder and a sheet differ in colour but not in
    // shape.
    Box(p, r, folder ? kFolderEdge : kFrame, folder ? kFolder : kPaper);
}

// The root is a folder in both trees; the flag decides only what the two children look like.
void Tree(QPainter& p, bool folders)
{
    p.setPen(Stroke(kInk, 1.5));
    // The trunk starts at the root's lower edge, y = 10. The branches at 16 and 25 hit the middles
    // of the child boxes, 12.5 + 3.5 and 21.5 + 3.5, so lines and boxes have to move together.
    p.drawLine(QPointF(7, 10), QPointF(7, 25));
    p.drawLine(QPointF(7, 16), QPointF(14, 16));
    p.drawLine(QPointF(7, 25), QPointF(14, 25));
    Node(p, QRectF(3, 3, 10, 7), true);
    Node(p, QRectF(14, 12.5, 12, 7), folders);
    Node(p, QRectF(14, 21.5, 12, 7), folders);
}

void ProjectTree(QPainter& p, int) { Tree(p, true); }

void ProjectProps(QPainter& p, int)
{
    Folder(p, QRectF(2, 4, 22, 18), false);
    Pencil(p, QPointF(16, 29), 17);
}

void ScanDwgs(QPainter& p, int)
{
    Sheets(p, QRectF(3, 8, 16, 21), 2);
    Lens(p, QPointF(20, 17), 6.5);
}

void List(QPainter& p, bool folders)
{
    for (int i = 0; i < 3; ++i) {
        // Rows start at 4, 13 and 22. Boxes 7 high leave gaps of 2, and the last one ends at 29.
        const double y = 4 + i * 9;
        Node(p, QRectF(3, y, 7, 7), folders);
        TextLines(p, QPointF(13, y + 2.5), 16, 1, 0, kInk);
    }
}

void DwgList(QPainter& p, int) { List(p, false); }

void DwgTree(QPainter& p, int) { Tree(p, false); }

void DwgProps(QPainter& p, int)
{
    Sheet(p, QRectF(4, 2, 18, 25));
    Pencil(p, QPointF(16, 30), 17);
}

void NewDwg(QPainter& p, int)
{
    Sheet(p, QRectF(4, 2, 19, 25));
    PlusBadge(p, QPointF(23, 23));
}

void PageList(QPainter& p, int)
{
    Sheets(p, QRectF(3, 9, 17, 20), 3);
    // A triangle pointing down, its tip at 25.5 midway between 21 and 30, serves as the drop-down
    // mark.
    QPolygonF drop({QPointF(21, 22), QPointF(30, 22), QPointF(25.5, 28)});
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(drop);
}

void Refresh(QPainter& p, int)
{
    // The two arcs share a square centred on (16, 16) and differ only by 180 in their first angle,
    // so one is the other turned half way round.
    ArcArrow(p, QRectF(5, 5, 22, 22), 100, 150, kGreen, 3.5);
    ArcArrow(p, QRectF(5, 5, 22, 22), 280, 150, kGreen, 3.5);
}

void RefreshPlanroom(QPainter& p, int)
{
    p.setPen(Stroke(kBlue.darker(120), 1.5));
    p.setBrush(kGlass);
    p.drawEllipse(QPointF(13, 13), 10, 10);
    // The brush is cleared so that the inner ellipse adds just an outline instead of a second coat
    // of kGlass.
    p.setBrush(Qt::NoBrush);
    // With the circle's centre and height but a radius of 4.5 across, this reads as a globe's
    // meridian; the line at y = 13 is its equator.
    p.drawEllipse(QPointF(13, 13), 4.5, 10);
    p.drawLine(QPointF(3, 13), QPointF(23, 13));
    ArcArrow(p, QRectF(15, 15, 14, 14), 200, -250, kGreen, 3);
}

void OpenDwgFile(QPainter& p, int)
{
    const QRectF r(3, 8, 24, 20);
    p.setPen(Stroke(kFolderEdge));
    p.setBrush(kFolder.darker(112));
    p.drawRect(QRectF(r.left(), r.top() + 3, r.width(), r.height() - 3));
    // The sheet goes between the folder's back and its front flap. It reaches down to 21 while the
    // flap begins at 17, so its lowest 4 units are hidden and it seems to stand in the folder.
    Sheet(p, QRectF(9, 2, 15, 19), false);
    QPolygonF flap({QPointF(8, 17), QPointF(30, 17), QPointF(25, 28), QPointF(3, 28)});
    p.setPen(Stroke(kFolderEdge));
    p.setBrush(kFolder);
    p.drawPolygon(flap);
}

// SaveTiff calls this as well, so a change to the disk shows up in both pictures.
void Save(QPainter& p, int)
{
    p.setPen(Stroke(kBlue.darker(150)));
    p.setBrush(kBlue);
    p.drawRect(QRectF(4, 4, 24, 24));
    p.setBrush(QColor(200, 208, 220));
    p.drawRect(QRectF(10, 4, 12, 9));
    p.setBrush(kInk);
    p.drawRect(QRectF(17, 6, 3, 5));
    p.setBrush(kPaper);
    // The label ends at 17 + 11 = 28, flush with the lower edge of the disk.
    p.drawRect(QRectF(8, 17, 16, 11));
}

void Print(QPainter& p, int)
{
    p.setPen(Stroke(kFrame));
    p.setBrush(kPaper);
    // Painting runs from back to front: the body starts at 11 and covers the foot of this sheet,
    // which ends at 13, and the printed sheet then goes over the body.
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setPen(Stroke(kInk));
    p.setBrush(QColor(150, 160, 175));
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
    p.setPen(Stroke(kFrame));
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 19, 16, 10));
    TextLines(p, QPointF(11, 22), 10, 2, 3.5, kRule.darker(110));
    Vertex(p, QPointF(25, 15), kGreen, 1.5);
}

void Help(QPainter& p, int) { HelpDisc(p, QPointF(16, 16), 13); }

void ContextHelp(QPainter& p, int)
{
    Pointer(p, QPointF(4, 3), 0.95);
    HelpDisc(p, QPointF(23, 22), 8);
}

void About(QPainter& p, int)
{
    Disc(p, QPointF(16, 16), 13, kBlue, kBlue.darker(140));
    // The two white bars form an "i": a dot from 7 to 11 and a stem from 13 to 25, both centred on
    // x = 16.
    Fill(p, Qt::white, {QRectF(14, 7, 4, 4), QRectF(14, 13, 4, 12)});
}

void Preferences(QPainter& p, int) { Gear(p, QPointF(16, 16), 13); }

void GridDwg(QPainter& p, int)
{
    Sheet(p, QRectF(4, 3, 24, 26), false);
    p.setPen(Stroke(kSky, 1.5));
    // This gives lines at 9, 14, 19 and 24; the next value, 29, fails the test. The loop below
    // stops in the same way after 11, 16, 21 and 26.
    for (double x = 9; x < 27; x += 5)
        p.drawLine(QPointF(x, 11), QPointF(x, 26));
    for (double y = 11; y < 27; y += 5)
        p.drawLine(QPointF(7, y), QPointF(25, y));
}

void ImportZip(QPainter& p, int)
{
    Sheet(p, QRectF(15, 2, 14, 18));
    p.setPen(Stroke(QColor(120, 80, 40)));
    p.setBrush(QColor(200, 150, 90));
    p.drawRect(QRectF(3, 15, 15, 14));
    p.setPen(Stroke(kInk, 1.5));
    // Each pass draws two zip teeth, one on either side of x = 10.5, the middle of the box. The
    // last pass, at y = 26, puts its second tooth at 27.5, still above the box's edge at 29.
    for (double y = 17; y < 28; y += 3) {
        p.drawLine(QPointF(9, y), QPointF(10.5, y));
        p.drawLine(QPointF(10.5, y + 1.5), QPointF(12, y + 1.5));
    }
    Arrow(p, QPointF(7, 13), QPointF(14, 6), kGreen, 3, 4.5);
}

void BatchImport(QPainter& p, int)
{
    Sheets(p, QRectF(11, 9, 15, 20), 3);
    Arrow(p, QPointF(1, 18), QPointF(13, 18), kGreen, 3.5, 5);
}

void DownloadDwgs(QPainter& p, int)
{
    Sheets(p, QRectF(3, 10, 15, 19), 3);
    Arrow(p, QPointF(26, 3), QPointF(26, 29), kGreen, 3.5, 5);
}

void CompareDwgs(QPainter& p, int)
{
    p.setPen(Stroke(kBlue, 2));
    // Both fills are mostly transparent, so where the sheets overlap, from (12, 9) to (20, 23),
    // the two colours show together.
    p.setBrush(QColor(120, 170, 230, 70));
    p.drawRect(QRectF(3, 3, 17, 20));
    p.setPen(Stroke(kRed, 2));
    p.setBrush(QColor(205, 45, 40, 60));
    p.drawRect(QRectF(12, 9, 17, 20));
}

void Rotated(QPainter& p, int sheets)
{
    Sheets(p, QRectF(10, 9, 13, 17), sheets);
    ArcArrow(p, QRectF(3, 3, 26, 26), 160, -250, kGreen, 3);
}

void RotateDwg(QPainter& p, int) { Rotated(p, 1); }

void RotateGroup(QPainter& p, int) { Rotated(p, 2); }

void Enhance(QPainter& p, int)
{
    p.setPen(Stroke(kInk, 2));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(16, 16), 12, 12);
    QPainterPath half;
    half.moveTo(16, 4);
    // arcTo takes whole degrees, unlike drawArc. Starting at the top and sweeping 180
    // anticlockwise, it passes the left side and ends at (16, 28); closing the path then cuts
    // straight back up, so the left half is inked.
    half.arcTo(QRectF(4, 4, 24, 24), 90, 180);
    half.closeSubpath();
    p.setBrush(kInk);
    p.drawPath(half);
}

void RenameDwg(QPainter& p, int)
{
    p.setPen(Stroke(kFrame));
    p.setBrush(kPaper);
    p.drawRect(QRectF(2, 9, 28, 14));
    TextLines(p, QPointF(5, 15), 13, 1, 0, kInk);
    p.setPen(Stroke(kBlue, 2));
    p.drawLine(QPointF(22, 6), QPointF(22, 26));
    p.drawLine(QPointF(19, 6), QPointF(25, 6));
    p.drawLine(QPointF(19, 26), QPointF(25, 26));
}

// The size argument is read here only to be passed on to Save, which ignores it.
void SaveTiff(QPainter& p, int px)
{
    Sheet(p, QRectF(3, 2, 15, 20));
    p.save();
    // The shift comes before the scale so that it is not shrunk too. The disk's 4 to 28 then lands
    // on 13.6 to 29.2, and the enclosing save and restore keep this transform from reaching later
    // painting.
    p.translate(11, 11);
    p.scale(0.65, 0.65);
    Save(p, px);
    p.restore();
}

void CopyView(QPainter& p, int)
{
    Sheet(p, QRectF(3, 3, 17, 20));
    Sheet(p, QRectF(12, 9, 17, 20), false);
    p.setPen(Stroke(kBlue, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(15, 16, 9, 9));
}

// A sheet with measurements handed on to someone else.
void ShareExport(QPainter& p, int)
{
    Sheet(p, QRectF(3, 3, 17, 22));
    p.setPen(Stroke(kMarkup, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 13, 8, 7));
    Arrow(p, QPointF(14, 24), QPointF(29, 24), kGreen);
}

// Rows pair a command with its picture by name, so their order carries no meaning in this file.
// Some names differ across a row: HelpUsing shows ContextHelp and FileSave shows Save.
const RCmdArt kArt[] = {
    {RCmd::NewProject, NewProject}, {RCmd::ProjList, ProjectList}, {RCmd::ProjTree, ProjectTree},
    {RCmd::ProjProps, ProjectProps}, {RCmd::ScanDwgs, ScanDwgs}, {RCmd::DwgList, DwgList}, {RCmd::DwgTree, DwgTree},
    {RCmd::DwgProps, DwgProps}, {RCmd::NewDwg, NewDwg}, {RCmd::PageList, PageList}, {RCmd::RefreshAll, Refresh},
    {RCmd::RefreshPlanroom, RefreshPlanroom}, {RCmd::OpenDwgFile, OpenDwgFile}, {RCmd::FileSave, Save},
    {RCmd::Print, Print}, {RCmd::HelpIndex, Help}, {RCmd::HelpUsing, ContextHelp}, {RCmd::About, About},
    {RCmd::UserPrefs, Preferences}, {RCmd::GenerateGridDwg, GridDwg}, {RCmd::ImportZip, ImportZip},
    {RCmd::BatchImport, BatchImport}, {RCmd::DnldMultDwgs, DownloadDwgs}, {RCmd::CompareToNewDwg, CompareDwgs},
    {RCmd::RotateDwg, RotateDwg}, {RCmd::RotateGroup, RotateGroup}, {RCmd::ImgEnh, Enhance},
    {RCmd::RenameDwg, RenameDwg}, {RCmd::SaveAsTiff, SaveTiff}, {RCmd::CopyView, CopyView},
    {RCmd::ShareExport, ShareExport},
};

}  // namespace

// The table has static storage, so the returned span does not expire and holds no copy of the
// rows.
std::span<const RCmdArt> ProjectArt() { return kArt; }

}  // namespace cmdart

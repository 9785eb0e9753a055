// Pictures of the issue list's and the issue properties' tool bars.
#include "guikit/tools/cmdart/CmdArt.h"

namespace cmdart {
namespace {

// A sheet with a red exclamation mark: an issue.
void IssueSheet(QPainter& p, const QRectF& r)
{
    Sheet(p, r, false);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    const double cx = r.center().x();
    p.drawRect(QRectF(cx - 1.5, r.top() + r.height() * 0.22, 3, r.height() * 0.42));
    p.drawRect(QRectF(cx - 1.5, r.top() + r.height() * 0.72, 3, 3));
}

void AddIssue(QPainter& p, int)
{
    IssueSheet(p, QRectF(4, 3, 18, 24));
    PlusBadge(p, QPointF(23, 23));
}

void IssueProps(QPainter& p, int)
{
    IssueSheet(p, QRectF(4, 3, 18, 24));
    Pencil(p, QPointF(17, 28), 14);
}

void DeleteIssue(QPainter& p, int)
{
    IssueSheet(p, QRectF(4, 3, 18, 24));
    p.setPen(Stroke(kRed, 3.5));
    p.drawLine(QPointF(17, 17), QPointF(28, 28));
    p.drawLine(QPointF(28, 17), QPointF(17, 28));
}

// A green arrow going up out of the sheet: sent or marked as posted.
void PostArrow(QPainter& p)
{
    Arrow(p, QPointF(24, 29), QPointF(24, 14), kGreen, 3.5, 7);
}

void PostIssue(QPainter& p, int)
{
    IssueSheet(p, QRectF(3, 3, 17, 24));
    PostArrow(p);
}

void AuditMode(QPainter& p, int)
{
    IssueSheet(p, QRectF(3, 3, 16, 22));
    Lens(p, QPointF(20, 19), 6);
}

// A green tick over the sheet's lower right: kept.
void Tick(QPainter& p)
{
    p.setPen(Stroke(kGreen, 4));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(15, 21), QPointF(20, 27), QPointF(29, 14)}));
}

void SaveAndPost(QPainter& p, int)
{
    IssueSheet(p, QRectF(3, 3, 15, 22));
    Tick(p);
    Arrow(p, QPointF(9, 30), QPointF(9, 22), kBlue, 2.5, 5);
}

void SaveIssue(QPainter& p, int)
{
    IssueSheet(p, QRectF(3, 3, 17, 24));
    Tick(p);
}

void CancelChanges(QPainter& p, int)
{
    p.setPen(Stroke(kRed, 4.5));
    p.drawLine(QPointF(7, 7), QPointF(25, 25));
    p.drawLine(QPointF(25, 7), QPointF(7, 25));
}

void AssignDrawing(QPainter& p, int)
{
    Sheet(p, QRectF(3, 3, 17, 23), true);
    // A paper clip over the right edge.
    p.setPen(Stroke(kInk, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(19, 8, 7, 19), 3.5, 3.5);
    p.drawLine(QPointF(22.5, 12), QPointF(22.5, 23));
}

void AddActivity(QPainter& p, int)
{
    TextLines(p, QPointF(3, 6), 22, 2, 5, kInk);
    p.fillRect(QRectF(3, 16.5, 26, 1), kRule);
    TextLines(p, QPointF(3, 21), 12, 1, 0, kInk);
    PlusBadge(p, QPointF(23, 23));
}

const RCmdArt kArt[] = {
    {33183, AddIssue},    {33184, IssueProps},    {33185, DeleteIssue},   {33186, PostIssue},
    {33187, AuditMode},   {33190, SaveAndPost},   {33191, SaveIssue},     {33192, CancelChanges},
    {33193, AuditMode},   {33194, AssignDrawing}, {33195, AddActivity},
};

}  // namespace

std::span<const RCmdArt> IssueArt() { return kArt; }

}  // namespace cmdart

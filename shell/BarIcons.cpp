// The bar commands' pictures, drawn at the large bar size and scaled down by the icon.
#include "shell/BarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Paints the tool bar commands' pictures in code, on a transparent square of 24 by 24 pixels with
// y growing downwards. BarCmdIcon prepares the painter, and Draw sets the default pen, tries
// DrawTko and then its own cases; an id that neither knows comes back as false and ends as a null
// icon. The helpers share the painter's state: those that fill a shape set the brush back to none,
// so later outlines stay hollow, but a pen changed on the way stays changed until the next setPen.
constexpr int kSize = 24;
const QColor kInk(30, 60, 150);
const QColor kTrace(0, 140, 60);

// The head is a filled triangle whose two wings run from the tip back towards the other point,
// turned 28 degrees to either side. Only the direction of that point counts, not its distance, and
// it must differ from the tip. For tip (19, 3) and point (19, 12) the wings end near (22.3, 9.2)
// and (15.7, 9.2).
void Arrowhead(QPainter& p, QPointF tip, QPointF from)
{
    const QLineF back(tip, from);
    QLineF wing1 = back;
    wing1.setLength(7);
    // Copied after the length is set, so both wings are 7 long; setAngle turns a line without
    // changing its length.
    QLineF wing2 = wing1;
    wing1.setAngle(back.angle() + 28);
    wing2.setAngle(back.angle() - 28);
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF{tip, wing1.p2(), wing2.p2()});
    p.setBrush(Qt::NoBrush);
}

void DrawText(QPainter& p, const QString& text, int pixels, QRect box)
{
    QFont font(QStringLiteral("Liberation Sans"));
    // A size in pixels keeps the letter in proportion to the fixed square whatever the screen's
    // resolution. The text takes its colour from the current pen.
    font.setPixelSize(pixels);
    font.setBold(true);
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, text);
}

// The current pen still draws the outline, so a pen 2 wide makes a dot of radius 3 reach out to 4.
void Dot(QPainter& p, QPointF at, double radius, const QColor& colour)
{
    p.setBrush(colour);
    p.drawEllipse(at, radius, radius);
    p.setBrush(Qt::NoBrush);
}

// The mouse pointer of the select tools.
void Pointer(QPainter& p, QPointF tip)
{
    // The outline is relative to the tip and spans 11 by 17 pixels, so a tip lower than y 7 would
    // push the tail out of the square.
    const QPolygonF arrow{tip,
                          tip + QPointF(0, 15),
                          tip + QPointF(4, 11),
                          tip + QPointF(7, 17),
                          tip + QPointF(9, 16),
                          tip + QPointF(6, 10),
                          tip + QPointF(11, 10)};
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
    p.setBrush(Qt::NoBrush);
}

void Magnifier(QPainter& p, const QString& sign)
{
    // The ring uses the caller's pen. Its rim crosses the diagonal near (14.1, 14.1), and the
    // round cap of the handle, which starts at (15, 15), closes the gap.
    p.drawEllipse(QRectF(3, 3, 13, 13));
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 15), QPointF(21, 21));
    p.setPen(QPen(kInk, 2));
    DrawText(p, sign, 12, QRect(3, 2, 13, 13));
}

// The takeoff commands; false for another command.
bool DrawTko(QPainter& p, UINT command)
{
    const QPolygonF room{QPointF(3, 5), QPointF(20, 3), QPointF(21, 19), QPointF(5, 21)};
    switch (command) {
    case 32811: Pointer(p, QPointF(6, 3)); return true;
    case 32830:
        p.setPen(QPen(kInk, 1, Qt::DashLine));
        p.drawRect(QRectF(2, 2, 20, 14));
        // Painted after the frame, so the white arrow covers the dashes beneath it.
        Pointer(p, QPointF(10, 7));
        return true;
    case 32874:
        p.setPen(QPen(kTrace, 2));
        p.setBrush(QColor(120, 200, 140));
        p.drawPolygon(room);
        p.setBrush(Qt::NoBrush);
        return true;
    case 32875:
        // Without a pen the dots have no outline and keep their radius of 3 exactly.
        p.setPen(Qt::NoPen);
        for (QPointF at : {QPointF(6, 6), QPointF(17, 7), QPointF(8, 17), QPointF(18, 18)})
            Dot(p, at, 3, QColor(220, 40, 40));
        return true;
    case 32876:
        p.setPen(QPen(QColor(30, 60, 220), 2));
        p.drawPolyline(QPolygonF{QPointF(2, 18), QPointF(9, 6), QPointF(15, 16), QPointF(22, 5)});
        return true;
    case 32877:
        p.setPen(QPen(QColor(150, 40, 220), 3));
        p.drawPolygon(room);
        return true;
    case 32827:
        p.drawLine(QPointF(3, 8), QPointF(12, 3));
        p.drawLine(QPointF(10, 20), QPointF(21, 13));
        for (QPointF at : {QPointF(3, 8), QPointF(12, 3), QPointF(10, 20), QPointF(21, 13)})
            Dot(p, at, 2, kInk);
        return true;
    case 32828:
        p.drawRect(QRectF(3, 4, 8, 7));
        p.drawRect(QRectF(12, 13, 9, 7));
        return true;
    case 32807:
        p.drawLine(QPointF(3, 20), QPointF(10, 12));
        p.setPen(QPen(kInk, 1, Qt::DotLine));
        p.drawLine(QPointF(10, 12), QPointF(20, 5));
        // Back to a solid pen, or the outline of the dot would be dotted too.
        p.setPen(QPen(kInk, 2));
        Dot(p, QPointF(20, 5), 3, QColor(220, 40, 40));
        return true;
    case 32896:
        p.drawLine(QPointF(3, 20), QPointF(21, 20));
        p.drawLine(QPointF(3, 20), QPointF(17, 5));
        p.setPen(QPen(kInk, 1));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from the right. The box is
        // centred on the corner (3, 20), and the slanted line rises 15 over 14, about 47 degrees,
        // so the arc ends on it. A new end point for that line needs a new angle here.
        p.drawArc(QRectF(-5, 12, 16, 16), 0, 47 * 16);
        return true;
    case 32801: {
        QPainterPath back(QPointF(8, 8));
        back.cubicTo(QPointF(18, 4), QPointF(24, 16), QPointF(14, 20));
        p.drawPath(back);
        Arrowhead(p, QPointF(4, 9), QPointF(14, 6));
        return true;
    }
    case 32802:
        p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(19, 19));
        p.drawLine(QPointF(19, 5), QPointF(5, 19));
        return true;
    case 32805:
        p.drawPolyline(QPolygonF{QPointF(2, 20), QPointF(8, 10), QPointF(13, 16)});
        p.drawLine(QPointF(18, 3), QPointF(18, 13));
        p.drawLine(QPointF(13, 8), QPointF(23, 8));
        return true;
    case 32795:
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(250, 230, 150));
        // With a pen 1 wide, edges on half coordinates fill whole pixels and stay sharp under
        // antialiasing.
        p.drawRect(QRectF(1.5, 8.5, 21, 8));
        p.setBrush(Qt::NoBrush);
        // The step of 3 makes x alternate between even and odd: the marks at 4, 10 and 16 are
        // long, those at 7, 13 and 19 short.
        for (int x = 4; x < 22; x += 3)
            p.drawLine(QPointF(x, 9), QPointF(x, x % 2 ? 12 : 14));
        return true;
    case 32771:
        p.drawRect(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(7, 7), QPointF(17, 17));
        Arrowhead(p, QPointF(6, 6), QPointF(17, 17));
        Arrowhead(p, QPointF(18, 18), QPointF(7, 7));
        return true;
    case 32772: Magnifier(p, QStringLiteral("+")); return true;
    case 32773: Magnifier(p, QStringLiteral("-")); return true;
    case 32774:
        p.setPen(QPen(kInk, 1, Qt::DashLine));
        p.drawRect(QRectF(1.5, 1.5, 13, 10));
        // Magnifier draws its ring with the pen it finds, so the dashed one has to be replaced
        // first.
        p.setPen(QPen(kInk, 2));
        Magnifier(p, QString());
        return true;
    default: return false;
    }
}

// False for a command without a picture.
bool Draw(QPainter& p, UINT command)
{
    // The default for every case that sets no pen of its own, in DrawTko as well as below.
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (DrawTko(p, command))
        return true;
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (command) {
    case 32812: DrawText(p, QStringLiteral("T"), 20, QRect(0, 0, kSize, kSize)); return true;
    case 32813: p.drawLine(QPointF(3, 20), QPointF(21, 4)); return true;
    case 32814: p.drawRect(QRectF(3, 6, 18, 12)); return true;
    case 32815: p.drawEllipse(QRectF(2, 5, 20, 14)); return true;
    case 32838: {
        QPainterPath cloud;
        cloud.moveTo(4, 16);
        // A negative sweep runs clockwise: this arc goes from the bottom of its box round the left
        // to the top. The arcs follow one another clockwise, arcTo joins each to the last with a
        // straight line, and closeSubpath draws the base.
        cloud.arcTo(QRectF(1, 8, 8, 8), 270, -180);
        cloud.arcTo(QRectF(5, 3, 9, 9), 180, -180);
        cloud.arcTo(QRectF(13, 5, 8, 8), 150, -200);
        cloud.arcTo(QRectF(14, 11, 8, 8), 90, -180);
        cloud.closeSubpath();
        p.drawPath(cloud);
        return true;
    }
    case 32872:
        p.drawPolygon(QPolygonF{QPointF(12, 3), QPointF(21, 10), QPointF(17, 21), QPointF(6, 21), QPointF(3, 10)});
        return true;
    case 32835: {
        QPainterPath stroke(QPointF(3, 16));
        stroke.cubicTo(QPointF(7, 2), QPointF(11, 22), QPointF(15, 9));
        stroke.cubicTo(QPointF(17, 4), QPointF(20, 8), QPointF(21, 12));
        p.drawPath(stroke);
        return true;
    }
    case 32853:
        // The yellow band is partly transparent and covers y 8.5 to 15.5; the thin line is drawn
        // after it so that it stays on top.
        p.setPen(QPen(QColor(255, 220, 0, 200), 7, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        return true;
    case 32861:
        p.drawLine(QPointF(3, 6), QPointF(3, 18));
        p.drawLine(QPointF(21, 6), QPointF(21, 18));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        Arrowhead(p, QPointF(4, 12), QPointF(20, 12));
        Arrowhead(p, QPointF(20, 12), QPointF(4, 12));
        return true;
    case 32816:
        p.drawRoundedRect(QRectF(2, 8, 12, 8), 4, 4);
        p.drawRoundedRect(QRectF(10, 8, 12, 8), 4, 4);
        return true;
    case 32819:
        DrawText(p, QStringLiteral("Aa"), 14, QRect(0, 0, kSize, kSize));
        return true;
    case 32820:
        DrawText(p, QStringLiteral("A"), 15, QRect(0, 2, 15, kSize - 2));
        p.drawLine(QPointF(19, 5), QPointF(19, 19));
        Arrowhead(p, QPointF(19, 3), QPointF(19, 12));
        Arrowhead(p, QPointF(19, 21), QPointF(19, 12));
        return true;
    case 32851:
        // The line stops short of the arrow's tip at (21, 4), so its thick round end does not
        // blunt the point.
        p.drawLine(QPointF(3, 20), QPointF(19, 6));
        Arrowhead(p, QPointF(21, 4), QPointF(3, 20));
        return true;
    default: return false;
    }
}

}  // namespace

// Paints a new picture at each call. A QPixmap needs the GUI application object, so this must not
// run before that exists.
QIcon BarCmdIcon(UINT command)
{
    QPixmap pixmap(kSize, kSize);
    // A new pixmap has undefined content, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const bool drawn = Draw(p, command);
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    return drawn ? QIcon(pixmap) : QIcon();
}

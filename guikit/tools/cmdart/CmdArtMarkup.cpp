// Pictures of the annotation kinds and properties and of the pattern search.
#include "guikit/tools/cmdart/CmdArt.h"

#include "foundation/AppCmds.h"
#include "foundation/DoxEdCmds.h"

#include <QPainterPath>

#include <cmath>

namespace cmdart {
namespace {

QPen MarkupPen(double width = 3)
{
    QPen pen = Stroke(kMarkup, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A capital A as strokes, its feet on the base line.
void LetterA(QPainter& p, const QRectF& r, const QColor& ink, double width)
{
    p.setPen(Stroke(ink, width));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({r.bottomLeft(), QPointF(r.center().x(), r.top()), r.bottomRight()}));
    const double y = r.top() + r.height() * 0.62;
    p.drawLine(QPointF(r.left() + r.width() * 0.2, y), QPointF(r.right() - r.width() * 0.2, y));
}

void Text(QPainter& p, int) { Fill(p, kMarkup, {QRectF(5, 4, 22, 5), QRectF(13.5, 4, 5, 24), QRectF(10, 25, 12, 3)}); }

void Line(QPainter& p, int)
{
    p.setPen(MarkupPen(3.5));
    p.drawLine(QPointF(5, 27), QPointF(27, 5));
}

void Rectangle(QPainter& p, int)
{
    p.setPen(Stroke(kMarkup, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(4.5, 7.5, 23, 17));
}

void Oval(QPainter& p, int)
{
    p.setPen(Stroke(kMarkup, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3.5, 7.5, 25, 17));
}

void Polygon(QPainter& p, int)
{
    p.setPen(MarkupPen());
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF({QPointF(16, 4), QPointF(28, 13), QPointF(24, 27), QPointF(8, 27), QPointF(4, 13)}));
}

void Freehand(QPainter& p, int)
{
    QPainterPath curve;
    curve.moveTo(3, 22);
    curve.cubicTo(7, 3, 12, 30, 17, 14);
    curve.cubicTo(20, 5, 26, 26, 29, 8);
    p.setPen(MarkupPen());
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
}

void Cloud(QPainter& p, int)
{
    // Scallops round an ellipse, then the inside painted over so only the outer arcs show.
    const QPointF c(16, 16);
    p.setPen(Stroke(kMarkup, 2.5));
    p.setBrush(kPaper);
    const int bumps = 9;
    for (int i = 0; i < bumps; ++i) {
        const double a = 2 * M_PI * i / bumps;
        p.drawEllipse(QPointF(c.x() + 10 * std::cos(a), c.y() + 6.5 * std::sin(a)), 5, 5);
    }
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, 10.5, 7);
}

void Highlight(QPainter& p, int)
{
    TextLines(p, QPointF(3, 7), 26, 4, 6, kInk);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 225, 0, 150));
    p.drawRect(QRectF(2, 10, 28, 9));
}

void Hyperlink(QPainter& p, int)
{
    p.save();
    p.translate(16, 16);
    p.rotate(-45);
    p.setPen(Stroke(kBlue, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(-14, -4.5, 16, 9), 4.5, 4.5);
    p.drawRoundedRect(QRectF(-2, -4.5, 16, 9), 4.5, 4.5);
    p.restore();
}

void Dimension(QPainter& p, int)
{
    p.setPen(Stroke(kMarkup, 2));
    p.drawLine(QPointF(3, 8), QPointF(3, 26));
    p.drawLine(QPointF(29, 8), QPointF(29, 26));
    Arrow(p, QPointF(16, 17), QPointF(4, 17), kMarkup, 2, 4);
    Arrow(p, QPointF(16, 17), QPointF(28, 17), kMarkup, 2, 4);
}

void ColourBar(QPainter& p, const QColor& c)
{
    p.setPen(Stroke(kInk, 1));
    p.setBrush(c);
    p.drawRect(QRectF(3, 24, 26, 6));
}

void TextColour(QPainter& p, int)
{
    LetterA(p, QRectF(7, 3, 18, 18), kInk, 3);
    ColourBar(p, QColor(0, 0, 0));
}

void BackColour(QPainter& p, int)
{
    QPolygonF bucket({QPointF(8, 5), QPointF(22, 5), QPointF(20, 20), QPointF(10, 20)});
    p.setPen(Stroke(kInk, 2));
    p.setBrush(QColor(200, 208, 220));
    p.drawPolygon(bucket);
    p.setPen(Qt::NoPen);
    p.setBrush(kSky);
    p.drawEllipse(QPointF(25, 17), 2.5, 3.5);
    ColourBar(p, QColor(255, 255, 255));
}

void FontSizing(QPainter& p, int)
{
    LetterA(p, QRectF(2, 5, 16, 23), kInk, 3);
    LetterA(p, QRectF(18, 17, 9, 11), kInk, 2);
    Arrow(p, QPointF(24, 14), QPointF(24, 2), kBlue, 2.5, 4);
}

// Two letters of different faces: the font of the text.
void Font(QPainter& p, int)
{
    LetterA(p, QRectF(2, 6, 17, 22), kInk, 3);
    LetterA(p, QRectF(17, 12, 12, 16), kBlue, 2);
}

void ArrowHeads(QPainter& p, int) { Arrow(p, QPointF(5, 27), QPointF(27, 5), kMarkup, 3, 7); }

void Thickness(QPainter& p, int) { Fill(p, kInk, {QRectF(3, 5, 26, 1.5), QRectF(3, 12, 26, 3), QRectF(3, 20, 26, 6)}); }

void Layer(QPainter& p, int) { Layers(p, QRectF(3, 4, 26, 24)); }

void Transparency(QPainter& p, int)
{
    p.setPen(Qt::NoPen);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            p.setBrush((x + y) % 2 ? QColor(160, 168, 180) : kPaper);
            p.drawRect(QRectF(3 + x * 5, 3 + y * 5, 5, 5));
        }
    }
    p.setPen(Stroke(kBlue.darker(130), 2));
    p.setBrush(QColor(40, 90, 170, 130));
    p.drawRect(QRectF(11, 11, 18, 18));
}

void SearchStart(QPainter& p, int)
{
    Lens(p, QPointF(13, 13), 10);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF({QPointF(10, 7.5), QPointF(10, 18.5), QPointF(18.5, 13)}));
}

void SearchRect(QPainter& p, int)
{
    p.setPen(Dashed(kBlue));
    p.setBrush(QColor(120, 170, 230, 60));
    p.drawRect(QRectF(3, 3, 21, 17));
    PlusBadge(p, QPointF(23, 23));
}

void SearchPolygon(QPainter& p, int)
{
    p.setPen(Dashed(kBlue));
    p.setBrush(QColor(120, 170, 230, 60));
    p.drawPolygon(QPolygonF({QPointF(3, 9), QPointF(14, 3), QPointF(25, 8), QPointF(18, 22), QPointF(5, 20)}));
    PlusBadge(p, QPointF(23, 23));
}

void SearchAreas(QPainter& p, int)
{
    p.setPen(Dashed(kBlue));
    p.setBrush(QColor(120, 170, 230, 60));
    p.drawRect(QRectF(3, 5, 26, 22));
    Eye(p, QPointF(16, 16), 10);
}

const RCmdArt kArt[] = {
    {RDoxEdCmd::AddAnoText, Text}, {RDoxEdCmd::AddAnoLine, Line}, {RDoxEdCmd::AddAnoRect, Rectangle},
    {RDoxEdCmd::AddAnoOval, Oval}, {RDoxEdCmd::AddAnoPoly, Polygon}, {RDoxEdCmd::AddAnoScrb, Freehand},
    {RDoxEdCmd::AddAnoCloud, Cloud}, {RDoxEdCmd::AddAnoHiLt, Highlight}, {RDoxEdCmd::AddAnoHLnk, Hyperlink},
    {RDoxEdCmd::AddAnoDim, Dimension}, {RDoxEdCmd::AnoTextColor, TextColour}, {RDoxEdCmd::AnoBkColor, BackColour},
    {RDoxEdCmd::AnoFont, Font}, {RDoxEdCmd::AnoFontSz, FontSizing}, {RDoxEdCmd::AnoArrows, ArrowHeads},
    {RDoxEdCmd::AnoLineThk, Thickness}, {RDoxEdCmd::AnoLayer, Layer}, {RDoxEdCmd::AnoTrans, Transparency},
    {RCmd::PSrchStart, SearchStart}, {RDoxEdCmd::AddAnoPSrchRect, SearchRect},
    {RDoxEdCmd::AddAnoPSrchPoly, SearchPolygon}, {RCmd::PSrchShow, SearchAreas},
};

}  // namespace

std::span<const RCmdArt> MarkupArt() { return kArt; }

}  // namespace cmdart

// The value-list form of arrow heads.
#include "foundation/Arrow.h"

#include "foundation/ValueList.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>

// Writes and reads arrow heads as list items and paints one head at a time. Both list methods keep
// the same order, two flags and then style and size if a flag is set, so a change to one needs the
// same change in the other. Draw takes its wing points from GetHeadPoints and doesn't look at the
// flags, so the caller decides which end gets a head.
void CRArrow::AppendToList(QString& list) const
{
    AppendListFlag(list, AtStart != 0);
    AppendListFlag(list, AtEnd != 0);
    if (HasHead()) {
        AppendListInt(list, ArrowStyle);
        AppendListInt(list, Size);
    }
}

void CRArrow::ReadFromList(QStringView list, qsizetype& pos)
{
    AtStart = ReadListFlag(list, pos) ? 1 : 0;
    AtEnd = ReadListFlag(list, pos) ? 1 : 0;
    if (HasHead()) {
        ArrowStyle = ReadListInt(list, pos);
        Size = ReadListInt(list, pos);
    }
}

void CRArrow::GetHeadPoints(int scale, int otherX, int otherY, int tipX, int tipY, POINT& wing1, POINT& wing2) const
{
    constexpr double kWing = 3.14159 / 6;
    const double a = std::atan2(double(otherY - tipY), double(otherX - tipX));
    const int h = scale * Size / 2;
    // With h = 4 an offset of 3.46 becomes 3 but -3.46 becomes -2, since int() cuts toward zero.
    wing1 = {tipX + int(std::cos(a + kWing) * h + 0.5), tipY + int(std::sin(a + kWing) * h + 0.5)};
    wing2 = {tipX + int(std::cos(a - kWing) * h + 0.5), tipY + int(std::sin(a - kWing) * h + 0.5)};
}

void CRArrow::Draw(QPainter& p, int scale, int otherX, int otherY, int tipX, int tipY, int penWidth, COLORREF line,
                   COLORREF fill) const
{
    POINT w1{};
    POINT w2{};
    GetHeadPoints(scale, otherX, otherY, tipX, tipY, w1, w2);
    const QColor lineColor(GetRValue(line), GetGValue(line), GetBValue(line));
    p.save();
    p.setPen(QPen(lineColor, penWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    const QPolygon wings{QPoint(w1.x, w1.y), QPoint(tipX, tipY), QPoint(w2.x, w2.y)};
    switch (ArrowStyle) {
    case Open:
        p.drawPolyline(wings);
        break;
    case Closed:
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(wings);
        break;
    // Hollow lands here, and so does a number outside the enum, which ReadFromList lets through.
    default:
        p.setBrush(ArrowStyle == Solid ? lineColor : QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
        p.drawPolygon(wings, Qt::OddEvenFill);
        break;
    }
    p.restore();
}

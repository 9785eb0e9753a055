// The pictures of the sprite sheet and of the hatch texture, painted once at start-up. Every
// picture lies where the manager's cell table says; pixels without a picture keep the colour
// key. Painting is not antialiased, so the key and the recolourable colours stay exact.
#include "drawing/imaging/GdipMgr.h"

#include <QPainter>
#include <QPolygon>

namespace {

const QColor kKey = QColor::fromRgba(CRGdipMgr::kColorKey);
const QColor kYellow(255, 255, 0);

void Disc(QPainter& p, int x, int y, int size, const QColor& fill, int inset = 2)
{
    p.setPen(Qt::black);
    p.setBrush(fill);
    p.drawEllipse(x + inset, y + inset, size - 2 * inset - 1, size - 2 * inset - 1);
}

void Box(QPainter& p, int x, int y, int w, int h, const QColor& fill, int inset = 3)
{
    p.setPen(Qt::black);
    p.setBrush(fill);
    p.drawRect(x + inset, y + inset, w - 2 * inset - 1, h - 2 * inset - 1);
}

void Diamond(QPainter& p, int x, int y, int size, const QColor& fill)
{
    const int c = size / 2;
    p.setPen(Qt::black);
    p.setBrush(fill);
    p.drawPolygon(QPolygon({QPoint(x + c, y + 1), QPoint(x + size - 2, y + c), QPoint(x + c, y + size - 2),
                            QPoint(x + 1, y + c)}));
}

void Arrow(QPainter& p, int x, int y, bool right)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    const int tip = right ? x + 31 : x;
    const int back = right ? x + 20 : x + 11;
    p.drawRect(right ? x + 2 : x + 11, y + 6, 18, 4);
    p.drawPolygon(QPolygon({QPoint(tip, y + 8), QPoint(back, y + 1), QPoint(back, y + 15)}));
}

void Handle(QPainter& p, int x, int y, const QColor& fill, int shape)
{
    switch (shape) {
    case 0: Box(p, x, y, 23, 23, fill, 5); break;
    case 1: Disc(p, x, y, 23, fill, 5); break;
    case 2: Diamond(p, x, y, 23, fill); break;
    default:
        p.setPen(QPen(fill, 3));
        p.drawLine(x + 4, y + 11, x + 18, y + 11);
        p.drawLine(x + 11, y + 4, x + 11, y + 18);
        break;
    }
}

}  // namespace

QImage MakeSpriteSheet()
{
    QImage sheet(220, 130, QImage::Format_ARGB32);
    sheet.fill(kKey);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing, false);

    const QColor small[12] = {Qt::red,      Qt::green,    Qt::blue,      Qt::cyan,     Qt::magenta, Qt::yellow,
                              Qt::darkRed, Qt::darkGreen, Qt::darkBlue, Qt::darkCyan, Qt::gray,    Qt::white};
    for (int i = 0; i < 12; ++i)
        Disc(p, 16 * i, 0, 16, small[i].rgb() == kKey.rgb() ? QColor(Qt::darkMagenta) : small[i]);
    Box(p, 0, 20, 180, 20, QColor(200, 200, 200), 1);

    // 13 point marker; 14 a point that is not counted (crossed); 15 to 17 measurement states.
    Disc(p, 0, 40, 20, kYellow, 3);
    Disc(p, 20, 40, 20, kYellow, 3);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(25, 45, 34, 54);
    p.drawLine(34, 45, 25, 54);
    Box(p, 40, 40, 20, 20, QColor(0, 170, 0));
    Box(p, 60, 40, 20, 20, QColor(255, 140, 0));
    Box(p, 80, 40, 20, 20, QColor(220, 0, 0));

    // 18 to 21 extension instances, selected and not; 22 and 23 corner markers.
    Diamond(p, 100, 40, 19, QColor(255, 160, 0));
    Disc(p, 120, 40, 19, QColor(255, 160, 0));
    Diamond(p, 140, 40, 19, QColor(150, 150, 150));
    Disc(p, 160, 40, 19, QColor(150, 150, 150));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(182, 42, 4, 14);
    p.drawRect(182, 52, 14, 4);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(202, 42, 4, 14);
    p.drawRect(202, 52, 14, 4);

    // 24 hyperlink icon: black on white over the whole cell, drawn recoloured.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(0, 60, 40, 40);
    p.setPen(QPen(Qt::black, 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(6, 70, 16, 20);
    p.drawEllipse(18, 70, 16, 20);

    // 25 to 32 handles of the extension move frame in two states.
    for (int i = 0; i < 4; ++i) {
        Handle(p, 40 + 24 * i, 60, QColor(0, 90, 220), i);
        Handle(p, 40 + 24 * i, 84, QColor(140, 140, 140), i);
    }
    Arrow(p, 136, 84, true);
    Arrow(p, 136, 60, false);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(184, 30, 196, 30);
    p.drawLine(190, 24, 190, 36);

    // 36 and 37 start as the point marker and are recoloured when point editing starts; 38 the
    // point-edit handle; 39 the measurement marker.
    Disc(p, 0, 110, 20, kYellow, 3);
    Disc(p, 20, 110, 20, kYellow, 3);
    Box(p, 40, 110, 20, 20, Qt::white, 4);
    Diamond(p, 60, 110, 20, Qt::black);
    return sheet;
}

QImage MakeHatchPicture()
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int i = 0; i < 8; ++i)
        picture.setPixel(i, 7 - i, qRgb(0, 0, 0));
    return picture;
}

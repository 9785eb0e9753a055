// Ribbon pictures.
#include "platform/ui/RibbonIcon.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Draws a glyph in white on a rounded tile with a vertical gradient, once for each of three sizes,
// and collects the pictures in one icon. Each size is drawn afresh instead of scaled, with the
// font fitted to the tile.
QPixmap Tile(const QString& glyph, QRgb colour, int size)
{
    QPixmap tile(size, size);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The inset of half a pixel puts the outline, one pixel wide, on whole pixels and inside the
    // picture.
    const QRectF box(0.5, 0.5, size - 1.0, size - 1.0);
    const QColor base = QColor::fromRgb(colour);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, base.lighter(135));
    fill.setColorAt(1, base.darker(115));
    QPainterPath path;
    path.addRoundedRect(box, size / 5.0, size / 5.0);
    painter.fillPath(path, fill);
    painter.setPen(QPen(base.darker(150), 1));
    painter.drawPath(path);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // A longer glyph gets a smaller size, so that it stays inside the tile.
    font.setPixelSize(std::max(6, int(size * (glyph.size() > 1 ? 0.46 : 0.62))));
    const qreal room = size * 0.86;
    // Shrinks the font until the glyph fits 86 percent of the width, about 13.8 pixels of 16, but
    // not below 6 pixels.
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(glyph) > room)
        font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, glyph);
    return tile;
}

}  // namespace

QIcon MakeRibbonIcon(const QString& glyph, QRgb colour)
{
    QIcon icon;
    for (int size : {16, 24, 32})
        icon.addPixmap(Tile(glyph, colour, size));
    return icon;
}

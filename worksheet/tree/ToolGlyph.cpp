// The tool-bar pictures of the worksheet windows.
#include "worksheet/tree/ToolGlyph.h"

#include <QPainter>
#include <QPixmap>

// Draws the mark found for the command as bold, centred text on a transparent pixmap. The pixmap
// is cleared first because a new one has undefined contents, which would show behind the mark.
QIcon ToolGlyphIcon(const std::map<int, const char*>& glyphs, int id)
{
    const auto it = glyphs.find(id);
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    if (it != glyphs.end()) {
        QPainter painter(&pixmap);
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(30, 60, 120));
        painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromUtf8(it->second));
    }
    return QIcon(pixmap);
}

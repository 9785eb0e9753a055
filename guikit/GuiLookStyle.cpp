// The window look's own pictures for the buttons of bars and panes.
#include "guikit/GuiLookStyle.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOptionToolBar>
#include <QWidget>

namespace {

// Draws one of the look's pictures in the button's ink, at whatever size is asked.
class RLookIconEngine : public QIconEngine {
public:
    explicit RLookIconEngine(QStyle::StandardPixmap kind) : m_kind(kind) {}

    // The copy starts with an empty picture cache and belongs to the caller.
    QIconEngine* clone() const override { return new RLookIconEngine(m_kind); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QGuiApplication::palette();
        const QColor ink = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                         QPalette::ButtonText);
        // The picture on a square grid of 8 in the middle of the rectangle.
        const double side = std::min(rect.width(), rect.height());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        // QRect's centre names a pixel, and the 0.5 moves to that pixel's middle: for a width of
        // 15 at 0, 7 + 0.5 - 7.5 starts the grid at 0.
        painter->translate(rect.center().x() + 0.5 - side / 2, rect.center().y() + 0.5 - side / 2);
        painter->scale(side / 8.0, side / 8.0);
        // The painter is already scaled by side / 8, so the wanted pixel width is divided by that
        // factor. At side 16 the pen is 1.6 pixels, or 0.8 grid units; small pictures keep at
        // least one full pixel.
        QPen pen(ink, std::max(1.0, side / 10.0) * 8.0 / side);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        switch (m_kind) {
        case QStyle::SP_ToolBarHorizontalExtensionButton:
            // Two open arrowheads pointing right, with their tips at 3.5 and 6.5 on the grid.
            for (double x : {1.5, 4.5})
                painter->drawPolyline(QPolygonF({QPointF(x, 1.5), QPointF(x + 2, 4), QPointF(x, 6.5)}));
            break;
        case QStyle::SP_ToolBarVerticalExtensionButton:
            for (double y : {1.5, 4.5})
                painter->drawPolyline(QPolygonF({QPointF(1.5, y), QPointF(4, y + 2), QPointF(6.5, y)}));
            break;
        case QStyle::SP_TitleBarNormalButton:
            painter->drawRect(QRectF(2.5, 0.5, 5, 5));
            // The rear window is drawn first. Filling the front one with the button colour hides
            // the rear lines that would show through it.
            painter->setBrush(palette.color(QPalette::Button));
            painter->drawRect(QRectF(0.5, 2.5, 5, 5));
            break;
        default:
            painter->drawLine(QPointF(1, 1), QPointF(7, 7));
            painter->drawLine(QPointF(7, 1), QPointF(1, 7));
            break;
        }
        painter->restore();
    }

    // The key holds the width from bit 40, the height from bit 8 and the mode below that. The
    // state is left out because paint ignores it.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // Buttons ask again at each paint: each size and mode is drawn once.
        const quint64 key = (quint64(size.width()) << 40) | (quint64(size.height()) << 8) | quint64(mode);
        if (const auto it = m_drawn.constFind(key); it != m_drawn.constEnd())
            return *it;
        QPixmap drawn(size);
        // A new pixmap has undefined contents, so it must be cleared before a picture that leaves
        // most of it uncovered.
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        // The painter has to release the pixmap before it is copied into the cache.
        painter.end();
        m_drawn.insert(key, drawn);
        return drawn;
    }

private:
    QStyle::StandardPixmap m_kind;
    QHash<quint64, QPixmap> m_drawn;
};

}  // namespace

// The base style is created anew from its name, so the application's current style object isn't
// taken over by the proxy.
CRGuiLookStyle::CRGuiLookStyle(const QString& baseName)
    : QProxyStyle(baseName.isEmpty() ? QApplication::style()->name() : baseName)
{
}

// QIcon takes ownership of the engine. Both close buttons get the cross, which is the engine's
// default picture.
QIcon CRGuiLookStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
    case SP_ToolBarVerticalExtensionButton:
    case SP_TitleBarNormalButton:
    case SP_TitleBarCloseButton:
    case SP_DockWidgetCloseButton:
        return QIcon(new RLookIconEngine(icon));
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}

// Draws the bar itself just for horizontal tool bars in the top or bottom area of a main window
// over the Fusion style; everything else goes to the base style. For other elements bar is null,
// which makes horizontal false before the option is read.
void CRGuiLookStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    const auto* bar = element == CE_ToolBar ? qstyleoption_cast<const QStyleOptionToolBar*>(option) : nullptr;
    const bool horizontal = bar && (bar->toolBarArea == Qt::TopToolBarArea || bar->toolBarArea == Qt::BottomToolBarArea) &&
                            (option->state & State_Horizontal);
    if (!horizontal || (widget && !qobject_cast<const QMainWindow*>(widget->parentWidget())) ||
        baseStyle()->name() != QLatin1String("fusion")) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Fusion's bar: a light gradient, a light line at the top and dark ones at the bottom (a
    // double line where the bar meets the window's middle or its status bar).
    const QRect& r = option->rect;
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, option->palette.window().color().lighter(104));
    gradient.setColorAt(1, option->palette.window().color());
    painter->fillRect(r, gradient);
    const QColor light(255, 255, 255, 90);
    const QColor shadow(0, 0, 0, 60);
    // Fills a line one pixel high. QRect's bottom() is the last row inside the rectangle, so
    // bottom() - 1 is the line just above it.
    const auto row = [&](int y, const QColor& color) { painter->fillRect(QRect(r.left(), y, r.width(), 1), color); };
    const auto pos = bar->positionOfLine;
    // In the top area the last line of bars borders the window's middle, so End and OnlyOne get
    // the double line below and the others a single dark one.
    if (bar->toolBarArea == Qt::TopToolBarArea) {
        if (pos == QStyleOptionToolBar::End || pos == QStyleOptionToolBar::OnlyOne) {
            row(r.bottom(), light);
            row(r.bottom() - 1, shadow);
        } else {
            row(r.bottom(), shadow);
        }
        row(r.top(), light);
        return;
    }
    if (pos == QStyleOptionToolBar::End || pos == QStyleOptionToolBar::Middle)
        row(r.bottom(), shadow);
    // In the bottom area the first line of bars is the one next to the status bar and gets the
    // double line below. The last line borders the window's middle and gets its double line at the
    // top instead.
    if (pos == QStyleOptionToolBar::Beginning || pos == QStyleOptionToolBar::OnlyOne) {
        row(r.bottom() - 1, shadow);
        row(r.bottom(), light);
    }
    if (pos == QStyleOptionToolBar::End) {
        row(r.top(), shadow);
        row(r.top() + 1, light);
    } else {
        row(r.top(), light);
    }
}

int CRGuiLookStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                              QStyleHintReturn* returnData) const
{
    // The main window's first layout would otherwise start an animation of no length for every
    // bar and pane it places.
    if (hint == SH_Widget_Animation_Duration && widget && !widget->window()->testAttribute(Qt::WA_Mapped))
        return 0;
    // Once the window is mapped, the base style's own duration applies again.
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

// Calling this again changes nothing while the look is the application's style. QApplication takes
// ownership of the new style.
void CRGuiLookStyle::Install()
{
    if (!dynamic_cast<CRGuiLookStyle*>(QApplication::style()))
        QApplication::setStyle(new CRGuiLookStyle);
}

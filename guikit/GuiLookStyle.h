// The program's window look over the platform's style: the buttons that bars, the menu bar and
// panes make for themselves (the extension arrows, a pane's float and close buttons) show
// pictures the look draws at any size, where the platform's style decodes picture files. A
// window that is not on the screen yet lays out its bars and panes without animations. Over
// Fusion, the edges of a horizontal main-window bar are filled as one-pixel rectangles: the
// same pixels as Fusion's lines, which Qt's raster engine spreads over its thread pool.
#pragma once

#include <QProxyStyle>

class CRGuiLookStyle : public QProxyStyle {
public:
    // Over the style of that name (the application's current one when empty).
    explicit CRGuiLookStyle(const QString& baseName = {});

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // The look over the application's current style, unless the application has it already.
    static void Install();
};

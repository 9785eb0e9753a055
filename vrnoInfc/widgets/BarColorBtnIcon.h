// A colour button on a bar whose icon shows the button's colour, drawn from a template by the
// toolkit's colour icon builder. The icon is the button's own: no command's icon changes.
#pragma once

#include "guikit/ColorIcon.h"
#include "platform/wintypes.h"

#include <QToolButton>

class CRXBarColorBtnIcon : public QToolButton {
public:
    explicit CRXBarColorBtnIcon(QWidget* parent = nullptr);

    // Template pixels of the mask colour are clear, those of the placeholder show the colour.
    bool Init(const QImage& tmpl, COLORREF mask, COLORREF placeholder);
    // The button's present colour; the icon follows it.
    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return m_color; }
    // Redraws the icon when the button's colour differs from that of the last icon.
    void UpdateIcon();
    // The colour of the icon shown.
    COLORREF GetIconColor() const { return m_icon.GetColor(); }

private:
    CRColorIcon m_icon;
    COLORREF m_color = 0;
};

/*
 * Keeps a button's icon in step with its colour: Init builds the icon from a template, and
 * SetColor stores the colour and has UpdateIcon replace the icon only when the builder reports a
 * change.
 */
#include "vrnoInfc/widgets/BarColorBtnIcon.h"

#include <QIcon>
#include <QPixmap>

CRXBarColorBtnIcon::CRXBarColorBtnIcon(QWidget* parent) : QToolButton(parent) {}

bool CRXBarColorBtnIcon::Init(const QImage& tmpl, COLORREF mask, COLORREF placeholder)
{
    if (!m_icon.Init(0, tmpl, mask, placeholder))
        return false;
    setIconSize(tmpl.size());
    setIcon(QIcon(QPixmap::fromImage(m_icon.GetImage())));
    UpdateIcon();
    return true;
}

void CRXBarColorBtnIcon::SetColor(COLORREF colour)
{
    m_color = colour;
    UpdateIcon();
}

void CRXBarColorBtnIcon::UpdateIcon()
{
    if (m_icon.Recolor(m_color))
        setIcon(QIcon(QPixmap::fromImage(m_icon.GetImage())));
}

// The font editor's preview.
#include "drawing/dialogs/WndFontPrvw.h"

#include "foundation/Font.h"

#include <QFontMetrics>
#include <QPainter>

// Paints a sample text centred in a sunken frame, from public members the owner sets; the owner
// calls update() after a change and keeps the font alive while the widget can paint. Each paint
// renews that font, measures the text and turns the painter about the point TextStart gives.
CWndFontPrvw::CWndFontPrvw(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("1049"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setMinimumSize(200, 120);
}

QPoint CWndFontPrvw::TextStart(int rotation, QPoint centre, QSize text)
{
    const int cx = centre.x();
    const int cy = centre.y();
    const int w = text.width();
    const int h = text.height();
    // Halves rounded down, also for negative values.
    const auto half = [](int n) { return n >= 0 ? n / 2 : -((-n + 1) / 2); };
    switch (rotation) {
    // For a text 80 by 20 centred on (100, 60) this gives (110, 20), from which the turned cell
    // runs 80 down and 20 to the left.
    case 90: return {cx + half(h), cy - half(w)};
    case 180: return {cx + half(w), cy + half(h)};
    case 270: return {cx - half(h), cy + half(w)};
    default: return {cx - half(w), cy - half(h)};
    }
}

void CWndFontPrvw::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect area = contentsRect();
    p.fillRect(area, QColor(GetRValue(m_crBack), GetGValue(m_crBack), GetBValue(m_crBack)));
    if (!m_pFont)
        return;
    // A fresh screen font: the face or size may have changed since the last paint.
    m_pFont->Assign(CRFont(*m_pFont));
    const QFont* font = m_pFont->GetCFont(0);
    if (!font)
        return;
    p.setFont(*font);
    p.setPen(QColor(GetRValue(m_crText), GetGValue(m_crText), GetBValue(m_crText)));
    const QFontMetrics metrics(*font);
    const QSize text(metrics.horizontalAdvance(m_strText), metrics.height());
    const QPoint start = TextStart(m_pFont->m_nRotation, area.center(), text);
    // Set before the painter is moved and turned, while coordinates are still the widget's.
    p.setClipRect(area);
    p.translate(start);
    p.rotate(m_pFont->GetAngle());
    // drawText takes the baseline, so the ascent puts the cell's top at the start point.
    p.drawText(0, metrics.ascent(), m_strText);
}

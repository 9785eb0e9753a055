// Dragging and painting the refine rectangle.
#include "search/wnd/WndPSrchRef.h"

#include "model/search/PSrchBitmap.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Lets the user drag a rectangle over an enlarged mask. The press fixes one corner, the moves
// carry the opposite one, and the release calls back, after which GetRect gives the result in mask
// pixels. Setting another mask drops the rectangle, whose coordinates belonged to the old one.
const QColor kBackColour(191, 219, 255);
const QColor kRectColour(0, 0, 255);

}  // namespace

CWndPSrchRef::CWndPSrchRef(QWidget* parent) : CWndPSrch(parent) { viewport()->setCursor(Qt::CrossCursor); }

void CWndPSrchRef::SetMask(const CPSrchBitmap* mask)
{
    m_mask = mask;
    m_hasRect = m_dragging = false;
    Refresh();
}

QSize CWndPSrchRef::ContentSize(bool) const
{
    const int w = m_mask ? m_mask->GetWidth() : 0, h = m_mask ? m_mask->GetHeight() : 0;
    return {w * m_zoom + 2 * Border, h * m_zoom + 2 * Border};
}

std::optional<POINT> CWndPSrchRef::PixelAt(QPoint client) const
{
    // An empty mask has no edge pixel, and std::clamp would get an upper bound below its lower
    // one.
    if (!m_mask || m_mask->GetWidth() <= 0 || m_mask->GetHeight() <= 0)
        return std::nullopt;
    const int x = client.x() + m_offX - Border, y = client.y() + m_offY - Border;
    const int w = m_mask->GetWidth(), h = m_mask->GetHeight();
    // For a mask 10 wide at zoom 4, x from -4 to 43 is accepted; 43 / 4 = 10 is then clamped to
    // column 9.
    if (x < -Border || x >= w * m_zoom + Border || y < -Border || y >= h * m_zoom + Border)
        return std::nullopt;
    // A point on the border takes the nearest edge pixel.
    return POINT{std::clamp(x / m_zoom, 0, w - 1), std::clamp(y / m_zoom, 0, h - 1)};
}

std::optional<RECT> CWndPSrchRef::GetRect() const
{
    if (!m_hasRect)
        return std::nullopt;
    // The corners may lie either way round. Anchor (7, 5) and corner (3, 2) give left 3, top 2,
    // right 8 and bottom 6; a click without a move gives one pixel.
    return RECT{std::min(m_anchor.x, m_corner.x), std::min(m_anchor.y, m_corner.y), std::max(m_anchor.x, m_corner.x) + 1,
                std::max(m_anchor.y, m_corner.y) + 1};
}

void CWndPSrchRef::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<POINT> pixel = PixelAt(event->position().toPoint());
    // A press outside drops the old rectangle and starts no drag, so its release calls nothing.
    m_dragging = m_hasRect = pixel.has_value();
    if (pixel)
        m_anchor = m_corner = *pixel;
    viewport()->update();
}

void CWndPSrchRef::Track(QPoint client)
{
    const std::optional<POINT> pixel = PixelAt(client);
    // The anchor and m_dragging are kept, so the rectangle comes back when the pointer returns.
    m_hasRect = pixel.has_value();
    if (pixel)
        m_corner = *pixel;
    viewport()->update();
}

void CWndPSrchRef::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        Track(event->position().toPoint());
}

void CWndPSrchRef::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    Track(event->position().toPoint());
    m_dragging = false;
    if (m_dragged)
        m_dragged();
}

void CWndPSrchRef::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), kBackColour);
    if (!m_mask)
        return;
    const int left = Border - m_offX, top = Border - m_offY;
    PaintPSrchMask(painter, *m_mask, left, top, m_zoom, Qt::white, Qt::black);
    if (const std::optional<RECT> r = GetRect()) {
        // Moved out by 2 so that the pen, 4 wide, falls just outside the chosen pixels and still
        // fits the border at the mask's edge.
        const QRect outline = QRect(QPoint(left + int(r->left) * m_zoom, top + int(r->top) * m_zoom),
                                    QPoint(left + int(r->right) * m_zoom - 1, top + int(r->bottom) * m_zoom - 1))
                                  .adjusted(-2, -2, 2, 2);
        painter.setPen(QPen(kRectColour, 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(outline);
    }
}

// The pattern editor's tools, handles, undo steps and painting.
#include "search/wnd/WndPSrchPat.h"

#include "foundation/ScreenFns.h"
#include "model/search/PSrchPrefs.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Edits a one-bit mask with the mouse inside the zoomed scrolling view. A press settles what the
// gesture does: on a mask pixel it serves the pen, fill or pick tool, and on a margin handle it
// starts a crop or extension that takes effect on release. Mouse edits and smoothing save a copy
// of the mask beforehand, and undoing puts that copy back. A client point becomes a mask pixel by
// adding the scroll offset, taking off the margin and dividing by the zoom.
const QColor kMarginColour(191, 219, 255);
const QColor kHandleColour(0, 0, 128);
const QColor kPickedOn(0, 0, 255);
const QColor kPickedOff(192, 192, 255);

}  // namespace

CWndPSrchPat::CWndPSrchPat(bool editable, QWidget* parent) : CWndPSrch(parent), m_editable(editable)
{
    if (editable) {
        int dpiX = 96, dpiY = 96;
        GetScreenDpi(&dpiX, &dpiY);
        // This makes 6 pixels at 96 dpi and 9 at 144. Without editing the margin stays 0, which
        // HandleRect takes as having no handles.
        m_margin = dpiX / 16;
    }
    viewport()->setCursor(Qt::ArrowCursor);
}

CWndPSrchPat::~CWndPSrchPat() = default;

void CWndPSrchPat::SetPattern(const CPSrchBitmap& mask)
{
    m_pattern = mask;
    Refresh();
}

void CWndPSrchPat::SetCompare(bool compare)
{
    m_compare = compare;
    viewport()->update();
}

void CWndPSrchPat::SetReference(const CPSrchBitmap& mask)
{
    m_reference = std::make_unique<CPSrchBitmap>(mask);
    viewport()->update();
}

void CWndPSrchPat::SetPicked(int column, int row)
{
    m_pickX = column;
    m_pickY = row;
    viewport()->update();
}

QSize CWndPSrchPat::ContentSize(bool withMargin) const
{
    const int extra = withMargin ? 2 * m_margin : 0;
    return {m_pattern.GetWidth() * m_zoom + extra, m_pattern.GetHeight() * m_zoom + extra};
}

std::optional<QPoint> CWndPSrchPat::PixelAt(QPoint client) const
{
    const int x = m_offX + client.x(), y = m_offY + client.y();
    // Tested before the division, which rounds towards zero: a point just left of or above the
    // pattern would otherwise come out as column or row 0.
    if (x < m_margin || y < m_margin)
        return std::nullopt;
    const QPoint pixel((x - m_margin) / m_zoom, (y - m_margin) / m_zoom);
    if (pixel.x() >= m_pattern.GetWidth() || pixel.y() >= m_pattern.GetHeight())
        return std::nullopt;
    return pixel;
}

QRect CWndPSrchPat::HandleRect(int handle) const
{
    const QSize content = ContentSize(false);
    const int w = content.width(), h = content.height(), m = m_margin;
    // Centres a handle of side m on the pattern: with w = 80 and m = 6 it starts at 6 + 37 = 43,
    // while the pattern runs from 6 to 85.
    const int midX = m + (w - m) / 2, midY = m + (h - m) / 2;
    static const int kPlaces[HandleCount][2] = {{0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}};
    // An empty rectangle contains no point, so HandleAt finds nothing in a window without a
    // margin.
    if (handle < 1 || handle > HandleCount || m == 0)
        return {};
    const int xs[] = {0, midX, w + m}, ys[] = {0, midY, h + m};
    const auto& place = kPlaces[handle - 1];
    return {xs[place[0]] - m_offX, ys[place[1]] - m_offY, m, m};
}

int CWndPSrchPat::HandleAt(QPoint client) const
{
    for (int handle = 1; handle <= HandleCount; ++handle) {
        if (HandleRect(handle).contains(client))
            return handle;
    }
    return 0;
}

void CWndPSrchPat::PushUndo(bool withReference)
{
    // Must be saved before the change. The reference is copied only for steps that alter it too;
    // otherwise the step's pointer stays null and Undo leaves the present reference alone.
    RUndo step;
    step.pattern = m_pattern;
    if (withReference && m_reference)
        step.reference = std::make_unique<CPSrchBitmap>(*m_reference);
    m_undo.push_back(std::move(step));
}

void CWndPSrchPat::Smooth(int level)
{
    PushUndo(false);
    const CPSrchBitmap source = m_pattern;
    m_pattern.Smooth(source, level);
    viewport()->update();
}

void CWndPSrchPat::Undo()
{
    if (m_undo.empty())
        return;
    RUndo step = std::move(m_undo.back());
    m_undo.pop_back();
    m_pattern = step.pattern;
    if (step.reference)
        m_reference = std::move(step.reference);
    Refresh();
}

// The tool number less ToolPen1 gives 0, 1 or 2 for squares of 1, 3 or 5 pixels a side. The undo
// step belongs to the press, so none is pushed here.
void CWndPSrchPat::Pen(QPoint pixel)
{
    // Pens of 1, 3 and 5 pixels.
    m_pattern.SetSquare(pixel.x(), pixel.y(), m_paint, m_tool - ToolPen1);
    viewport()->update();
}

// Left and top are counted from the old corner, while right and bottom start as changes and get
// the old size added. Dragging handle 6 of a 20 by 10 mask by (3, -2) gives 23 by 8 pixels; handle
// 2 by (-2, -1) gives 22 by 11, starting at (-2, -1). A side dragged past the opposite one gives a
// size of zero or less, which mouseReleaseEvent rejects.
QRect CWndPSrchPat::DraggedRect() const
{
    int left = 0, top = 0, right = 0, bottom = 0;
    switch (m_handle) {
    case 1: left = m_dragX; break;
    case 2: left = m_dragX; top = m_dragY; break;
    case 3: top = m_dragY; break;
    case 4: right = m_dragX; top = m_dragY; break;
    case 5: right = m_dragX; break;
    case 6: right = m_dragX; bottom = m_dragY; break;
    case 7: bottom = m_dragY; break;
    case 8: left = m_dragX; bottom = m_dragY; break;
    default: break;
    }
    right += m_pattern.GetWidth();
    bottom += m_pattern.GetHeight();
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void CWndPSrchPat::UpdateCursor(QPoint client)
{
    switch (m_editable ? HandleAt(client) : 0) {
    case 1:
    case 5: viewport()->setCursor(Qt::SizeHorCursor); return;
    case 2:
    case 6: viewport()->setCursor(Qt::SizeFDiagCursor); return;
    case 3:
    case 7: viewport()->setCursor(Qt::SizeVerCursor); return;
    case 4:
    case 8: viewport()->setCursor(Qt::SizeBDiagCursor); return;
    default: break;
    }
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (PixelAt(client)) {
        if (m_tool >= ToolPen1 && m_tool <= ToolPen5)
            shape = Qt::CrossCursor;
        else if (m_tool == ToolFill)
            shape = Qt::PointingHandCursor;
        else if (m_tool == ToolPick)
            shape = Qt::UpArrowCursor;
    }
    viewport()->setCursor(shape);
}

void CWndPSrchPat::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint client = event->position().toPoint();
    m_downPoint = client;
    if (const std::optional<QPoint> pixel = PixelAt(client)) {
        m_downPixel = *pixel;
        if (m_tool >= ToolPen1 && m_tool <= ToolPen5) {
            // One step covers the whole stroke: the moves that follow draw without pushing.
            PushUndo(false);
            m_drawing = true;
            Pen(*pixel);
        } else if (m_tool == ToolFill) {
            PushUndo(false);
        }
        return;
    }
    // No pattern pixel has these coordinates, so a later release over the pattern cannot pass for
    // a click there.
    m_downPixel = {-1, -1};
    if (m_editable) {
        m_handle = HandleAt(client);
        m_dragX = m_dragY = 0;
    }
}

void CWndPSrchPat::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint client = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        UpdateCursor(client);
        return;
    }
    if (m_handle) {
        // Measured from the press each time, so rounding does not add up; at zoom 8 a way of 15
        // screen pixels counts as 1. The axis a middle handle cannot move stays 0, because any
        // nonzero distance makes the release resize.
        m_dragX = m_handle == 3 || m_handle == 7 ? 0 : (client.x() - m_downPoint.x()) / m_zoom;
        m_dragY = m_handle == 1 || m_handle == 5 ? 0 : (client.y() - m_downPoint.y()) / m_zoom;
        viewport()->update();
    } else if (m_drawing) {
        if (const std::optional<QPoint> pixel = PixelAt(client))
            Pen(*pixel);
    }
}

void CWndPSrchPat::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint client = event->position().toPoint();
    if (m_handle) {
        const QRect r = DraggedRect();
        if ((m_dragX || m_dragY) && r.width() > 0 && r.height() > 0) {
            PushUndo(true);
            const CPSrchBitmap old = m_pattern;
            // The mask is both source and destination, so the old one is copied first. QRect's
            // right and bottom are the last pixels inside, hence the + 1 for exclusive ends.
            m_pattern.CopyRect(old, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
            if (m_reference) {
                const CPSrchBitmap oldRef = *m_reference;
                // Cutting the reference by the same rectangle keeps the two masks lined up for the
                // comparison.
                m_reference->CopyRect(oldRef, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
            }
        }
        m_handle = 0;
        m_dragX = m_dragY = 0;
        viewport()->setCursor(Qt::ArrowCursor);
        Refresh();
        return;
    }
    m_drawing = false;
    const std::optional<QPoint> pixel = PixelAt(client);
    // Fill and pick act only when press and release fall on the same pixel.
    if (!pixel || *pixel != m_downPixel)
        return;
    if (m_tool == ToolFill) {
        m_pattern.FloodFill(pixel->x(), pixel->y(), m_paint);
        viewport()->update();
    } else if (m_tool == ToolPick) {
        SetPicked(pixel->x(), pixel->y());
        m_tool = ToolNone;
    }
}

void CWndPSrchPat::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QRect client = viewport()->rect();
    // The margin's colour wherever the pattern is not.
    painter.fillRect(client, kMarginColour);
    const int left = m_margin - m_offX, top = m_margin - m_offY;
    if (m_compare && m_reference)
        PaintPSrchCompare(painter, m_pattern, *m_reference, left, top, m_zoom, GetMatchColourPair(false));
    else
        PaintPSrchMask(painter, m_pattern, left, top, m_zoom, Qt::white, Qt::black);
    // SetPicked takes any coordinates and a crop can leave the pixel outside, so it is checked
    // against the present size.
    if (m_pickX >= 0 && m_pickY >= 0 && m_pickX < m_pattern.GetWidth() && m_pickY < m_pattern.GetHeight())
        painter.fillRect(left + m_pickX * m_zoom, top + m_pickY * m_zoom, m_zoom, m_zoom,
                         m_pattern.IsOn(m_pickX, m_pickY) ? kPickedOn : kPickedOff);
    if (m_margin > 0) {
        for (int handle = 1; handle <= HandleCount; ++handle)
            painter.fillRect(HandleRect(handle), kHandleColour);
    }
    if (m_handle && (m_dragX || m_dragY)) {
        const QRect r = DraggedRect();
        painter.setPen(QPen(kHandleColour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(left + r.left() * m_zoom, top + r.top() * m_zoom, r.width() * m_zoom, r.height() * m_zoom);
    }
}

// Painting and clicking the review grid.
#include "search/wnd/WndPSrchRvw.h"

#include "foundation/QtRect.h"
#include "model/search/PSrchBitmap.h"
#include "model/search/PSrchPatDef.h"
#include "model/search/PSrchPrefs.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

// Lays a list of matches out as a grid of equal cells and lets the user mark them with clicks.
// Painting, hit tests and tool tips share the cell rectangles, which follow from cell size,
// columns and scroll offset. A click counts when press and release fall in the same cell, and its
// outcome is passed on through optional callbacks. Dragging the button at the first cell's corner
// is a separate mode: it previews a larger capture of the first match and hands over the final
// pads on release.
constexpr int kGap = 6;
constexpr int kTextHeight = 30;
constexpr int kButton = 16;
const QColor kEdgeColour(0, 0, 128);

// The expand button: raised, with an arrow to the lower right; pressed while dragging.
void PaintExpandButton(QPainter& painter, const QRect& r, bool pressed)
{
    painter.fillRect(r, QColor(223, 237, 255));
    painter.setPen(pressed ? kEdgeColour : QColor(Qt::white));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(pressed ? QColor(Qt::white) : kEdgeColour);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.setPen(QPen(kEdgeColour, 2));
    painter.drawLine(r.left() + 4, r.top() + 4, r.right() - 4, r.bottom() - 4);
    painter.drawLine(r.right() - 4, r.bottom() - 4, r.right() - 8, r.bottom() - 4);
    painter.drawLine(r.right() - 4, r.bottom() - 4, r.right() - 4, r.bottom() - 8);
}

}  // namespace

CWndPSrchRvw::CWndPSrchRvw(QWidget* parent) : CWndPSrch(parent) { m_zoom = 3; }

int CWndPSrchRvw::Count() const { return m_matches ? int(m_matches->size()) : 0; }

void CWndPSrchRvw::SetColumns(int columns)
{
    // At least 1, because ContentSize and CellRect divide by it.
    m_columns = std::clamp(columns, 1, 50);
    Refresh();
}

// A width of 0 in Expanded means there is no larger capture to show. The result must stay a
// reference into the list, since paintEvent compares its address with that of Image. The index has
// to be below Count().
const CPSrchBitmap& CWndPSrchRvw::Shown(int index) const
{
    const CPSrchMch& m = (*m_matches)[size_t(index)];
    return m.Expanded.GetWidth() > 0 ? m.Expanded : m.Image;
}

// The largest mask sets the size of all cells, measured anew on each call, so nothing needs
// updating when the matches change. A largest mask of 40 by 20 at zoom 3 gives 120 + 12 = 132 by
// 60 + 30 + 12 = 102; one 20 wide would give 60, raised to 90 before the gaps are added.
QSize CWndPSrchRvw::CellSize() const
{
    int w = 16, h = 16;
    for (int i = 0; i < Count(); ++i) {
        w = std::max(w, Shown(i).GetWidth());
        h = std::max(h, Shown(i).GetHeight());
    }
    return {std::max(w * m_zoom, 90) + 2 * kGap, h * m_zoom + kTextHeight + 2 * kGap};
}

// Swaps between the screen's axes and the pattern's. It reads the first match, so the list must
// not be empty.
QPoint CWndPSrchRvw::PatternPads(int shownX, int shownY) const
{
    // The first match is shown turned by its display turn: a quarter turn swaps the sides.
    return (*m_matches)[0].RotDsp & 1 ? QPoint(shownY, shownX) : QPoint(shownX, shownY);
}

QRect CWndPSrchRvw::ExpandButtonRect() const
{
    // Offered only while the view stands at its origin. No point lies in the empty result, which
    // keeps mousePressEvent from reading the first match of an empty list.
    if (Count() == 0 || m_offX != 0 || m_offY != 0)
        return {};
    QPoint centre = CellRect(0).bottomRight();
    if (m_expanding) {
        const CPSrchBitmap& first = Shown(0);
        const QPoint origin = CellRect(0).topLeft() + QPoint(kGap, kGap);
        // While dragged, the button follows the corner of the area PaintExpanding draws, which
        // grows by twice the delta because a pad is added on both sides.
        centre = origin + QPoint((first.GetWidth() + 2 * m_deltaX) * m_zoom + 2, (first.GetHeight() + 2 * m_deltaY) * m_zoom + 2);
    }
    return {centre.x() - kButton / 2, centre.y() - kButton / 2, kButton, kButton};
}

void CWndPSrchRvw::resizeEvent(QResizeEvent* event)
{
    CWndPSrch::resizeEvent(event);
    // A view 1000 wide with cells of 132 fits 7 columns; one narrower than a cell still gets 1.
    const int fit = std::max(1, viewport()->width() / std::max(1, CellSize().width()));
    if (fit != m_columns) {
        SetColumns(fit);
        if (m_onColumns)
            m_onColumns(m_columns);
    }
}

void CWndPSrchRvw::ResetView()
{
    // The index refers to a place in the list and could mean another match, or lie past the end,
    // once the list changes.
    m_current = -1;
    Refresh();
}

int CWndPSrchRvw::FitColumns()
{
    SetColumns(std::max(1, viewport()->width() / std::max(1, CellSize().width())));
    return m_columns;
}

QSize CWndPSrchRvw::ContentSize(bool) const
{
    const QSize cell = CellSize();
    // Rounded up: 7 matches in 3 columns make 3 rows.
    const int rows = (Count() + m_columns - 1) / m_columns;
    return {cell.width() * m_columns, cell.height() * std::max(rows, 1)};
}

QRect CWndPSrchRvw::CellRect(int index) const
{
    const QSize cell = CellSize();
    return {(index % m_columns) * cell.width() - m_offX, (index / m_columns) * cell.height() - m_offY, cell.width(),
            cell.height()};
}

int CWndPSrchRvw::CellAt(QPoint client) const
{
    for (int i = 0; i < Count(); ++i)
        if (CellRect(i).contains(client))
            return i;
    return -1;
}

void CWndPSrchRvw::SetShowCompare(bool show)
{
    m_showCompare = show;
    viewport()->update();
}

void CWndPSrchRvw::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().window());
    for (int i = 0; i < Count(); ++i) {
        const QRect cell = CellRect(i);
        if (!cell.intersects(viewport()->rect()))
            continue;
        const CPSrchMch& m = (*m_matches)[size_t(i)];
        const QRect box = cell.adjusted(kGap / 2, kGap / 2, -kGap / 2, -kGap / 2);
        const std::array<COLORREF, 4> colours = GetMatchColourPair(m.Kept);
        const COLORREF edge = GetMatchColour(m.Kept);
        painter.fillRect(box, ToQColor(colours[0]));
        painter.setPen(ToQColor(edge));
        // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
        // so both are pulled in.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        if (i == m_current) {
            painter.setPen(Qt::black);
            for (int k = 1; k <= 3; ++k)
                painter.drawRect(box.adjusted(k, k, -1 - k, -1 - k));
        }
        const CPSrchBitmap& shown = Shown(i);
        const int left = box.left() + (box.width() - shown.GetWidth() * m_zoom) / 2, top = box.top() + kGap;
        const CPSrchBitmap* pattern = m_showCompare && m_comparePattern ? m_comparePattern(m) : nullptr;
        // The image sits in the middle of its larger capture.
        const int inX = (shown.GetWidth() - m.Image.GetWidth()) * m_zoom / 2;
        // Multiplied before halving, so an odd difference is split on the screen: 5 mask pixels at
        // zoom 3 give 15 / 2 = 7.
        const int inY = (shown.GetHeight() - m.Image.GetHeight()) * m_zoom / 2;
        // PaintPSrchCompare covers the whole image itself, so the plain mask is needed only
        // without a pattern or as the surroundings in a larger capture.
        if (&shown != &m.Image || !pattern)
            PaintPSrchMask(painter, shown, left, top, m_zoom, ToQColor(colours[0]), ToQColor(colours[3]));
        if (pattern)
            PaintPSrchCompare(painter, m.Image, *pattern, left + inX, top + inY, m_zoom, colours);
        // Without a text callback a rank of 9875 reads 98.75%.
        const QString text = m_rankText ? m_rankText(i) : QString::asprintf("%4.2lf%%", m.Rank * 0.01);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(box.left(), box.bottom() - kTextHeight, box.width(), kTextHeight),
                         Qt::AlignCenter | Qt::TextWordWrap, text);
    }
    // Painted after the cells, since the button and the growing area overlap the neighbours.
    if (m_expanding)
        PaintExpanding(painter);
    else if (const QRect button = ExpandButtonRect(); !button.isEmpty())
        PaintExpandButton(painter, button, false);
}

void CWndPSrchRvw::PaintExpanding(QPainter& painter)
{
    const CPSrchBitmap& first = Shown(0);
    const QPoint origin = CellRect(0).topLeft() + QPoint(kGap, kGap);
    const QRect area(origin, QSize((first.GetWidth() + 2 * m_deltaX) * m_zoom, (first.GetHeight() + 2 * m_deltaY) * m_zoom));
    painter.fillRect(area, QColor(223, 237, 255));
    const QPoint pads = PatternPads(m_padX + m_deltaX, m_padY + m_deltaY);
    CPSrchBitmap grown;
    const CPSrchBitmap* shown = &(*m_matches)[0].Image;
    // With no pads, no callback or a failed capture, the plain image is drawn instead.
    if ((pads.x() || pads.y()) && m_capture && m_capture(0, pads.x(), pads.y(), grown))
        shown = &grown;
    PaintPSrchMask(painter, *shown, area.left() + (area.width() - shown->GetWidth() * m_zoom) / 2,
                   area.top() + (area.height() - shown->GetHeight() * m_zoom) / 2, m_zoom, Qt::white, Qt::black);
    painter.setPen(kEdgeColour);
    for (int k : {0, 2}) {
        painter.drawLine(area.right() + 1 + k, area.top(), area.right() + 1 + k, area.bottom() + 1 + k);
        painter.drawLine(area.left(), area.bottom() + 1 + k, area.right() + 1 + k, area.bottom() + 1 + k);
    }
    PaintExpandButton(painter, ExpandButtonRect(), true);
}

void CWndPSrchRvw::mousePressEvent(QMouseEvent* event)
{
    // The button lies partly over the first cell, so it is tested before the cells; otherwise the
    // press would begin a click there.
    if (event->button() == Qt::LeftButton && ExpandButtonRect().contains(event->position().toPoint())) {
        // The pads the captures have now: half the growth of the first one.
        const CPSrchMch& first = (*m_matches)[0];
        m_padX = m_padY = 0;
        if (first.Expanded.GetWidth() > 0) {
            // A capture 50 wide round an image of 30 has a pad of 10 on each side. The drag adds
            // its delta to this start value.
            m_padX = std::max(0, (first.Expanded.GetWidth() - first.Image.GetWidth()) / 2);
            m_padY = std::max(0, (first.Expanded.GetHeight() - first.Image.GetHeight()) / 2);
        }
        m_deltaX = m_deltaY = 0;
        m_expandFrom = event->position().toPoint();
        m_expanding = true;
        viewport()->update();
        return;
    }
    const int index = CellAt(event->position().toPoint());
    if (event->button() == Qt::RightButton)
        m_rightDown = index;
    else if (event->button() == Qt::LeftButton) {
        m_leftDown = index;
        // A flag left by a double click whose release never came here must not swallow this click.
        m_skipRelease = false;
    }
}

// A plain click flips one match; with Shift the current cell's mark is copied to the whole range
// up to this one. With match 2 current and kept, a Shift click on 5 keeps 2 to 5. Without a
// current cell, Shift changes no mark and only makes this cell current. m_toggled gets the first
// and last index, both included. The caller must pass a valid index.
void CWndPSrchRvw::ClickCell(int index, bool shift)
{
    std::vector<CPSrchMch>& matches = *m_matches;
    int first = index, last = index;
    if (!shift) {
        matches[size_t(index)].Kept = !matches[size_t(index)].Kept;
        matches[size_t(index)].Manual = true;
    } else if (m_current >= 0 && m_current < Count()) {
        first = std::min(m_current, index);
        last = std::max(m_current, index);
        const bool kept = matches[size_t(m_current)].Kept;
        for (int i = first; i <= last; ++i) {
            matches[size_t(i)].Kept = kept;
            matches[size_t(i)].Manual = true;
        }
    }
    m_current = index;
    if (m_toggled)
        m_toggled(first, last);
    viewport()->update();
}

void CWndPSrchRvw::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_expanding)
        return;
    // A pad grows on both sides: half the pointer's way in mask pixels, rounded down.
    const QPoint way = event->position().toPoint() - m_expandFrom;
    // At zoom 3 a way of 20 gives 20 / 3 = 6 and so a delta of 3. The lower limit takes away at
    // most the pads present at the press, so a total pad cannot fall below 0.
    const int dx = std::max((way.x() / m_zoom) >> 1, -m_padX), dy = std::max((way.y() / m_zoom) >> 1, -m_padY);
    // A repaint may run the capture callback again, so moves within the same step are dropped.
    if (dx == m_deltaX && dy == m_deltaY)
        return;
    m_deltaX = dx;
    m_deltaY = dy;
    viewport()->update();
}

void CWndPSrchRvw::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_expanding && event->button() == Qt::LeftButton) {
        // Takes in the release point. It has to run while m_expanding is still set, because the
        // handler returns at once without it.
        mouseMoveEvent(event);
        m_expanding = false;
        const QPoint pads = PatternPads(m_padX + m_deltaX, m_padY + m_deltaY);
        m_deltaX = m_deltaY = 0;
        if (m_expanded)
            m_expanded(pads.x(), pads.y());
        // The callback may have changed the captures and with them the cell size.
        Refresh();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const int index = CellAt(event->position().toPoint());
        const bool same = index >= 0 && index == m_leftDown;
        m_leftDown = -1;
        // The second press of a double click arrives as mouseDoubleClickEvent and leaves
        // m_leftDown at -1, so its release would otherwise look like one elsewhere and clear the
        // current cell.
        if (std::exchange(m_skipRelease, false))
            return;
        if (same) {
            ClickCell(index, event->modifiers() & Qt::ShiftModifier);
        } else {
            m_current = -1;
            viewport()->update();
        }
        return;
    }
    if (event->button() != Qt::RightButton)
        return;
    const int index = CellAt(event->position().toPoint());
    const bool same = index >= 0 && index == m_rightDown;
    m_rightDown = -1;
    if (!same)
        return;
    // Made current before the menu opens, so the cell is outlined while exec waits for a choice.
    m_current = index;
    viewport()->update();
    QMenu menu(this);
    QAction* review = menu.addAction(QStringLiteral("Review match on drawing"));
    review->setData(100);
    QAction* refine = menu.addAction(QStringLiteral("Refine search based on this match"));
    refine->setData(101);
    refine->setEnabled(m_refineEnabled && m_refine);
    QAction* chosen = menu.exec(viewport()->mapToGlobal(event->position().toPoint()));
    // A dismissed menu gives null, which matches neither action.
    if (chosen == review && m_review)
        m_review(index);
    else if (chosen == refine && m_refine)
        m_refine(index);
}

void CWndPSrchRvw::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int index = CellAt(event->position().toPoint());
    if (index < 0 || event->button() != Qt::LeftButton)
        return;
    // The click before it toggled the match: the double click gives it back.
    m_skipRelease = true;
    // Holds only if the first click made this cell current. Going through ClickCell tells
    // m_toggled of the change back as well.
    if (index == m_current)
        ClickCell(index, false);
    m_current = index;
    if (m_review)
        m_review(index);
}

QString CWndPSrchRvw::ToolTipText(QPoint client) const
{
    if (ExpandButtonRect().contains(client))
        return QStringLiteral("Drag button to expand display area");
    const int index = CellAt(client);
    if (index < 0)
        return {};
    return m_rankText ? m_rankText(index) : QString::number((*m_matches)[size_t(index)].Rank);
}

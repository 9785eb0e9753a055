// The scrolling and zooming of the pattern windows.
#include "search/wnd/WndPSrch.h"

#include "foundation/QtRect.h"
#include "foundation/ScreenFns.h"
#include "model/search/PSrchBitmap.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <tuple>

namespace {

// The offset of one axis within 0 .. content minus client.
int Clamp(int offset, int content, int client) { return std::clamp(offset, 0, std::max(content - client, 0)); }

}  // namespace

namespace {

// Every run of pixels of one class in a row as one rectangle of its colour, over the
// background; a pixel's class is 1 set in the other mask only, 2 in this one only, 3 in both.
// Without another mask the set pixels are class 3.
void PaintRuns(QPainter& painter, const CPSrchBitmap& mask, const CPSrchBitmap* other, int left, int top, int zoom,
               const std::array<QColor, 4>& colours)
{
    const int width = mask.GetWidth();
    // The whole area gets the colour of class 0 first, so runs of that class need no rectangle of
    // their own.
    painter.fillRect(left, top, width * zoom, mask.GetHeight() * zoom, colours[0]);
    const auto classAt = [&](int x, int y) {
        const bool on = mask.IsOn(x, y);
        // Bit 2 stands for this mask and bit 1 for the other. Without another mask a set pixel
        // counts for both bits, which gives 3.
        return (on ? 2 : 0) | ((other ? other->IsOn(x, y) : on) ? 1 : 0);
    };
    for (int y = 0; y < mask.GetHeight(); ++y) {
        // The loop has no step of its own: the inner one moves x to the start of the next run, by
        // at least one pixel each time.
        for (int x = 0; x < width;) {
            const int cls = classAt(x, y);
            const int start = x;
            while (++x < width && classAt(x, y) == cls) {
            }
            // With zoom 4, a run over columns 2 to 4 starts 8 pixels from the left and is 12 wide.
            if (cls != 0)
                painter.fillRect(left + start * zoom, top + y * zoom, (x - start) * zoom, zoom, colours[size_t(cls)]);
        }
    }
}

}  // namespace

void PaintPSrchMask(QPainter& painter, const CPSrchBitmap& mask, int left, int top, int zoom, const QColor& clear,
                    const QColor& set)
{
    // With one mask only classes 0 and 3 occur; the two colours between them just fill the array.
    PaintRuns(painter, mask, nullptr, left, top, zoom, {clear, set, set, set});
}

void PaintPSrchCompare(QPainter& painter, const CPSrchBitmap& mask, const CPSrchBitmap& other, int left, int top,
                       int zoom, const std::array<COLORREF, 4>& colours)
{
    PaintRuns(painter, mask, &other, left, top, zoom,
              {ToQColor(colours[0]), ToQColor(colours[1]), ToQColor(colours[2]), ToQColor(colours[3])});
}

void FillPSrchZoomCombo(QComboBox& combo, int zoom)
{
    for (int z = CWndPSrch::MinZoom; z <= CWndPSrch::MaxZoom; ++z)
        combo.addItem(QString::asprintf("%d%%", z * 100), z);
    // The items rise by one from MinZoom, so an item's index is its zoom less MinZoom.
    combo.setCurrentIndex(CWndPSrch::ValidZoom(zoom) - CWndPSrch::MinZoom);
}

CWndPSrch::CWndPSrch(QWidget* parent) : QAbstractScrollArea(parent)
{
    // With both bars always shown, the viewport does not shrink when the content outgrows it, so
    // Layout can work out both axes in one pass.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The view moves when the thumb is released.
    horizontalScrollBar()->setTracking(false);
    verticalScrollBar()->setTracking(false);
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

// The plain step is what Layout proposes, a tenth of the viewport.
int CWndPSrch::LineStep(Qt::Orientation, int fallback) const { return fallback; }

QString CWndPSrch::ToolTipText(QPoint) const { return {}; }

void CWndPSrch::Refresh()
{
    // The layout comes first, so that the repaint uses offsets that fit the present content.
    Layout();
    viewport()->update();
}

// The offsets are kept in screen pixels and not scaled with the zoom; Layout only pulls them back
// into the new range.
void CWndPSrch::SetMode(int zoom)
{
    m_zoom = ValidZoom(zoom);
    Refresh();
}

// Brings the offsets, the visible size and the bars into line with the content and the viewport.
// It does not repaint, so callers that change the view go through Refresh.
void CWndPSrch::Layout()
{
    const QSize content = ContentSize(true);
    const QSize client = viewport()->size();
    if (content.width() > client.width()) {
        // Content 500 wide in a viewport of 300 with offset 250: the offset becomes 200, and 300
        // pixels are visible.
        m_offX = Clamp(m_offX, content.width(), client.width());
        m_visW = std::min(client.width(), content.width() - m_offX);
    } else {
        m_offX = 0;
        m_visW = content.width();
    }
    if (content.height() > client.height()) {
        m_offY = Clamp(m_offY, content.height(), client.height());
        m_visH = std::min(client.height(), content.height() - m_offY);
    } else {
        m_offY = 0;
        m_visH = content.height();
    }
    // Setting a bar's range or value makes Qt call scrollContentsBy. Without the flag that call
    // would take over the bars' values while one of them still holds its old position.
    m_laying = true;
    for (auto [bar, extent, page, offset, orientation] :
         {std::tuple{horizontalScrollBar(), content.width(), client.width(), m_offX, Qt::Horizontal},
          std::tuple{verticalScrollBar(), content.height(), client.height(), m_offY, Qt::Vertical}}) {
        // The range ends at content less viewport, so a bar's value is the offset itself, and 0 is
        // the only value when everything fits.
        bar->setRange(0, std::max(extent - page, 0));
        bar->setPageStep(std::max(page, 1));
        // At least 1, since a tenth of a viewport under 10 pixels is 0.
        bar->setSingleStep(std::max(LineStep(orientation, page / 10), 1));
        bar->setValue(offset);
        bar->setEnabled(extent > page);
    }
    m_laying = false;
}

void CWndPSrch::SetOffsets(int x, int y)
{
    const QSize content = ContentSize(true);
    const QSize client = viewport()->size();
    x = Clamp(x, content.width(), client.width());
    y = Clamp(y, content.height(), client.height());
    // Compared after clamping, so scrolling on at either end does not repaint.
    if (x == m_offX && y == m_offY)
        return;
    m_offX = x;
    m_offY = y;
    Refresh();
}

void CWndPSrch::ScrollPage(int direction)
{
    SetOffsets(m_offX, m_offY + direction * viewport()->height());
}

void CWndPSrch::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A larger viewport can leave the offset too big: with content 500, growing from 300 to 400
    // brings an offset of 200 down to 100.
    Layout();
}

// Qt's distances are not used; the bars' values are the new offsets.
void CWndPSrch::scrollContentsBy(int, int)
{
    if (m_laying)
        return;
    SetOffsets(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CWndPSrch::wheelEvent(QWheelEvent* event)
{
    const int lines = QApplication::wheelScrollLines();
    // A wheel notch is 120 units. Smaller movements give 0 and are left to the parent widget, as
    // is a system setting of no lines.
    const int notches = event->angleDelta().y() / 120;
    if (lines == 0 || notches == 0) {
        event->ignore();
        return;
    }
    int dpiX = 96, dpiY = 96;
    GetScreenDpi(&dpiX, &dpiY);
    // A line counts as a quarter inch: at 96 dpi with 3 lines, one notch moves 24 × 3 = 72 pixels.
    const int step = dpiY / 4 * lines;
    // Away from the user scrolls up.
    SetOffsets(m_offX, m_offY - notches * step);
    event->accept();
}

void CWndPSrch::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageUp: ScrollPage(-1); break;
    case Qt::Key_PageDown: ScrollPage(1); break;
    // Returns before accept, so the base class decides whether the other keys count as handled.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

bool CWndPSrch::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // At most 1000 characters are shown, and a position outside the viewport counts as having
        // no text, which hides a tip still on screen.
        const QString text = viewport()->rect().contains(help->pos()) ? ToolTipText(help->pos()).left(1000) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

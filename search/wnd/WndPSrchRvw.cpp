// Painting and clicking the review grid.
#include "search/wnd/WndPSrchRvw.h"

#include "model/search/PSrchPatDef.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kGap = 6;
constexpr int kTextHeight = 30;

}  // namespace

CWndPSrchRvw::CWndPSrchRvw(QWidget* parent) : CWndPSrch(parent) { m_zoom = 3; }

int CWndPSrchRvw::Count() const { return m_matches ? int(m_matches->size()) : 0; }

void CWndPSrchRvw::SetColumns(int columns)
{
    m_columns = std::clamp(columns, 1, 50);
    Refresh();
}

QSize CWndPSrchRvw::CellSize() const
{
    int w = 16, h = 16;
    if (m_matches)
        for (const CPSrchMch& m : *m_matches) {
            w = std::max(w, m.Image.GetWidth());
            h = std::max(h, m.Image.GetHeight());
        }
    return {std::max(w * m_zoom, 90) + 2 * kGap, h * m_zoom + kTextHeight + 2 * kGap};
}

void CWndPSrchRvw::resizeEvent(QResizeEvent* event)
{
    CWndPSrch::resizeEvent(event);
    const int fit = std::max(1, viewport()->width() / std::max(1, CellSize().width()));
    if (fit != m_columns)
        SetColumns(fit);
}

int CWndPSrchRvw::FitColumns()
{
    SetColumns(std::max(1, viewport()->width() / std::max(1, CellSize().width())));
    return m_columns;
}

QSize CWndPSrchRvw::ContentSize(bool) const
{
    const QSize cell = CellSize();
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
        painter.fillRect(box, m.Kept ? QColor(0xc0, 0xff, 0xc0) : QColor(Qt::white));
        painter.setPen(QPen(m.Kept ? QColor(0, 0x80, 0) : QColor(0x80, 0, 0), i == m_current ? 3 : 1));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        // The image by runs of set pixels.
        const int left = box.left() + (box.width() - m.Image.GetWidth() * m_zoom) / 2;
        const int top = box.top() + kGap;
        for (int y = 0; y < m.Image.GetHeight(); ++y) {
            for (int x = 0; x < m.Image.GetWidth();) {
                if (!m.Image.IsOn(x, y)) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < m.Image.GetWidth() && m.Image.IsOn(end, y))
                    ++end;
                painter.fillRect(left + x * m_zoom, top + y * m_zoom, (end - x) * m_zoom, m_zoom, Qt::black);
                x = end;
            }
        }
        const QString text = m_rankText ? m_rankText(i) : QString::asprintf("%4.2lf%%", m.Rank * 0.01);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(box.left(), box.bottom() - kTextHeight, box.width(), kTextHeight),
                         Qt::AlignCenter | Qt::TextWordWrap, text);
    }
}

void CWndPSrchRvw::mousePressEvent(QMouseEvent* event)
{
    const int index = CellAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        m_rightDown = index;
        return;
    }
    if (index < 0 || event->button() != Qt::LeftButton)
        return;
    m_current = index;
    CPSrchMch& m = (*m_matches)[size_t(index)];
    m.Kept = !m.Kept;
    m.Manual = true;
    if (m_toggled)
        m_toggled(index);
    viewport()->update();
}

void CWndPSrchRvw::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        return;
    const int index = CellAt(event->position().toPoint());
    const bool same = index >= 0 && index == m_rightDown;
    m_rightDown = -1;
    if (!same)
        return;
    m_current = index;
    viewport()->update();
    QMenu menu(this);
    QAction* review = menu.addAction(QStringLiteral("Review match on drawing"));
    review->setData(100);
    if (menu.exec(viewport()->mapToGlobal(event->position().toPoint())) == review && m_review)
        m_review(index);
}

void CWndPSrchRvw::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int index = CellAt(event->position().toPoint());
    if (index < 0 || event->button() != Qt::LeftButton)
        return;
    // The press before it toggled the match: the double click gives it back.
    mousePressEvent(event);
    m_current = index;
    if (m_review)
        m_review(index);
}

QString CWndPSrchRvw::ToolTipText(QPoint client) const
{
    const int index = CellAt(client);
    if (index < 0)
        return {};
    return m_rankText ? m_rankText(index) : QString::number((*m_matches)[size_t(index)].Rank);
}

// The draggable list box.
#include "standards/dialogs/XListDrag.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

// Turns a left press on an item into a copy drag once the pointer leaves the item's rectangle. The
// press records item and rectangle, the move tests against them and asks the m_dragData callback
// for the data, and the release forgets the item.
CRXListDrag::CRXListDrag(QWidget* parent) : QListWidget(parent)
{
    setSortingEnabled(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CRXListDrag::mousePressEvent(QMouseEvent* event)
{
    QListWidget::mousePressEvent(event);
    m_pressed = event->button() == Qt::LeftButton ? itemAt(event->position().toPoint()) : nullptr;
    m_pressedRect = m_pressed ? visualItemRect(m_pressed) : QRect();
}

void CRXListDrag::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) || m_pressedRect.contains(event->position().toPoint())) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    QListWidgetItem* item = m_pressed;
    // Cleared before exec, which runs its own event loop and can take the button release with it;
    // one press thus starts at most one drag.
    m_pressed = nullptr;
    std::unique_ptr<QMimeData> data = m_dragData ? m_dragData(item) : nullptr;
    if (!data)
        return;
    // The drag is a child of the list and may be deleted while exec runs; the guarded pointer is
    // then null and is left alone.
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(data.release());
    drag->exec(Qt::CopyAction);
    if (drag)
        drag->deleteLater();
}

void CRXListDrag::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = nullptr;
    QListWidget::mouseReleaseEvent(event);
}

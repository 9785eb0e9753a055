// A sorted list box whose items can be dragged: the drag starts once the pointer, with the
// left button down, leaves the item it was pressed on.
#pragma once

#include <QListWidget>

#include <functional>
#include <memory>

class QMimeData;

class CRXListDrag : public QListWidget {
    Q_OBJECT
public:
    // The data dragged for an item, or none when the item cannot be dragged.
    using RDragData = std::function<std::unique_ptr<QMimeData>(QListWidgetItem*)>;

    explicit CRXListDrag(QWidget* parent = nullptr);
    void SetDragData(RDragData dragData) { m_dragData = std::move(dragData); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    RDragData m_dragData;
    QListWidgetItem* m_pressed = nullptr;
    QRect m_pressedRect;
};

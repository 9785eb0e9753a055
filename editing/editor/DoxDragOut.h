// Doxels dragged out of a drawing window: a press that becomes a drag once the pointer leaves
// its start rectangle, and the drag session the platform runs.
#pragma once

#include "foundation/ServiceSlot.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class QDrag;
class QMimeData;
class QWidget;

// The platform's drag session (QDrag::exec), installed at start-up; the action the drop
// chose, Qt::IgnoreAction when nothing took it.
struct RDoxDragHooks {
    RSlot<Qt::DropAction(QDrag& drag, Qt::DropActions allowed)> exec{"RDoxDragHooks.exec"};
};
RDoxDragHooks& GetDoxDragHooks();

// Made at a press: while the left button is held it takes every mouse move, and once the
// pointer leaves the start rectangle (screen pixels) it drags the data. A release inside the
// rectangle or Escape is no drag. The moves and that release never reach the window, so the
// press is neither a drag of the window's tool nor its click. Done runs once, with whether
// something took the drop, unless the object goes first.
class CDoxDragOut : public QObject {
public:
    CDoxDragOut(QWidget* source, std::unique_ptr<QMimeData> data, const QRect& startScreen, Qt::DropActions allowed,
                std::function<void(bool dropped)> done);
    ~CDoxDragOut() override;

    bool IsWaiting() const { return bool(m_done); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartDrag();
    void Finish(bool dropped);

    QPointer<QWidget> m_source;
    std::unique_ptr<QMimeData> m_data;
    QRect m_start;
    Qt::DropActions m_allowed;
    std::function<void(bool)> m_done;
};

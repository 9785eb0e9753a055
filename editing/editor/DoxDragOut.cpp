// The wait of a press before it becomes a drag, and the drag.
#include "editing/editor/DoxDragOut.h"

#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

// Watches the application's events after a press and decides whether it becomes a drag. Leaving
// the start rectangle with the left button down starts the drag; a release or Escape ends the
// wait. Each of these ends in Finish, which reports once whether something was dropped. The drag
// itself runs through a replaceable hook.
RDoxDragHooks& GetDoxDragHooks() { return RSlotTableOf<RDoxDragHooks>::Get(); }

CDoxDragOut::CDoxDragOut(QWidget* source, std::unique_ptr<QMimeData> data, const QRect& startScreen,
                         Qt::DropActions allowed, std::function<void(bool)> done)
    : m_source(source), m_data(std::move(data)), m_start(startScreen), m_allowed(allowed), m_done(std::move(done))
{
    qApp->installEventFilter(this);
}

CDoxDragOut::~CDoxDragOut() { qApp->removeEventFilter(this); }

bool CDoxDragOut::eventFilter(QObject* watched, QEvent* event)
{
    // An empty m_done means the session is over, so later events pass through untouched.
    if (!m_done || !watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        // A release lost on the way ends the wait as a release.
        if (!(move->buttons() & Qt::LeftButton))
            Finish(false);
        else if (!m_start.contains(move->globalPosition().toPoint()))
            StartDrag();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        Finish(false);
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        Finish(false);
        return true;
    default:
        return false;
    }
}

void CDoxDragOut::StartDrag()
{
    // The drag runs its own event loop, whose moves and releases must not be taken for the wait's.
    qApp->removeEventFilter(this);
    if (!m_source || !m_data) {
        Finish(false);
        return;
    }
    // The drag owns its data and may outlive the session while the platform finishes it.
    QPointer<QDrag> drag = new QDrag(m_source);
    drag->setMimeData(m_data.release());
    const Qt::DropAction done = GetDoxDragHooks().exec(*drag, m_allowed);
    // The pointer turns null if the drag was already deleted during exec.
    if (drag)
        drag->deleteLater();
    Finish(done != Qt::IgnoreAction);
}

void CDoxDragOut::Finish(bool dropped)
{
    qApp->removeEventFilter(this);
    // Moved out and cleared before the call, so a second Finish reports nothing and the callback
    // may destroy this object; no member is touched after it.
    if (std::function<void(bool)> done = std::move(m_done)) {
        m_done = nullptr;
        done(dropped);
    }
}

// A drag session for program tests: the offscreen platform has none of its own, so this one
// routes the real mouse and key events to the widget under the pointer as the window system
// would.
#pragma once

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// A drag session as the window system runs one: the moves go to the widget under the pointer
// as drag events, the release drops there, Escape ends it with nothing dropped.
class RTestDragSession : public QObject {
public:
    Qt::DropAction Run(QDrag& drag, Qt::DropActions allowed)
    {
        m_data = drag.mimeData();
        m_allowed = allowed;
        m_over = nullptr;
        m_result = Qt::IgnoreAction;
        ++m_runs;
        qApp->installEventFilter(this);
        m_loop.exec();
        qApp->removeEventFilter(this);
        return m_result;
    }
    int Runs() const { return m_runs; }
    // Whether the widget under the pointer took the drag at its last move.
    bool LastAccepted() const { return m_accepted; }
    // The picture taken while the drag hovered, if one was asked for.
    std::function<void()> onOver;
    // Windows that lie over the others, the first on top.
    std::vector<QPointer<QWidget>> onTop;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::MouseMove:
            Over(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            Drop(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            m_loop.quit();
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
                return true;
            Leave();
            m_loop.quit();
            return true;
        default:
            return false;
        }
    }

private:
    QWidget* TargetAt(QPoint global) const
    {
        // A window on top of the others takes the pointer first.
        QWidget* w = nullptr;
        for (const QPointer<QWidget>& top : onTop) {
            if (top && top->isVisible() && top->rect().contains(top->mapFromGlobal(global)))
                w = top->childAt(top->mapFromGlobal(global));
            if (w)
                break;
        }
        if (!w)
            w = QApplication::widgetAt(global);
        while (w && !w->acceptDrops())
            w = w->parentWidget();
        return w;
    }
    void Leave()
    {
        if (m_over) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(m_over, &leave);
        }
        m_over = nullptr;
    }
    void Over(QPoint global)
    {
        QWidget* target = TargetAt(global);
        if (target != m_over) {
            Leave();
            m_over = target;
            if (target) {
                QDragEnterEvent enter(target->mapFromGlobal(global), m_allowed, m_data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(target, &enter);
            }
        }
        if (!m_over)
            return;
        QDragMoveEvent move(m_over->mapFromGlobal(global), m_allowed, m_data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_over, &move);
        m_accepted = move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
        if (m_accepted && onOver) {
            onOver();
            onOver = nullptr;
        }
    }
    void Drop(QPoint global)
    {
        Over(global);
        if (!m_over || !m_accepted) {
            Leave();
            return;
        }
        QDropEvent drop(m_over->mapFromGlobal(global), m_allowed, m_data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_over, &drop);
        m_result = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
        m_over = nullptr;
    }

    const QMimeData* m_data = nullptr;
    Qt::DropActions m_allowed;
    QPointer<QWidget> m_over;
    bool m_accepted = false;
    Qt::DropAction m_result = Qt::IgnoreAction;
    QEventLoop m_loop;
    int m_runs = 0;
};

// The button goes down at the widget's point; then the steps run one after the other, each on a
// timer of its own (a step that starts the drag only returns when the drag ends, so the next one
// is set off before it runs). False when they did not all run within the time.
inline bool PressAndRunSteps(QWidget* widget, QPoint at, std::vector<std::function<void()>> steps, int timeoutMs = 8000)
{
    auto left = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    auto done = std::make_shared<size_t>(0);
    auto next = std::make_shared<std::function<void()>>();
    *next = [left, done, weak = std::weak_ptr<std::function<void()>>(next)] {
        if (left->empty())
            return;
        const std::function<void()> step = left->front();
        left->erase(left->begin());
        if (auto again = weak.lock(); again && !left->empty())
            QTimer::singleShot(40, *again);
        step();
        ++*done;
    };
    const size_t count = left->size();
    QTest::mouseMove(widget, at);
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTimer::singleShot(40, *next);
    QElapsedTimer clock;
    clock.start();
    while (*done < count && clock.elapsed() < timeoutMs)
        QTest::qWait(10);
    QApplication::processEvents();
    return *done == count;
}

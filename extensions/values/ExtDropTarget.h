// The drop target of the standard extension list: dropped plain text is kept for the list, which
// then reads it as a template. A file dragged in is refused. Header-only, so that the list's own
// target can register it without linking these windows.
#pragma once

#include <QByteArray>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QObject>
#include <QWidget>

#include <functional>

class CSbvExtDropTarget : public QObject {
public:
    // dropped runs on the window's event loop after a drop, as the list's command would.
    CSbvExtDropTarget(QWidget* window, std::function<void()> dropped)
        : QObject(window), m_window(window), m_dropped(std::move(dropped))
    {
        window->setAcceptDrops(true);
        window->installEventFilter(this);
    }

    // The text of the last drop, handed over once.
    QByteArray TakeText()
    {
        QByteArray text;
        text.swap(m_text);
        return text;
    }

    // Plain text that is not a file being dragged.
    static bool Accepts(const QMimeData* data) { return data && data->hasText() && !data->hasUrls(); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != m_window)
            return false;
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(e);
            if (Accepts(drag->mimeData()) && (drag->possibleActions() & Qt::CopyAction)) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(e);
            if (!Accepts(drop->mimeData()) || !(drop->possibleActions() & Qt::CopyAction)) {
                drop->ignore();
                return true;
            }
            m_text = drop->mimeData()->text().toUtf8();
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            if (m_dropped)
                QMetaObject::invokeMethod(this, m_dropped, Qt::QueuedConnection);
            return true;
        }
        default: return false;
        }
    }

private:
    QWidget* m_window;  // the parent
    std::function<void()> m_dropped;
    QByteArray m_text;
};

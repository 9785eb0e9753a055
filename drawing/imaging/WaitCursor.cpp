// The wait cursor over QGuiApplication's override cursor.
#include "drawing/imaging/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

// Sets the override cursor in the constructor and restores it in the destructor; m_shown keeps the
// two paired when no cursor was set.
CRWaitCursor::CRWaitCursor()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app && QThread::currentThread() == app->thread()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_shown = true;
    }
}

CRWaitCursor::~CRWaitCursor()
{
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}

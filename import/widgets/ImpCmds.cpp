/*
 * Finds a toolbar action by the command id in its data, and recognizes the keys that would close a
 * dialog.
 */
#include "import/widgets/ImpCmds.h"

#include <QAction>
#include <QKeyEvent>
#include <QToolBar>

QAction* FindCmdAction(const QToolBar& bar, UINT id)
{
    for (QAction* a : bar.actions()) {
        if (a->data().toUInt() == id)
            return a;
    }
    return nullptr;
}

bool IsEndingKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Escape || event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

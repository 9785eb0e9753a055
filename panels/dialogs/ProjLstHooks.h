// What the project list dialog asks of the program: closing a deleted project that is open,
// moving a project's folder and comparing the open project's quantities with others.
#pragma once

#include "foundation/ServiceSlot.h"

#include <QString>
#include <QStringList>

struct RProjLstHooks {
    // The project was deleted: the command manager closes it when it is the open one and
    // reads its list of projects again.
    RSlot<void(const QString& projId)> projDeleted{"RProjLstHooks.projDeleted"};
    // Moves the project's files to a new folder; true when moved.
    RSlot<bool(const QString& projId)> moveProj{"RProjLstHooks.moveProj"};
    // The quantity comparison of the open project against the projects.
    RSlot<void(const QString& baseProjId, const QStringList& projIds)> compareProjs{"RProjLstHooks.compareProjs"};
};

RProjLstHooks& GetProjLstHooks();

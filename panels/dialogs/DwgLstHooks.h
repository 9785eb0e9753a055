// What the drawing list dialog asks of the program: deleting a drawing through the command
// manager, and moving drawings inside the project's folder.
#pragma once

#include "foundation/ServiceSlot.h"

#include <QString>
#include <QStringList>

struct RDwgLstHooks {
    // Tells the command manager the drawing goes and deletes it with what depends on it; on
    // failure the reason is shown and false answered.
    RSlot<bool(const QString& docId)> deleteDwg{"RDwgLstHooks.deleteDwg"};
    // Saves the open drawing's changes when the user agrees, then moves the drawings' files
    // to another folder of the project; true when they moved.
    RSlot<bool(const QString& projId, const QStringList& docIds)> moveDwgs{"RDwgLstHooks.moveDwgs"};
};

RDwgLstHooks& GetDwgLstHooks();

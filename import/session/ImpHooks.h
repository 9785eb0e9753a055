// What the import session asks of the rest of the program, installed at start-up.
#pragma once

#include "foundation/ServiceSlot.h"

#include <QString>

class CSbvDwgUpdInfo;

struct RImpHooks {
    // A drawing was added to a project, or a drawing or page got a new description: the
    // program's drawing list, measurement list and worksheet follow.
    RSlot<void(const CSbvDwgUpdInfo& notice)> dwgChanged{"RImpHooks.dwgChanged"};
    // A drawing the import had added was deleted again (its page is named anew).
    RSlot<void(const QString& docId)> dwgDeleted{"RImpHooks.dwgDeleted"};
    // The project open in the program, which the wizard preselects; empty when none.
    RSlot<QString()> openProjectId{"RImpHooks.openProjectId"};
};

RImpHooks& GetImpHooks();

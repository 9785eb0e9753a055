// What copying measurements to a compared drawing asks of the worksheet: assignments made and
// taken back through its own checks and refreshes, installed by the program at start-up.
#pragma once

#include "foundation/ServiceSlot.h"

#include <QString>

struct RDoxCopyHooks {
    // Assigns the measurement to the item with the displayed unit (negative: none); refusals
    // are shown there; true when stored.
    RSlot<bool(const QString& doxId, const QString& itemId, int unit)> assignDox{"RDoxCopyHooks.assignDox"};
    // Deletes the assignment, recomputes the item and refreshes the windows.
    RSlot<void(const QString& doxId, const QString& itemId)> unassignDox{"RDoxCopyHooks.unassignDox"};
    // Recomputes the item's formulas when nothing holds the recalculation back.
    RSlot<void(const QString& itemId)> recalcItem{"RDoxCopyHooks.recalcItem"};
};

RDoxCopyHooks& GetDoxCopyHooks();

// What the quantity worksheet window asks of the program above it: assignments through the
// change broadcast, the focus object of audit mode, the pick reply, and the commands of the
// worksheet exchange (templates, pasted items) that its menus offer.
#pragma once

#include "foundation/ServiceSlot.h"

#include <QString>

class CDlgItemTree;

struct RItemTreeHooks {
    // Assigns the measurement to the item and tells every window (the worksheet inserts the
    // row under row, or finds the item's row when row < 0); false when refused.
    RSlot<bool(const QString& doxId, const QString& itemId, int row)> assignDox{"RItemTreeHooks.assignDox"};
    // Takes the assignment back and tells every window.
    RSlot<void(const QString& doxId, const QString& itemId)> unassignDox{"RItemTreeHooks.unassignDox"};
    RSlot<void()> itemsChanged{"RItemTreeHooks.itemsChanged"};
    // Audit mode: kind 4 an item (or the project), 3 a measurement, 2 nothing.
    RSlot<void(int kind, const QString& id)> setFocusObj{"RItemTreeHooks.setFocusObj"};
    // Whether another program waits for a quantity, and the reply with the item's quantity.
    RSlot<bool()> isPicking{"RItemTreeHooks.isPicking"};
    RSlot<void(const QString& itemId)> replyQty{"RItemTreeHooks.replyQty"};
    // The worksheet exchange: the window's commands 33025 (save branch as template), 33026 and
    // 33244 (import template), 33052 (paste items) and 33245 (save project as template) on the
    // item nodeId (the project ID for the project row). Answers whether items were added; an
    // import gives them their rows in the window itself. Empty: those menu entries show disabled.
    RSlot<bool(CDlgItemTree& wnd, int command, const QString& nodeId)> exchange{"RItemTreeHooks.exchange"};
};

RItemTreeHooks& GetItemTreeHooks();

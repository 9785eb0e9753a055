// What the command manager asks of the quantity worksheet and the measurement list that the
// drawing window owns: whether each shows, the worksheet selecting an item, the list filtering
// on a bid code. The slots wait for those windows; until then they stay empty and callers
// go on as when the window does not show.
#pragma once

#include "foundation/ServiceSlot.h"

#include <QString>

struct RWksHooks {
    RSlot<bool()> isItemTreeVisible{"RWksHooks.isItemTreeVisible"};
    RSlot<void(const QString& itemId)> selectItem{"RWksHooks.selectItem"};
    RSlot<bool()> isDoxListVisible{"RWksHooks.isDoxListVisible"};
    // Through the list's bid-code column.
    RSlot<void(const QString& bidCode)> filterOnBidCode{"RWksHooks.filterOnBidCode"};
};

RWksHooks& GetWksHooks();

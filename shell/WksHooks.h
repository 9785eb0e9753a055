// What the command manager asks of the quantity worksheet and the measurement list that the
// drawing window owns: whether each shows, the worksheet selecting an item, the list filtering
// on a bid code. The worksheet windows set the entries when they are installed; an entry not
// set stands for a window that does not exist yet.
#pragma once

#include <QString>

#include <functional>

struct RWksHooks {
    std::function<bool()> isItemTreeVisible;
    std::function<void(const QString& itemId)> selectItem;
    std::function<bool()> isDoxListVisible;
    // Through the list's bid-code column.
    std::function<void(const QString& bidCode)> filterOnBidCode;
};

inline RWksHooks& GetWksHooks()
{
    static RWksHooks hooks;
    return hooks;
}

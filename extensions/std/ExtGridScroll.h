// The scrolling rules the extension grids' record managers share.
#pragma once

#include <algorithm>

// The top that shows the index among the visible rows.
inline int ExtTopToShow(int top, int visible, int index)
{
    if (index < top)
        return index;
    if (index >= top + visible)
        return std::max(0, index + 1 - visible);
    return top;
}

// After a delete, scrolled to the end the rows would show one empty row: the top follows.
inline int ExtTopAfterDelete(int top, int visible, int count)
{
    return top > 0 && top + visible > count ? top - 1 : top;
}

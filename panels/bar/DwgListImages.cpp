// The images the drawing lists show for drawing records and pages.
#include "panels/bar/DwgListImages.h"

#include <iterator>

int GetDwgStatusImage(int icon)
{
    static constexpr int kImages[] = {28, 29, 11, 12, 13, 14, 10, 16, 15, 18, 17};
    return icon >= 0 && icon < int(std::size(kImages)) ? kImages[icon] : -1;
}

bool IsDwgIconWithDoxes(int icon) { return icon == 6 || icon == 8 || icon == 10; }

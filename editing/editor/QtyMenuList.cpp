// The quantity list of a measurement's menus.
#include "editing/editor/QtyMenuList.h"

#include "model/doxels/SbvTkoQty.h"

void BuildQtyMenuList(CSbvTkoQtyArray& list, const CSbvDoxTko& tko)
{
    list.clear();
    tko.GetQtySelectors(list);
    std::erase_if(list, [&tko](const std::unique_ptr<CSbvTkoQty>& qty) { return !qty || !qty->HasValue(tko); });
}

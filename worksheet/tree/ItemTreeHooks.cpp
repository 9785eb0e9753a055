// The worksheet window's slot table.
#include "worksheet/tree/ItemTreeHooks.h"

RItemTreeHooks& GetItemTreeHooks() { return RSlotTableOf<RItemTreeHooks>::Get(); }

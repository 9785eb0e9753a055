// The slots of the extension windows.
#include "extensions/std/ExtStdHooks.h"

RExtStdHooks& GetExtStdHooks() { return RSlotTableOf<RExtStdHooks>::Get(); }

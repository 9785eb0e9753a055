// The import's service slots.
#include "import/session/ImpHooks.h"

RImpHooks& GetImpHooks() { return RSlotTableOf<RImpHooks>::Get(); }

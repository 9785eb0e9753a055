// The program's table of the services the project-database manager calls.
#include "stores/SbvProjDBMgr.h"

RProjDBHooks& GetProjDBHooks()
{
    static RSlotTable<RProjDBHooks> hooks;
    return hooks.Get();
}

namespace {
// Listed with the service slots from the start, for the start-up check.
[[maybe_unused]] const bool kSlotsListed = (GetProjDBHooks(), true);
}  // namespace

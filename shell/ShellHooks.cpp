// The tables of the services the shell calls.
#include "shell/ShellHooks.h"

#include "shell/PlanroomHooks.h"
#include "shell/WksHooks.h"

RShellHooks& GetShellHooks()
{
    static RSlotTable<RShellHooks> hooks;
    return hooks.Get();
}

RWksHooks& GetWksHooks()
{
    static RSlotTable<RWksHooks> hooks;
    return hooks.Get();
}

RPlanroomHooks& GetPlanroomHooks()
{
    static RSlotTable<RPlanroomHooks> hooks;
    return hooks.Get();
}

namespace {
// Listed with the service slots from the start, for the start-up check.
[[maybe_unused]] const bool kSlotsListed = (GetShellHooks(), GetWksHooks(), GetPlanroomHooks(), true);
}  // namespace

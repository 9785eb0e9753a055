// The tables of the services the shell calls.
#include "shell/ShellHooks.h"

#include "shell/PlanroomHooks.h"
#include "shell/WksHooks.h"

RShellHooks& GetShellHooks() { return RSlotTableOf<RShellHooks>::Get(); }
RWksHooks& GetWksHooks() { return RSlotTableOf<RWksHooks>::Get(); }
RPlanroomHooks& GetPlanroomHooks() { return RSlotTableOf<RPlanroomHooks>::Get(); }

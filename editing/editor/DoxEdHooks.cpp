// The editor's hooks into the program around it.
#include "editing/editor/DoxEdHooks.h"

#include "editing/editor/DoxEdHost.h"

namespace {
RDoxEdHooks& Hooks()
{
    static RSlotTable<RDoxEdHooks> hooks;
    return hooks.Get();
}

// Listed with the service slots from the start, for the start-up check.
[[maybe_unused]] const bool kSlotsListed = (Hooks(), true);
}  // namespace

void SetDoxEdHooks(RDoxEdHooks hooks) { Hooks() = std::move(hooks); }
const RDoxEdHooks& GetDoxEdHooks() { return Hooks(); }

RDoxEdTracker::~RDoxEdTracker() = default;
RDoxEdHost::~RDoxEdHost() = default;

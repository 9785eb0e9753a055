// The editor's hooks into the program around it.
#include "editing/editor/DoxEdHooks.h"

#include "editing/editor/DoxEdHost.h"

namespace {
RDoxEdHooks& Hooks() { return RSlotTableOf<RDoxEdHooks>::Get(); }
}  // namespace

void SetDoxEdHooks(RDoxEdHooks hooks) { Hooks() = std::move(hooks); }
const RDoxEdHooks& GetDoxEdHooks() { return Hooks(); }

RDoxEdTracker::~RDoxEdTracker() = default;
RDoxEdHost::~RDoxEdHost() = default;

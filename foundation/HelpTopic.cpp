// The help-topic hook.
#include "foundation/HelpTopic.h"

#include "foundation/ServiceSlot.h"

#include <mutex>

namespace {

// Keeps the help handler in a service slot; the lock covers both reading and replacing it, so the
// two calls may come from different threads.
std::mutex g_lock;

struct RHelpServices {
    RSlot<void(int helpId)> topic{"RHelpServices.topic"};
};

RSlot<void(int helpId)>& Handler() { return RSlotTableOf<RHelpServices>::Get().topic; }

}  // namespace

void ShowHelpTopic(int helpId)
{
    // Called from a copy after the lock is released, so a handler may itself install another.
    RHelpTopicHandler handler;
    {
        std::lock_guard hold(g_lock);
        handler = static_cast<const RHelpTopicHandler&>(Handler());
    }
    if (handler)
        handler(helpId);
}

RHelpTopicHandler SetHelpTopicHandler(RHelpTopicHandler handler)
{
    std::lock_guard hold(g_lock);
    RHelpTopicHandler previous = static_cast<const RHelpTopicHandler&>(Handler());
    Handler() = std::move(handler);
    return previous;
}

// The help-topic hook.
#include "foundation/HelpTopic.h"

#include <mutex>

namespace {

std::mutex g_lock;
RHelpTopicHandler g_handler;

}  // namespace

void ShowHelpTopic(int helpId)
{
    RHelpTopicHandler handler;
    {
        std::lock_guard hold(g_lock);
        handler = g_handler;
    }
    if (handler)
        handler(helpId);
}

RHelpTopicHandler SetHelpTopicHandler(RHelpTopicHandler handler)
{
    std::lock_guard hold(g_lock);
    std::swap(g_handler, handler);
    return handler;
}

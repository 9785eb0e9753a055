// Opening a help topic. The shell installs the handler at start-up, so that low layers can
// offer help without knowing the help viewer.
#pragma once

#include <functional>

using RHelpTopicHandler = std::function<void(int helpId)>;

// Opens the topic through the installed handler; nothing happens without one.
void ShowHelpTopic(int helpId);
// Installs the handler; returns the previous one.
RHelpTopicHandler SetHelpTopicHandler(RHelpTopicHandler handler);

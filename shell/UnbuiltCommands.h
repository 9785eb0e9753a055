// The commands that menus and bars show before the subsystem that carries them out exists: each
// is shown disabled, and choosing it (by key, say) does nothing. A row leaves the table when its
// subsystem lands.
#pragma once

#include "platform/wintypes.h"

#include <span>

struct RUnbuiltCmd {
    UINT id;
    const char* text;     // as the menu or button shows it
    const char* builder;  // the subsystem that will carry it out
    bool ribbonOnly = false;  // the menus and tool bars do not show it
    // A window already answers it (and would show it enabled): the frame keeps it from them.
    bool windowAnswers = false;
};

std::span<const RUnbuiltCmd> UnbuiltCommands();
// The row of the command; none for a command that runs.
const RUnbuiltCmd* FindUnbuiltCmd(UINT id);

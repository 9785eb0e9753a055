// The one table of the shell's hooks.
#include "shell/ShellHooks.h"

RShellHooks& GetShellHooks()
{
    static RShellHooks hooks;
    return hooks;
}

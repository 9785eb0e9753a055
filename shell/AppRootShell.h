// The composition root's part for the shell's own slots: the tool bars of other subsystems,
// who follows the open project, and the process-wide services the exit frees.
#pragma once

void InstallShellServices();

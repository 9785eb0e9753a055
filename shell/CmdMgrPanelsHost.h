// The program's hosts of the control panels: the drawing panels and the measurement panels read
// the command manager, the document and the main drawing window through them.
#pragma once

// Sets both hosts and lets the command manager follow the main window's working measurement.
// Called by the composition root, after the drawing window's and the editor's hooks.
void InstallCmdMgrPanels();

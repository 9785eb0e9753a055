// The main drawing window in the view, and the shell's side of the drawing window's hooks.
#pragma once

// Lets the view make its drawing window and gives the drawing windows the main frame's mask,
// commands, pane notices and the document's history. Called once at start-up.
void InstallShellDwgWnd();

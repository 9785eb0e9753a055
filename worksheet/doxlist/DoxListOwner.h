// The measurement list of a drawing window: made by its first "Measurement List Window"
// command, owned by the drawing window (deleted with it), forgotten when its window closes.
#pragma once

#include <functional>

class CRWndDwg;

// Installs the list as the drawing windows' own (finding, showing and the editor's measurement
// shown in it), and chains it onto the tool-window hooks for the drawing window that find
// returns: finishing its edit and following the project.
void ConnectDoxList(std::function<CRWndDwg*()> find);

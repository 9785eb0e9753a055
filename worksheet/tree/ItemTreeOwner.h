// The quantity worksheet of a drawing window: made by its first "Quantity Worksheet Window"
// command, owned by the drawing window (deleted with it), forgotten when its window closes.
#pragma once

#include <functional>

class CRWndDwg;

// Installs the worksheet as the drawing windows' own (finding, showing and the editor's
// measurement shown in it), and chains it onto the tool-window hooks for the drawing window
// that find returns: commands 33202 (float) and 33022 (breakdown structure), finishing its
// edit, and following the project.
void ConnectItemTree(std::function<CRWndDwg*()> find);

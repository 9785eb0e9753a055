// Window placements of Qt windows: show state and normal rectangle, as the settings keep them.
#pragma once

#include "platform/wintypes.h"

class QWidget;

// The show state (normal, minimised or maximised) and the normal rectangle; the minimised and
// maximised positions are (-1, -1). 0 without a window.
BOOL GetWindowPlacement(QWidget* window, WINDOWPLACEMENT* place);
// Puts the window at its normal rectangle and shows it in the show state (hides it for 0).
BOOL SetWindowPlacement(QWidget* window, const WINDOWPLACEMENT& place);

// Window placements of Qt windows: show state and normal rectangle, as the settings keep them.
#pragma once

#include "platform/wintypes.h"

class QString;
class QWidget;

// The show state (normal, minimised or maximised) and the normal rectangle; the minimised and
// maximised positions are (-1, -1). 0 without a window.
BOOL GetWindowPlacement(QWidget* window, WINDOWPLACEMENT* place);
// Puts the window at its normal rectangle and shows it in the show state (hides it for 0).
BOOL SetWindowPlacement(QWidget* window, const WINDOWPLACEMENT& place);

// From its first showing the window takes the placement stored under key (never minimised) and
// a minimum size in inches (0: none), and stores its placement on every move and resize.
void KeepWndPlacement(QWidget& window, const QString& key, double minWidthInches, double minHeightInches);

// Screen helpers: logical pixels per inch and the work areas of the monitors.
#pragma once

#include "platform/wintypes.h"

// The primary screen's logical pixels per inch, read on first use and kept (96 without a
// screen).
void GetScreenDpi(int* x, int* y);
// Lengths in inches as screen pixels, each plus 0.5 and truncated.
SIZE InchesToScreenPx(double xInches, double yInches);
// The available area of the monitor nearest the point; empty without a screen.
RECT GetWorkAreaNear(int x, int y);
// Moves a window position so that a window of that size lies in the work area nearest it.
void KeepRectOnScreen(POINT& position, LONG width, LONG height);
void KeepRectOnScreenRect(RECT& rect);

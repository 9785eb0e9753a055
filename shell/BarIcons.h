// The pictures of the takeoff and annotation tool bars' commands (shared with their menu items).
#pragma once

#include "platform/wintypes.h"

#include <QIcon>

// The command's picture; a null icon for a command that has none here.
QIcon BarCmdIcon(UINT command);

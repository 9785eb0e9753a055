// The program's own pictures of its commands, drawn at build time in 16, 24 and 32 pixels.
#pragma once

#include <QIcon>

// The command's picture as an icon that makes each size and state when a button first asks
// for it, from the pixels of the program's resources; null when the command has no picture.
QIcon DrawnCmdIcon(int commandId);

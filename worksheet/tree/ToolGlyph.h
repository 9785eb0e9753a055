// The pictures of the worksheet windows' tool-bar buttons: a short mark of each command.
#pragma once

#include <QIcon>

#include <map>

// The command's mark drawn on a 24-pixel square; an empty square for a command without one.
QIcon ToolGlyphIcon(const std::map<int, const char*>& glyphs, int id);

// Tooltip texts of any length, wrapped at a maximum width.
#pragma once

#include "platform/wintypes.h"

#include <QString>

// Answers a tooltip's request for its text: 0 for an empty text (tip untouched). With a
// maximum width above 0, a text wider than that (in the tooltip font) becomes rich text that
// wraps within it; other texts are given as they are.
BOOL FillToolTipText(QString* tip, const QString& text, int maxWidth);

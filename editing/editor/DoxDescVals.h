// What the document editor puts into the description dialog and takes out of it.
#pragma once

#include "foundation/Font.h"
#include "platform/wintypes.h"

#include <QString>

struct RDoxDescVals {
    // 1 measurement label, 2 text annotation, 3 other annotation.
    int Kind = 3;
    int FontAllowed = 0;
    CRFont Font{QStringLiteral("Arial"), 9, false, false, false};
    COLORREF BkColor = 0xFFFFFF;
    COLORREF TextColor = 0;
    QString Text;
    // Where the dialog opens (screen pixels) when placed; else at the cursor.
    int Placed = 0;
    int X = 0;
    int Y = 0;
    int LabelMoved = 0;
    QString Prompt;
    // Set by the dialog.
    int FontChanged = 0;
    int TextColorChanged = 0;
};

// Where a dialog's control sits in the dialog.
#pragma once

#include "platform/wintypes.h"

class QWidget;

// The rectangle of the dialog's control whose object name is the control id, in the
// dialog's client coordinates; false, leaving the rectangle, when the dialog has none.
bool GetDlgItemRectInParent(const QWidget* dialog, int id, RECT& rect);

// Queries of the host's windows: its main window, and whether one of its own dialogs is open.
#pragma once

#include <QString>

class QWidget;

// The host's main window ("xlmain"); null when there is none or the host refuses.
QWidget* GetExcelHwnd();
// A dialog of the host ("bosa_sdm_xl…") owned by its main window is open; with a caption, one
// of that caption (compared ignoring case; a dialog without a caption does not count).
bool IsExcelDialogOpen();
bool IsExcelDialogOpen(const QString& caption);

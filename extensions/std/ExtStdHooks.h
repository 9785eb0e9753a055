// What the extension windows ask of the program: the measurement the active drawing window is
// editing (for "Save && Test") and the copy window of all templates' variables.
#pragma once

#include "foundation/ServiceSlot.h"

class CDlgExtStdEditFmla;
class CSbvDoxTko;
class QWidget;

struct RExtStdHooks {
    // Null when no drawing window edits a measurement.
    RSlot<const CSbvDoxTko*()> editedTko{"RExtStdHooks.editedTko"};
    // The program's main window, the parent of the value dialog of a test.
    RSlot<QWidget*()> mainWindow{"RExtStdHooks.mainWindow"};
    // Opens the modeless copy window for the editor; it calls AddVarCopy and OnCopyWndClosed.
    RSlot<QWidget*(CDlgExtStdEditFmla& editor)> openCopyWnd{"RExtStdHooks.openCopyWnd"};
};

RExtStdHooks& GetExtStdHooks();

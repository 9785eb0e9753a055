// What the document editor tells the rest of the program (the change broadcast, the command
// panes, the worksheet), set at start-up by the shell. A hook that is not set does nothing.
#pragma once

#include <QString>

#include <functional>

class CRTrace;
class CSbvDox;
class CSbvDoxAno;
class CSbvDoxEd;
class CSbvDoxTko;
class CSbvMeasEdit;
class QWidget;

struct RDoxEdHooks {
    // A stored doxel changed (empty ID: several); recalc recomputes its worksheet items.
    std::function<void(QWidget* origin, const QString& id, bool recalc)> doxChanged;
    // A doxel was stored as a new row.
    std::function<void(QWidget* origin, const QString& id, const QString& group, bool isTko, const QString& dwgId)>
        doxAdded;
    // A doxel's rows were deleted (the object is not freed).
    std::function<void(const CSbvDox& dox)> doxDeleted;
    std::function<void()> doxSetChanged;
    // The pages of a multi-page measurement changed.
    std::function<void(QWidget* origin)> mpGroupChanged;
    // The command panes show the typed-value box of the editor, or remove it for none.
    std::function<void(CSbvMeasEdit* edit)> panesMeasEdit;
    // The command panes show the working annotation or measurement with the selection flags.
    std::function<void(const CSbvDoxAno* ano, const CSbvDoxTko* tko, int selFlags, bool mainWindow)> showWorkDox;
    // New measurements go to the current worksheet item (clear: drop the one-shot toggle).
    std::function<bool(bool clear)> isAutoAssign;
    std::function<bool(const QString& id)> assignToCurItem;
    // The trace of the current worksheet item; false when there is none or it has no trace.
    std::function<bool(CRTrace& trace)> curItemTrace;
    // The standard traces changed (one was chosen last).
    std::function<void()> tracesChanged;
    // The frame's open-dialog bits (0: none open); without the hook no dialog is open.
    std::function<int()> openDlgBits;
    // Switches the one-shot "Assign New Measurements" off.
    std::function<void()> clearAutoAssign;
    // Opens the modeless not-to-scale lengths dialog for the editor's working measurement.
    std::function<void(CSbvDoxEd& editor, CSbvDoxTko& tko)> openNtsDlg;
};

void SetDoxEdHooks(RDoxEdHooks hooks);
const RDoxEdHooks& GetDoxEdHooks();

// What the document editor tells the rest of the program (the change broadcast, the command
// panes, the worksheet), installed by the program's composition root. An empty slot does
// nothing.
#pragma once

#include "foundation/ServiceSlot.h"
#include "platform/wintypes.h"

#include <QString>

#include <memory>
#include <vector>

class CRTrace;
class CRTraceDSrc;
class CSbvDox;
class CSbvDoxAno;
class CSbvDoxEd;
class CSbvDoxEdMgr;
class CSbvDoxTko;
class CSbvMeasEdit;
class CSorbelDwg;
class QWidget;

struct RDoxEdHooks {
    // A stored doxel changed (empty ID: several); recalc recomputes its worksheet items.
    RSlot<void(QWidget* origin, const QString& id, bool recalc)> doxChanged{"RDoxEdHooks.doxChanged"};
    // A doxel was stored as a new row.
    RSlot<void(QWidget* origin, const QString& id, const QString& group, bool isTko, const QString& dwgId)>
        doxAdded{"RDoxEdHooks.doxAdded"};
    // A doxel's rows are about to be deleted (its assignments are still there).
    RSlot<void(const CSbvDox& dox)> doxDeleting{"RDoxEdHooks.doxDeleting"};
    // A doxel's rows were deleted (the object is not freed).
    RSlot<void(const CSbvDox& dox)> doxDeleted{"RDoxEdHooks.doxDeleted"};
    // Brackets the user's delete of the selection (true before, false after): the doxels
    // reported deleted in between are the ones the user chose to delete.
    RSlot<void(bool begin)> userDelete{"RDoxEdHooks.userDelete"};
    // The user made a new change (an edit action was done and pushed): what was undone before
    // it can no longer be redone.
    RSlot<void()> actionPushed{"RDoxEdHooks.actionPushed"};
    RSlot<void()> doxSetChanged{"RDoxEdHooks.doxSetChanged"};
    // The pages of a multi-page measurement changed.
    RSlot<void(QWidget* origin)> mpGroupChanged{"RDoxEdHooks.mpGroupChanged"};
    // The command panes show the typed-value box of the editor, or remove it for none.
    RSlot<void(CSbvMeasEdit* edit)> panesMeasEdit{"RDoxEdHooks.panesMeasEdit"};
    // The command panes show the working annotation or measurement with the selection flags.
    RSlot<void(const CSbvDoxAno* ano, const CSbvDoxTko* tko, int selFlags, bool mainWindow)>
        showWorkDox{"RDoxEdHooks.showWorkDox"};
    // New measurements go to the current worksheet item (clear: drop the one-shot toggle).
    RSlot<bool(bool clear)> isAutoAssign{"RDoxEdHooks.isAutoAssign"};
    RSlot<bool(const QString& id)> assignToCurItem{"RDoxEdHooks.assignToCurItem"};
    // The current worksheet item's NodeID (empty: none); whether the stored doxel may go to it;
    // a doxel's assignment to an item taken off again.
    RSlot<QString()> curItemId{"RDoxEdHooks.curItemId"};
    // The current item as the assignment bar names it: code prefix, code and description.
    RSlot<QString()> curItemText{"RDoxEdHooks.curItemText"};
    RSlot<bool(const QString& id)> canAssignTo{"RDoxEdHooks.canAssignTo"};
    // The panes' item-assignment mode is on; an item chosen in the drawing's menu becomes the
    // current item (the panes and the assignment bar show it).
    RSlot<bool()> isAssignMode{"RDoxEdHooks.isAssignMode"};
    RSlot<void(const QString& nodeId)> selectItemForAsn{"RDoxEdHooks.selectItemForAsn"};
    RSlot<void(const QString& doxId, const QString& itemId)> unassignFromItem{"RDoxEdHooks.unassignFromItem"};
    // The trace of the current worksheet item; false when there is none or it has no trace.
    RSlot<bool(CRTrace& trace)> curItemTrace{"RDoxEdHooks.curItemTrace"};
    // The Cancel command while pattern search picks on the drawing or reviews: the search ends
    // its step; false when it had none.
    RSlot<bool()> psrchCancel{"RDoxEdHooks.psrchCancel"};
    // The standard traces changed (one was chosen last).
    RSlot<void()> tracesChanged{"RDoxEdHooks.tracesChanged"};
    // The frame's open-dialog bits (0: none open); without the hook no dialog is open.
    RSlot<int()> openDlgBits{"RDoxEdHooks.openDlgBits"};
    // Switches the one-shot "Assign New Measurements" off.
    RSlot<void()> clearAutoAssign{"RDoxEdHooks.clearAutoAssign"};
    // An estimating program waits for a quantity; the stored measurement's quantity record
    // answers it (false when it could not).
    RSlot<bool()> hasQtyRequest{"RDoxEdHooks.hasQtyRequest"};
    RSlot<bool(const CSbvDoxTko& tko)> replyQty{"RDoxEdHooks.replyQty"};
    // A new issue of the doxels (IDs separated by ';') of the project, edited in the issue
    // properties dialog of the drawing window's issue list.
    RSlot<void(const QString& projId, const QString& idList)> createIssue{"RDoxEdHooks.createIssue"};
    // Opens the modeless not-to-scale lengths dialog for the editor's working measurement.
    RSlot<void(CSbvDoxEd& editor, CSbvDoxTko& tko)> openNtsDlg{"RDoxEdHooks.openNtsDlg"};
    // "Trace Properties" of the traces of several measurements: the edited values after OK,
    // null after Cancel.
    RSlot<std::unique_ptr<CRTraceDSrc>(QWidget* owner, const std::vector<const CRTrace*>& traces)> editTraces{
        "RDoxEdHooks.editTraces"};
    // The annotation values the tool bars hold: of the window's own annotation tool bar, or of
    // the command manager's (bar: none). which 1 is the text/line colour, 0 the background.
    // The colour chooser opens (at the cursor for the context menu); false when the user chose
    // nothing.
    RSlot<bool(QWidget* bar, int which, bool fromMenu, QWidget* owner)> pickAnoColor{"RDoxEdHooks.pickAnoColor"};
    RSlot<COLORREF(QWidget* bar, int which)> anoColor{"RDoxEdHooks.anoColor"};
    // The layer ID chosen, empty for none.
    RSlot<QString(QWidget* bar)> anoLayer{"RDoxEdHooks.anoLayer"};
    RSlot<int(QWidget* bar)> anoLineThk{"RDoxEdHooks.anoLineThk"};
    RSlot<int(QWidget* bar)> anoTrans{"RDoxEdHooks.anoTrans"};
    // Quick takeoff's sub-editor goes to the editors of every drawing window but the given one;
    // none takes a shared sub-editor away from the editors that hold one.
    RSlot<void(CSbvDoxEdMgr* subEd, CSbvDoxEd* except)> shareSubEd{"RDoxEdHooks.shareSubEd"};
    // CRWndDwg::MsgPanes to the active drawing window: a quick-takeoff code for the field
    // that asked.
    RSlot<void(int code, void* field)> postPanesMsg{"RDoxEdHooks.postPanesMsg"};
    // The annotation tool bar shows the working annotation (none: the defaults) with the
    // selection flags.
    RSlot<void(QWidget* bar, const CSbvDoxAno* ano, int selFlags)> showAno{"RDoxEdHooks.showAno"};
    // Moves or copies the doxels (selection order) onto the drawing's comparison; true when
    // done, and the drawing's doxels are then read again.
    RSlot<bool(QWidget* owner, CSorbelDwg& dwg, const std::vector<CSbvDox*>& doxs)> moveCopyToCmp{
        "RDoxEdHooks.moveCopyToCmp"};
};

void SetDoxEdHooks(RDoxEdHooks hooks);
const RDoxEdHooks& GetDoxEdHooks();

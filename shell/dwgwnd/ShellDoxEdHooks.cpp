// The document editor's notices into the change broadcast and the command manager's current
// item.
#include "shell/dwgwnd/ShellDwgWnd.h"

#include "stores/SbvProjDBMgr.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/DoxEdMgr.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "panels/dialogs/DlgIssLst.h"
#include "panels/dialogs/IssLstOwner.h"
#include "projects/dwgwnd/DlgDwg.h"
#include "projects/dwgwnd/DlgDwgMgr.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "model/projects/SbvItemNode.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "model/drawing/SorbelDwg.h"
#include "shell/DoxDelHistory.h"
#include "shell/SorbelDoc.h"
#include "shell/ViewNotify.h"
#include "model/qty/VrnoQty.h"

namespace {

// InstallShellDoxEdHooks fills the editor's table of callbacks, through which the editor reaches
// the shell. The callbacks capture nothing: they look up the command manager, drawing window or
// document when they run, and a null lookup ends in false, an empty text, 0 or no action. Changes
// go out through the Notify functions, questions about the current item go to the command manager,
// and deletions go to the deletion history as well as to the views. EditedGroup and ShareSubEd
// find the editors that a group change or a shared sub-editor concerns.
CSbvCmdMgr* Mgr() { return CSbvCmdMgr::Find(); }

// The multi-page group the main window's editor works on; none for another window's edit.
const CSbvMPTko* EditedGroup(const QWidget* origin)
{
    CRWndDwg* wnd = GetMainDwgWnd();
    RDwgEditor* editor = wnd ? wnd->PeekDoxEd() : nullptr;
    const CSbvDoxTko* tko = editor ? editor->GetEditTko() : nullptr;
    // With no measurement being edited, or with an edit that did not come from the main frame,
    // there is no group to name, and mpGroupChanged falls back to the general change notice.
    if (!tko || origin != static_cast<const QWidget*>(GetMainFrame()))
        return nullptr;
    return tko->FindMPTko();
}

// The editors of the main drawing window and of its extra drawing windows (made on first use)
// get the shared sub-editor, but the one given; none takes a shared one away.
void ShareSubEd(CSbvDoxEdMgr* subEd, CSbvDoxEd* except)
{
    std::vector<CRWndDwgLt*> wnds;
    if (CRWndDwg* main = GetMainDwgWnd())
        wnds.push_back(main);
    if (CRDlgDwgMgr* extra = GetMainDlgDwgMgr())
        for (int i = 0; i < extra->GetCount(); ++i)
            wnds.push_back(&extra->GetWnd(i)->GetView());
    for (CRWndDwgLt* wnd : wnds) {
        // The cast gives null for an editor that is not a CSbvDwgDoxEd, and such a window is
        // passed over.
        auto* adapter = dynamic_cast<CSbvDwgDoxEd*>(wnd->GetDoxEd());
        CSbvDoxEd* editor = adapter ? &adapter->GetEditor() : nullptr;
        if (!editor || editor == except)
            continue;
        // An editor's own point editor stays when a shared one is taken away.
        if (subEd || (editor->GetSubEd() && editor->GetSubEd()->IsShared()))
            editor->SetSharedSubEd(subEd);
    }
}

}  // namespace

void InstallShellDoxEdHooks()
{
    // The table is copied, changed and set back at the end, so a hook that is not assigned here
    // keeps the value it had.
    RDoxEdHooks hooks = GetDoxEdHooks();
    hooks.doxChanged = [](QWidget* origin, const QString& id, bool recalc) { NotifyDoxChanged(origin, id, recalc); };
    hooks.doxAdded = [](QWidget* origin, const QString& id, const QString& group, bool isTko, const QString& dwgId) {
        NotifyDoxAdded(origin, id, group, isTko, dwgId);
    };
    // The history hears of a doxel twice: NoteAsns at the deleting notice, then Record at the
    // deleted one, just before the views are told.
    hooks.doxDeleting = [](const CSbvDox& dox) { CSbvDoxDelHistory::Get().NoteAsns(dox); };
    hooks.doxDeleted = [](const CSbvDox& dox) {
        CSbvDoxDelHistory::Get().Record(dox);
        CSbvViewNotify::OnDoxDeleted(dox);
    };
    hooks.userDelete = [](bool begin) {
        CSbvDoxDelHistory& history = CSbvDoxDelHistory::Get();
        if (!begin) {
            history.End();
            return;
        }
        // The history's batch begins with the ID of the drawing shown, or with an empty ID when
        // there is no document or drawing; the later call with begin false ends it.
        const CSorbelDoc* doc = GetSorbelDoc();
        history.Begin(doc && doc->GetDwg() ? doc->GetDwg()->GetID() : QString());
    };
    hooks.actionPushed = [] { CSbvDoxDelHistory::Get().DropRedo(); };
    hooks.doxSetChanged = [] { NotifyDoxSetChanged(); };
    hooks.mpGroupChanged = [](QWidget* origin) {
        // A known group is passed on as such. Otherwise the empty ID reports a change without
        // naming a doxel, with recalc set.
        if (const CSbvMPTko* group = EditedGroup(origin))
            NotifyDoxGroupChanged(origin, *group);
        else
            NotifyDoxChanged(origin, QString(), true);
    };
    hooks.isAutoAssign = [](bool clear) {
        CSbvCmdMgr* mgr = Mgr();
        return mgr && mgr->IsAutoAssign(clear);
    };
    hooks.assignToCurItem = [](const QString& id) { return CSbvViewNotify::AssignDoxToCurItem(id); };
    hooks.curItemId = [] {
        const CSbvCmdMgr* mgr = Mgr();
        return mgr ? mgr->GetCurItemId() : QString();
    };
    hooks.curItemText = [] {
        const CSbvCmdMgr* mgr = Mgr();
        return mgr ? mgr->GetCurItemText() : QString();
    };
    hooks.canAssignTo = [](const QString& id) {
        CSbvCmdMgr* mgr = Mgr();
        return mgr && mgr->CanAssignTo(id);
    };
    hooks.isAssignMode = [] {
        const CSbvCmdMgr* mgr = Mgr();
        return mgr && mgr->GetAssignMode() != 0;
    };
    hooks.selectItemForAsn = [](const QString& nodeId) {
        // -2: every pane and the assignment bar are told.
        if (CSbvCmdMgr* mgr = Mgr())
            mgr->SetCurItem(nodeId, -2);
    };
    hooks.unassignFromItem = [](const QString& doxId, const QString& itemId) { UnassignDox(doxId, itemId); };
    hooks.curItemTrace = [](CRTrace& trace) {
        CSbvCmdMgr* mgr = Mgr();
        CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
        CSbvItemNode node;
        // trace is written only after the current item has been read from an open database. If the
        // item's own trace is unset the result is still false, although trace has been overwritten
        // by then, so a caller must go by the result.
        if (!mgr || !mgr->HasCurItem() || !db || !db->IsOpen() || !db->GetItemNode(mgr->GetCurItemId(), 0, &node))
            return false;
        trace.Copy(node.GetTrace());
        return !trace.IsUnset();
    };
    hooks.tracesChanged = [] { NotifyTracesChanged(); };
    hooks.createIssue = [](const QString& projId, const QString& idList) {
        if (CRWndDwg* wnd = GetMainDwgWnd())
            IssueListOf(*wnd).NewIssueForDoxels(projId, idList);
    };
    hooks.hasQtyRequest = [] {
        const CSbvCmdMgr* mgr = Mgr();
        return mgr && mgr->GetRequester() != 0;
    };
    hooks.replyQty = [](const CSbvDoxTko& tko) {
        CSbvCmdMgr* mgr = Mgr();
        CVrnoQty qty;
        // The order of the tests matters: the text is sent only when the manager exists and
        // FillFromTko has succeeded, and the hook gives true only when ReplyToRequester returns
        // non-zero.
        return mgr && qty.FillFromTko(tko, CSbvProjDBMgr::Find()) && mgr->ReplyToRequester(qty.ToText()) != 0;
    };
    hooks.openDlgBits = [] {
        const CSbvViewNotify* notify = CSbvViewNotify::GetHead();
        // Without a view notifier the mask is 0, which reads the same as no dialog bit set.
        return notify ? int(notify->GetDlgMask()) : 0;
    };
    hooks.clearAutoAssign = [] {
        if (CSbvCmdMgr* mgr = Mgr())
            mgr->SetAutoAssign(false);
    };
    hooks.shareSubEd = [](CSbvDoxEdMgr* subEd, CSbvDoxEd* except) { ShareSubEd(subEd, except); };
    hooks.postPanesMsg = [](int code, void* field) {
        if (CRWndDwg* wnd = GetMainDwgWnd())
            wnd->PostWndMsg(CRWndDwg::MsgPanes, code, field);
    };
    SetDoxEdHooks(std::move(hooks));
}

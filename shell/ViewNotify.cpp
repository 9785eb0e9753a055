// The notification chain, the mask and the broadcasts to the command panes.
#include "shell/ViewNotify.h"

#include "stores/SbvProjDBMgr.h"
#include "drawing/print/BchPrtMgr.h"
#include "model/drawing/DwgHooks.h"
#include "model/drawing/SorbelDwg.h"
#include "model/doxels/SbvDox.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvMPTko.h"
#include "model/projects/SbvDwgTag.h"
#include "shell/CmdMgr.h"
#include "panels/bar/CtrlPanel.h"
#include "panels/dialogs/IssLstOwner.h"
#include "shell/DwgViewWnd.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"

namespace {

// Head of a doubly linked chain, the newest object first. Null means that there is no notification
// object; the broadcasts to the panels then reach nobody.
CSbvViewNotify* g_head = nullptr;

// Calls each existing panel in index order, whether its pane is visible or hidden. The test for
// the chain and the command manager sits here, so broadcasts that do nothing else need no test of
// their own.
template <class F>
void ForEachPanel(F call)
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    if (!g_head || !mgr)
        return;
    for (int n = 0; n < CSbvCmdMgr::kPaneCount; ++n) {
        if (RCtrlPanel* panel = mgr->GetPanel(n))
            call(*panel);
    }
}

// A project database that exists but is not open counts as none, so callers have one null test to
// make.
CSbvProjDBMgr* OpenDb()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    return db && db->IsOpen() ? db : nullptr;
}

CSorbelDwg* OpenDwg()
{
    CSorbelDoc* doc = GetSorbelDoc();
    return doc ? doc->GetDwg() : nullptr;
}

// The main drawing window stands for the main frame as a broadcast's origin.
bool IsMainFrame(const QWidget* origin)
{
    CSorbelDoc* doc = GetSorbelDoc();
    return origin && doc && origin == static_cast<const QWidget*>(&doc->GetFrame());
}

void RepaintDwgWnd()
{
    CSorbelDoc* doc = GetSorbelDoc();
    if (RDwgViewWnd* wnd = doc ? doc->GetView().GetDwgWnd() : nullptr)
        wnd->Repaint();
}

// A companion entry called when its window exists.
template <class... Args>
void Tell(const std::function<void(Args...)>& entry, const auto&... args)
{
    if (entry)
        entry(args...);
}

// The open drawing's trace legend is built again and the drawing window repainted.
void RepaintDwgLegend()
{
    CSorbelDwg* dwg = OpenDwg();
    // A drawing without a legend is not repainted at all; a caller that needs the repaint in any
    // case uses RepaintDwgWnd.
    if (!dwg || !dwg->GetLegend())
        return;
    dwg->GetLegend()->SetRebuild();
    RepaintDwgWnd();
}

}  // namespace

RViewCompanions& GetViewCompanions() { return RSlotTableOf<RViewCompanions>::Get(); }

// Puts the new object in front. After A and then B are made, the head is B, whose next is A, and
// A's previous is B.
CSbvViewNotify::CSbvViewNotify()
{
    m_next = g_head;
    if (g_head)
        g_head->m_prev = this;
    g_head = this;
}

// Batch printing ends first, while the object is still in the chain. Then the neighbours are
// joined: with B in front of A, deleting B makes A the head, and deleting A leaves B as the head
// with no next.
CSbvViewNotify::~CSbvViewNotify()
{
    EndBchPrt();
    if (m_prev)
        m_prev->m_next = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    if (g_head == this)
        g_head = m_next;
}

CSbvViewNotify* CSbvViewNotify::GetHead() { return g_head; }

void CSbvViewNotify::SetDlgOpen(bool set, WORD bits)
{
    if (set)
        m_dlgMask |= bits;
    else
        m_dlgMask &= WORD(~bits);
}

void CSbvViewNotify::SetDoxFilter(int kind, const QString& text)
{
    m_filterKind = kind;
    m_filterText = text;
}

// Gives a drawing the filter kept in the head object, which SetFocusObj stores even while no
// drawing is open.
void CSbvViewNotify::ApplyDoxFilter(CSorbelDwg& dwg)
{
    if (g_head)
        dwg.SetDoxFilter(g_head->m_filterKind, g_head->m_filterText);
}

void CSbvViewNotify::SetFocusObj(int kind, const QString& text)
{
    if (!g_head)
        return;
    // Stored before the open drawing is touched, so that ApplyDoxFilter can give the same filter
    // to another drawing later.
    g_head->SetDoxFilter(kind, text);
    // Kinds 3 and 4 end the issue list's audit mode and kind 1 that of the item tree; other kinds
    // leave both as they are.
    if (kind == 3 || kind == 4)
        IssueListAuditModeOff();
    if (const auto& off = GetViewCompanions().itemTreeAuditOff; kind == 1 && off)
        off();
    if (CSorbelDwg* dwg = OpenDwg()) {
        dwg->SetDoxFilter(kind, text);
        // The document needs no null test here, since OpenDwg has just found a drawing in it.
        if (RDwgViewWnd* wnd = GetSorbelDoc()->GetView().GetDwgWnd())
            wnd->Repaint();
    }
}

// Without a notification object no dialog can be recorded as open, so this and the next two tests
// answer true and hold nothing back.
bool ViewNoDlgOpen() { return !g_head || g_head->NoDlgOpen(); }

bool ViewCanEdit() { return !g_head || g_head->CanEdit(); }

bool ViewNoBlockingDlg() { return !g_head || g_head->NoBlockingDlg(); }

// Asks the drawing window even when no drawing is open, whereas CanLeaveDwgView answers true at
// once in that case.
bool CanLeaveDwgTool()
{
    CSorbelDoc* doc = GetSorbelDoc();
    RDwgViewWnd* wnd = doc ? doc->GetView().GetDwgWnd() : nullptr;
    return !wnd || wnd->CanLeave();
}

bool CanLeaveItemTree()
{
    const auto& canLeave = GetViewCompanions().itemTreeCanLeave;
    return !canLeave || canLeave();
}

// Without an open project, out keeps its old value. With one, out is overwritten even when its ID
// is empty and the result is false.
bool GetCurProjIdText(QString& out)
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    if (!mgr || !mgr->IsProjOpen())
        return false;
    out = mgr->GetCurProjId();
    return !out.isEmpty();
}

void NotifyCtrlPanels(int event)
{
    // The drawing records changed: the drawing selector reads its own again when it next needs them.
    if (event == CSbvViewNotify::DwgRecsChanged && GetShellHooks().selectorDwgListChanged)
        GetShellHooks().selectorDwgListChanged();
    ForEachPanel([event](RCtrlPanel& panel) { panel.OnChange(event); });
}

void NotifyPanesViewMoved(int value)
{
    ForEachPanel([value](RCtrlPanel& panel) { panel.OnViewMoved(value); });
}

void NotifyPanesDwgMsg(int value, void* object)
{
    ForEachPanel([value, object](RCtrlPanel& panel) { panel.OnDwgMsg(value, object); });
}

void PanesIdle(int count)
{
    ForEachPanel([count](RCtrlPanel& panel) { panel.OnIdle(count); });
}

// Brings up a pane with the PSrch panel and returns true when it changed something. In order of
// preference: nothing if a visible pane has the panel already, else the first hidden pane that has
// it, else the panel is added to the last visible pane. With pane 0 visible without it and pane 1
// hidden with it, pane 1 is shown.
bool ShowPSrchPane()
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    if (!g_head || !mgr)
        return false;
    int lastVisible = -1;
    int hiddenWithPanel = -1;
    for (int n = 0; n < CSbvCmdMgr::kPaneCount; ++n) {
        RCtrlPanel* panel = mgr->GetPanel(n);
        if (!mgr->GetPane(n))
            continue;
        if (mgr->IsPaneVisible(n)) {
            // The loop must look at every pane before anything is shown, because a later visible
            // pane may hold the panel although an earlier hidden one does too.
            if (panel && panel->HasPSrchPanel())
                return false;
            lastVisible = n;
        } else if (hiddenWithPanel < 0 && panel && panel->HasPSrchPanel()) {
            hiddenWithPanel = n;
        }
    }
    if (hiddenWithPanel >= 0) {
        mgr->ShowPane(hiddenWithPanel, true);
        return true;
    }
    int chosen = lastVisible;
    // With no pane visible, pane 0 is shown first so that the panel has a place to appear.
    if (chosen < 0) {
        mgr->ShowPane(0, true);
        chosen = 0;
    }
    if (RCtrlPanel* panel = mgr->GetPanel(chosen))
        panel->ShowPSrchPanel();
    return true;
}

// Carries a change of one doxel to the item tree, the drawing, the lists, the selector and the
// panels, in that order. With recompute the items it is assigned to are calculated first, so the
// windows told afterwards read the new values; without it only the doxel's entry in the tree is
// refreshed.
void NotifyDoxChanged(const QWidget* origin, const QString& doxId, bool recompute)
{
    if (!g_head)
        return;
    const RViewCompanions& windows = GetViewCompanions();
    CSbvProjDBMgr* db = OpenDb();
    if (recompute) {
        QStringList nodeIds;
        if (db && !doxId.isEmpty())
            db->ListDoxAsnNodeIds(doxId, &nodeIds);
        RecalcItemsForDoxes(nodeIds);
        // The tree is rebuilt only when the doxel has assignments. An empty ID or a closed
        // database leaves the list empty, and the tree is left alone.
        if (!nodeIds.isEmpty())
            Tell(windows.itemTreeRebuild);
    } else {
        Tell(windows.itemTreeRefreshDox, doxId);
    }
    // An empty ID stands for a change of several doxels: the drawing reads them all again.
    CSorbelDwg* dwg = OpenDwg();
    RDwgViewWnd* wnd = dwg ? GetSorbelDoc()->GetView().GetDwgWnd() : nullptr;
    // A change that comes from the main frame is already in the drawing window and is not loaded
    // again. A doxel of another project than the open drawing's is passed over.
    if (wnd && !IsMainFrame(origin) && (doxId.isEmpty() || ProjIdOf(doxId) == dwg->GetProjID()))
        wnd->ReloadDox(doxId);
    if (!doxId.isEmpty()) {
        Tell(windows.doxListSelect, doxId);
        IssueListTargetChanged(doxId);
    }
    if (const auto& selector = GetShellHooks().selectorDoxChanged)
        selector(origin, doxId);
    NotifyCtrlPanels(CSbvViewNotify::DoxChanged);
}

// Reports a whole group through its root doxel. With CurIndex 2 the origin passed on is null,
// which IsMainFrame does not take for the main frame, so the drawing window reloads even after its
// own edit.
void NotifyDoxGroupChanged(const QWidget* origin, const CSbvMPTko& group)
{
    if (!g_head || group.GetMemberCount() == 0)
        return;
    // Edited on another page than the root's, the root's own window must follow too.
    NotifyDoxChanged(group.CurIndex == 0 ? origin : nullptr, group.GetRootID(), true);
}

void NotifyDoxAdded(const QWidget* origin, const QString& doxId, const QString& otherId, bool addToList,
                    const QString& dwgId)
{
    if (!g_head || doxId.isEmpty())
        return;
    // A member other than its group's root has no row of its own.
    if (addToList && (otherId.isEmpty() || otherId == doxId))
        Tell(GetViewCompanions().doxListAdd, doxId);
    CSorbelDwg* dwg = OpenDwg();
    CSbvProjDBMgr* db = OpenDb();
    // The doxel is loaded only when the open drawing is the one it was added to and does not hold
    // it yet, which prevents a second copy. The main frame's own additions are left out.
    if (dwg && db && !IsMainFrame(origin) && dwg->GetID() == dwgId && !dwg->FindDoxById(doxId)) {
        // The doxel may not load; the drawing then stays as it is, but the selector and the panels
        // below are still told.
        if (std::unique_ptr<CSbvDox> dox = db->LoadDox(doxId, 0, 3)) {
            dwg->AddDoxUpdated(std::move(dox));
            // A new member also changes its group, so the doxels of the root's ID are read again
            // as well.
            if (!otherId.isEmpty() && otherId != doxId)
                dwg->ReloadDoxsById(otherId, {});
            RepaintDwgWnd();
        }
    }
    if (const auto& selector = GetShellHooks().selectorDoxAdded)
        selector(origin, doxId, dwgId);
    CSbvViewNotify::OnDoxListChanged(dwgId);
}

namespace {

// The lists drop a deleted doxel; with takeOff the open drawing drops it too and its window's
// editor hears of it.
void TellDoxDeleted(const QString& doxId, const QString& rootId, const QString& dwgId, bool itemTreeToo,
                    bool assignable, bool takeOff)
{
    if (!g_head || doxId.isEmpty())
        return;
    // The issue list hears of each deleted member, while the doxel list and the item tree below
    // hear only of a root or a doxel without a group.
    IssueListTargetDeleted(doxId);
    if (rootId.isEmpty() || rootId == doxId) {
        const RViewCompanions& windows = GetViewCompanions();
        if (assignable)
            Tell(windows.doxListRemove, doxId);
        if (itemTreeToo)
            Tell(windows.itemTreeRemoveDox, doxId);
    }
    if (const auto& selector = GetShellHooks().selectorDoxDeleted)
        selector(doxId, dwgId);
    CSorbelDwg* dwg = OpenDwg();
    // takeOff and the drawing's ID are tested before the delete call, which is itself part of the
    // condition: the editor is told only when the drawing really dropped the doxel.
    if (takeOff && dwg && dwg->GetID() == dwgId && dwg->DeleteDoxById(doxId)) {
        if (RDwgViewWnd* wnd = GetSorbelDoc()->GetView().GetDwgWnd())
            wnd->OnDoxDeleted(doxId);
        RepaintDwgWnd();
    }
}

}  // namespace

// Tells of one doxel and always takes it off the open drawing. The closing broadcasts that
// OnDoxDeleted sends, for the doxel list and the doxel set, are not sent from here.
void NotifyDoxDeleted(const QString& doxId, const QString& rootId, const QString& dwgId, bool itemTreeToo,
                      bool assignable)
{
    TellDoxDeleted(doxId, rootId, dwgId, itemTreeToo, assignable, true);
}

void CSbvViewNotify::OnDoxDeleted(const CSbvDox& dox)
{
    if (!g_head)
        return;
    const QString dwgId = dox.GetVals().DwgID;
    // The editor that deleted a doxel of the open drawing takes that one off the drawing itself.
    CSorbelDwg* open = OpenDwg();
    const bool ownEdit = open && dox.GetDwg() == open;
    const CSbvMPTko* group = dox.IsTko() ? static_cast<const CSbvDoxTko&>(dox).FindMPTko() : nullptr;
    if (dox.IsMultiPage() && group) {
        // A page that only left its group takes nothing else with it: the members whose rows
        // are gone are the deleted ones.
        CSbvProjDBMgr* db = OpenDb();
        for (int n = 0; n < group->GetMemberCount(); ++n) {
            // Without an open database no row can be looked up, and each member is treated as
            // deleted.
            const CSbvMPTkoMem& member = group->GetMember(n);
            if (db && db->SeekDox(member.DoxID, 0))
                continue;
            // When the open drawing's editor deletes member B of a group A, B, C, B is left to the
            // editor, while A and C are taken off if they lie on that drawing.
            const bool takeOff = !ownEdit || member.DoxID != dox.GetOwnID();
            TellDoxDeleted(member.DoxID, group->GetRootID(), member.DwgID, n == 0, true, takeOff);
        }
    } else {
        // The empty root ID makes TellDoxDeleted treat the doxel as its own root, so the lists
        // drop its row.
        TellDoxDeleted(dox.GetOwnID(), QString(), dwgId, true, dox.IsAssignable(), !ownEdit);
    }
    // Sent once after all members, so the panels do not refresh for each page of the group.
    OnDoxListChanged(dwgId);
    NotifyDoxSetChanged();
}

// otherId is the group's root, or empty for a doxel without a group. For member B of root A the
// lists are skipped, since B has no row, but a drawing that holds B reloads by A's ID.
void NotifyDoxIdChanged(const QString& doxId, const QString& otherId, const QString& dwgId, bool worksheetToo,
                        bool listToo)
{
    if (!g_head || doxId.isEmpty())
        return;
    if (otherId.isEmpty() || otherId == doxId) {
        const RViewCompanions& windows = GetViewCompanions();
        if (listToo)
            Tell(windows.doxListRefresh, doxId);
        if (worksheetToo)
            Tell(windows.itemTreeRefreshDox, doxId);
    }
    CSorbelDwg* dwg = OpenDwg();
    if (dwg && dwg->GetID() == dwgId && dwg->FindDoxById(doxId)) {
        dwg->ReloadDoxsById(otherId.isEmpty() ? doxId : otherId, {});
        RepaintDwgWnd();
    }
}

// Reports each member of a group with its own drawing, because the pages can lie on different
// drawings and only the open one needs to reload. The worksheet is refreshed for the first member
// only, and the closing broadcasts go out once.
void NotifyDoxUpdated(const CSbvDox& dox)
{
    if (!g_head)
        return;
    const CSbvMPTko* group = dox.IsTko() ? static_cast<const CSbvDoxTko&>(dox).FindMPTko() : nullptr;
    if (dox.IsMultiPage() && group) {
        for (int n = 0; n < group->GetMemberCount(); ++n) {
            const CSbvMPTkoMem& member = group->GetMember(n);
            NotifyDoxIdChanged(member.DoxID, group->GetRootID(), member.DwgID, n == 0, true);
        }
    } else {
        NotifyDoxIdChanged(dox.GetOwnID(), QString(), dox.GetVals().DwgID, true, dox.IsAssignable());
    }
    CSbvViewNotify::OnDoxListChanged(dox.GetVals().DwgID);
    NotifyDoxSetChanged();
}

void CSbvViewNotify::OnDoxListChanged(const QString& dwgId)
{
    if (!g_head)
        return;
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    // The panels are told only when the manager could refresh the drawing's record. The legend is
    // rebuilt in either case.
    if (!mgr || mgr->RefreshDwgTag(dwgId))
        NotifyCtrlPanels(DoxListChanged);
    RepaintDwgLegend();
}

namespace {

// The layer dialogs and the trace editor's new layers end in these broadcasts: the annotation
// bar lists the standard layers as they are now.
void RefillLayerCombo()
{
    if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
        mgr->FillLayerCombo(nullptr);
}

}  // namespace

void NotifyDoxSetChanged()
{
    if (!g_head)
        return;
    RefillLayerCombo();
    NotifyCtrlPanels(CSbvViewNotify::DoxSetChanged);
}

void NotifyItemsChanged() { NotifyCtrlPanels(CSbvViewNotify::ItemsChanged); }

void NotifyTracesChanged()
{
    RefillLayerCombo();
    NotifyCtrlPanels(CSbvViewNotify::TracesChanged);
}

void NotifyFilterChanged()
{
    NotifyCtrlPanels(CSbvViewNotify::FilterChanged);
    RepaintDwgLegend();
}

void NotifyScalesChanged()
{
    NotifyCtrlPanels(CSbvViewNotify::ScalesChanged);
    RepaintDwgLegend();
}

void NotifyLabelsChanged() { NotifyCtrlPanels(CSbvViewNotify::LabelsChanged); }

void NotifyPageChanged() { NotifyCtrlPanels(CSbvViewNotify::PageChanged); }

void NotifyRotated() { NotifyCtrlPanels(CSbvViewNotify::Rotated); }

void NotifyCurDwgRecChanged() { NotifyCtrlPanels(CSbvViewNotify::CurDwgRecChanged); }

// Sends the panels the same event as NotifyDoxChanged, but calculates no items and leaves the
// lists and the drawing alone.
void NotifyDoxValueChanged() { NotifyCtrlPanels(CSbvViewNotify::DoxChanged); }

void NotifyBrkdnChanged() { NotifyCtrlPanels(CSbvViewNotify::BrkdnChanged); }

void NotifyDeactivated() { NotifyCtrlPanels(CSbvViewNotify::Deactivated); }

// Passes a new project on in a fixed order. The current item is cleared before the panels get the
// project, so that they do not meet an item of the previous one.
void OnProjectChanged(const QString& projId)
{
    if (!g_head)
        return;
    const RShellHooks& hooks = GetShellHooks();
    if (hooks.extSetProject)
        hooks.extSetProject(projId);
    if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
        mgr->ClearCurItem();
    ForEachPanel([&projId](RCtrlPanel& panel) { panel.SetProject(projId); });
    if (hooks.psrchSetProject)
        hooks.psrchSetProject(projId);
}

void OnIssuesImported(const QString& projId, const QString& issueId, bool rebuild)
{
    if (!g_head)
        return;
    // The tree is rebuilt only on request; the issue list is told in any case.
    if (rebuild)
        Tell(GetViewCompanions().itemTreeRebuild);
    IssueListIssuesImported(projId, issueId);
}

// Leaves the project through the command manager before the selector is told. It does not test the
// notification chain, so it also works without a notification object.
void LeaveForClose()
{
    if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
        mgr->LeaveProject(true);
    // Its windows are saved for the user and the project, then closed.
    if (const auto& selector = GetShellHooks().selectorSetProject)
        selector(QString());
}

void CSbvViewNotify::RefreshCurDwg()
{
    CSorbelDoc* doc = GetSorbelDoc();
    const CSorbelDwg* dwg = doc ? doc->GetDwg() : nullptr;
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    if (dwg && mgr) {
        // The current record may belong to another drawing than the open one; only a record with
        // the same ID takes over the description. The broadcast below goes out either way.
        if (CSbvDwgTag* record = mgr->GetCurDwgRec(); record && record->DocID == dwg->GetID()) {
            record->Desc = dwg->GetVals().Desc;
            mgr->RefreshCurDwgText();
        }
    }
    NotifyCtrlPanels(DwgRecsChanged);
}

// The quantity worksheet of the main drawing window wired to the change broadcast, the command
// manager's pick reply and the drill-down.
#include "shell/AppRootWks.h"

#include "drawing/window/WndDwg.h"
#include "model/projects/SbvItemNode.h"
#include "model/qty/VrnoQty.h"
#include "foundation/SbvPrefs.h"
#include "shell/BarIfc.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/ViewNotify.h"
#include "shell/WksHooks.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "stores/SbvProjDBMgr.h"
#include "worksheet/tree/DlgItemTree.h"
#include "worksheet/tree/ItemTreeHooks.h"
#include "worksheet/tree/ItemToolBar.h"
#include "worksheet/tree/ItemTreeOwner.h"

namespace {

// Connects the worksheet's item tree to the rest of the program by filling tables of callbacks.
// InstallItemTree sets what other code may ask of the tree and what the tree asks in return, while
// CreateItemBar builds the assignment bar on a site whose callbacks go mostly to the command
// manager. Callbacks that need the drawing window, the tree or the manager look it up at each
// call, so no stored pointer can go stale, and a missing one gives a neutral result such as false,
// an empty string or no action.
CDlgItemTree* Tree()
{
    const CRWndDwg* wnd = GetMainDwgWnd();
    return wnd ? wnd->GetItemTreeDlg() : nullptr;
}

bool TreeShown()
{
    const CRWndDwg* wnd = GetMainDwgWnd();
    return wnd && wnd->IsItemTreeVisible();
}

// The quantity record of an item for the program that asked.
QString ItemQtyText(const QString& itemId)
{
    // A missing or closed database and an unknown item all end in an empty text, which replyQty
    // below takes as nothing to send.
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    CSbvItemNode item;
    if (!db || !db->IsOpen() || !db->GetItemNode(itemId, 0, &item))
        return {};
    CVrnoQty qty;
    qty.FillFromItem(item, db);
    return qty.ToText();
}

// The assignment bar as the command manager's bar variant tells it of the current item and mode.
class CSbvBarItem : public CRToolBarItem, public RItemBar {
public:
    using CRToolBarItem::CRToolBarItem;
    void ShowItem(const CSbvItemNode* item) override { SetItem(item); }
    void ClearItem() override { Clear(); }
    // The bar knows only checked or unchecked, so every mode other than 0 shows as checked.
    void SetAssignMode(int mode) override { SetAutoAssignCheck(mode != 0); }
};

// The action callback keeps a reference to the frame, so the frame must outlive the site and the
// bar that holds it.
RItemBarSite ItemBarSite(CMainFrame& frame)
{
    RItemBarSite site;
    site.action = [&frame](UINT id, const QString& text) { return frame.CommandAction(id, text); };
    site.projId = [] {
        const CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
        // Without an open project the id is empty, even when the manager exists.
        return mgr && mgr->IsProjOpen() ? mgr->GetCurProjId() : QString();
    };
    site.noBlockingDlg = [] { return ViewNoBlockingDlg(); };
    site.curItemId = [] {
        const CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
        return mgr ? mgr->GetCurItemId() : QString();
    };
    site.curItemText = [] {
        const CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
        return mgr ? mgr->GetCurItemText() : QString();
    };
    site.setCurItem = [](const QString& itemId) {
        if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
            mgr->SetCurItem(itemId, -1);
    };
    site.isAutoAssign = [] {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
        return mgr && mgr->IsAutoAssign(false);
    };
    // Lasting until switched off; on only with the worksheet shown and an item current.
    site.setAutoAssign = [](bool on) {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
        if (!mgr)
            return;
        if (!on) {
            mgr->SetAutoAssign(false);
            // Switching off clears both the automatic assignment and the mode, while switching on
            // below sets mode 1 alone. A request to switch on that fails its conditions leaves the
            // manager as it was.
            mgr->SetAssignMode(0, -1);
        } else if (mgr->IsWksShown() && mgr->HasCurItem()) {
            mgr->SetAssignMode(1, -1);
        }
    };
    site.focusDwg = [] {
        if (CRWndDwg* wnd = GetMainDwgWnd(); wnd && wnd->isVisible())
            wnd->setFocus();
    };
    return site;
}

}  // namespace

QToolBar* CreateItemBar(CMainFrame& frame)
{
    // The pointer owns the bar until Create has succeeded, so the early return below destroys a
    // bar that could not be made.
    auto bar = std::make_unique<CSbvBarItem>(ItemBarSite(frame));
    const CSbvPrefs* prefs = GetAppPrefs();
    if (!bar->Create(&frame, prefs && prefs->IsToolbar24()))
        return nullptr;
    CSbvBarItem* made = bar.get();
    // The bar is the connection's context object: Qt drops the connection when the bar is
    // destroyed, so the captured raw pointer is not used after that.
    QObject::connect(&frame, &CMainFrame::IdleUpdated, made, [made] { made->UpdateStates(); });
    return bar.release();
}

void InstallItemTree()
{
    ConnectItemTree([] { return GetMainDwgWnd(); });
    RViewCompanions& windows = GetViewCompanions();
    windows.itemTreeShown = &TreeShown;
    windows.itemTreeCanLeave = [] {
        CDlgItemTree* tree = Tree();
        // EndEdit runs only for a tree that exists and is visible. A missing or hidden tree never
        // holds up leaving, and for a visible one the result of EndEdit decides.
        return !tree || !tree->isVisible() || tree->EndEdit();
    };
    windows.itemTreeRebuild = [] {
        if (CDlgItemTree* tree = Tree())
            tree->Rebuild();
    };
    windows.itemTreeAuditOff = [] {
        if (CDlgItemTree* tree = Tree(); tree && tree->IsAudit())
            tree->AuditOff();
    };
    windows.itemTreeRefreshDox = [](const QString& doxId) {
        if (CDlgItemTree* tree = Tree())
            tree->OnDoxChanged(doxId);
    };
    windows.itemTreeRemoveDox = [](const QString& doxId) {
        if (CDlgItemTree* tree = Tree())
            tree->OnDoxDeleted(doxId);
    };
    windows.itemTreeAddAsn = [](const QString& itemId, const QString& doxId, int row) {
        if (CDlgItemTree* tree = Tree())
            tree->OnDoxAssigned(itemId, doxId, row);
    };
    windows.itemTreeRemoveAsn = [](const QString& itemId, const QString& doxId) {
        if (CDlgItemTree* tree = Tree())
            tree->OnDoxUnassigned(itemId, doxId);
    };

    RWksHooks& wks = GetWksHooks();
    wks.isItemTreeVisible = &TreeShown;
    wks.selectItem = [](const QString& itemId) {
        CRWndDwg* wnd = GetMainDwgWnd();
        if (!wnd)
            return;
        // The worksheet is shown before its dialog is fetched, and the dialog is still checked for
        // null, so the selection is skipped if there is none even then.
        if (!wnd->IsItemTreeVisible())
            wnd->ShowItemTree();
        if (CDlgItemTree* tree = wnd->GetItemTreeDlg())
            tree->SelectItem(itemId);
    };

    RItemTreeHooks& hooks = GetItemTreeHooks();
    hooks.assignDox = [](const QString& doxId, const QString& itemId, int row) { return AssignDox(doxId, itemId, -1, row); };
    hooks.unassignDox = [](const QString& doxId, const QString& itemId) { UnassignDox(doxId, itemId); };
    hooks.itemsChanged = [] { NotifyItemsChanged(); };
    hooks.setFocusObj = [](int kind, const QString& id) { CSbvViewNotify::SetFocusObj(kind, id); };
    hooks.isPicking = [] {
        const CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
        return mgr && mgr->GetRequester() != 0;
    };
    hooks.replyQty = [](const QString& itemId) {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
        const QString text = ItemQtyText(itemId);
        // The requester gets a reply only when there is text to give it; an item that could not be
        // read sends nothing.
        if (mgr && !text.isEmpty())
            mgr->ReplyToRequester(text);
    };
}

// The quantity worksheet of the main drawing window wired to the change broadcast, the command
// manager's pick reply and the drill-down.
#include "shell/AppRootWks.h"

#include "drawing/window/WndDwg.h"
#include "model/projects/SbvItemNode.h"
#include "model/qty/VrnoQty.h"
#include "shell/CmdMgr.h"
#include "shell/ViewNotify.h"
#include "shell/WksHooks.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "stores/SbvProjDBMgr.h"
#include "worksheet/tree/DlgItemTree.h"
#include "worksheet/tree/ItemTreeHooks.h"
#include "worksheet/tree/ItemTreeOwner.h"

namespace {

CDlgItemTree* Tree() { return FindItemTree(GetMainDwgWnd()); }

// The quantity record of an item for the program that asked: the item's value as its quantity.
QString ItemQtyText(const QString& itemId)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    CSbvItemNode item;
    if (!db || !db->IsOpen() || !db->GetItemNode(itemId, 0, &item))
        return {};
    CVrnoQty qty;
    qty.Dim = CVrnoQty::DimItem;
    qty.ItemType = item.DataType;
    qty.Item = item.Value.toDouble();
    qty.Desc = item.Desc;
    qty.BdCd = item.BidCode;
    qty.UName = item.GetBaseUnitText();
    qty.IsValid = item.Value.startsWith(QLatin1Char('#')) ? 0 : 1;
    db->GetProjDescGuid(itemId, qty.PDesc, qty.PGuid);
    return qty.ToText();
}

}  // namespace

void InstallItemTree()
{
    ConnectItemTree([] { return GetMainDwgWnd(); });
    RViewCompanions& windows = GetViewCompanions();
    windows.itemTreeShown = [] { return IsItemTreeVisible(GetMainDwgWnd()); };
    windows.itemTreeCanLeave = [] {
        CDlgItemTree* tree = Tree();
        return !tree || !tree->isVisible() || tree->EndEdit();
    };
    windows.itemTreeRebuild = [] {
        if (CDlgItemTree* tree = Tree())
            tree->Rebuild();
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
    wks.isItemTreeVisible = [] { return IsItemTreeVisible(GetMainDwgWnd()); };
    wks.selectItem = [](const QString& itemId) {
        CDlgItemTree* tree = Tree();
        if (!tree || !tree->isVisible()) {
            if (CRWndDwg* wnd = GetMainDwgWnd())
                tree = ShowItemTree(*wnd);
        }
        if (tree)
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
        if (mgr && !text.isEmpty())
            mgr->ReplyToRequester(text);
    };
}

// The drawing window's quantity worksheet and the tool-window hooks that reach it.
#include "worksheet/tree/ItemTreeOwner.h"

#include "drawing/window/WndDwg.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "model/doxels/SbvDox.h"
#include "foundation/AppCmds.h"
#include "model/drawing/SorbelDwg.h"
#include "stores/SbvProjDBMgr.h"
#include "worksheet/items/DlgItemBrkdn.h"
#include "worksheet/tree/DlgItemTree.h"
#include "worksheet/tree/ToolWndHolder.h"

#include <QApplication>
#include <QPointer>

namespace {

constexpr UINT kCmdItemTree = RCmd::ItemTreeWnd;
constexpr UINT kCmdFloat = 33202;
constexpr UINT kCmdBrkdn = RCmd::EditItemBrkdn;
constexpr UINT kCmdShowInWks = CDlgItemTree::CmdShowSelected;

const QString kHolder = QStringLiteral("ItemTreeHolder");
using RItemTreeHolder = RToolWndHolder<CDlgItemTree>;

QString ProjectOf(const CRWndDwg& wnd)
{
    const CSorbelDwg* dwg = wnd.GetDwg();
    return dwg ? dwg->GetProjID() : QString();
}

bool IsProjDbOpen()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    return db && db->IsOpen();
}

// Command 33076: the worksheet, opened when it is not shown, shows the editor's working doxel
// under the item the editor's menu chose.
void ShowInWorksheet(CRWndDwg& wnd)
{
    auto* editor = dynamic_cast<CSbvDwgDoxEd*>(wnd.GetDoxEd());
    const CSbvDox* dox = editor ? editor->GetEditor().GetEditDox() : nullptr;
    if (!dox || editor->GetEditor().GetWksEntry().isEmpty())
        return;
    const QString doxId = dox->GetOwnID();
    const QString itemId = editor->GetEditor().GetWksEntry();
    CDlgItemTree* tree = FindItemTree(&wnd);
    if (!tree || !tree->isVisible())
        tree = ShowItemTree(wnd);
    if (tree && tree->isVisible() && tree->EndEdit())
        tree->ShowDoxUnderItem(itemId, doxId);
}

// Command 33022: the worksheet's edit ends first; new levels re-form the shown codes.
void EditItemBrkdn(CRWndDwg& wnd)
{
    CDlgItemTree* tree = FindItemTree(&wnd);
    if (tree && tree->isVisible() && !tree->EndEdit())
        return;
    CDlgItemBrkdn dialog(&wnd);
    if (dialog.exec() == QDialog::Accepted && tree)
        tree->Fill();
}

}  // namespace

CDlgItemTree* FindItemTree(const QWidget* dwgWnd) { return RItemTreeHolder::FindWnd(dwgWnd, kHolder); }

bool IsItemTreeVisible(const QWidget* dwgWnd)
{
    const CDlgItemTree* tree = FindItemTree(dwgWnd);
    return tree && tree->isVisible();
}

CDlgItemTree* ShowItemTree(CRWndDwg& dwgWnd)
{
    CDlgItemTree* tree = FindItemTree(&dwgWnd);
    if (tree && tree->isVisible()) {
        if (tree->EndEdit())
            tree->ShowToggle(false, false);
        return tree;
    }
    const QString projId = ProjectOf(dwgWnd);
    if (projId.isEmpty())
        return nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    const bool recalculated = db && db->IsOpen() && db->RecalcItemTreeIfFlagged(projId);
    QApplication::restoreOverrideCursor();
    if (tree) {
        tree->ShowToggle(true, recalculated);
        return tree;
    }
    RItemTreeHolder& holder = RItemTreeHolder::Of(dwgWnd, kHolder);
    holder.wnd = new CDlgItemTree(&dwgWnd);
    holder.wnd->Open(projId);
    return holder.wnd.data();
}

void ConnectItemTree(std::function<CRWndDwg*()> find)
{
    RDwgToolWndHooks& hooks = GetDwgToolWndHooks();
    hooks.commands = [find, before = std::move(hooks.commands)](UINT id, int code, RCmdUI* ui) -> BOOL {
        CRWndDwg* wnd = find();
        if (id == kCmdBrkdn && wnd) {
            if (code == CN_UPDATE_COMMAND_UI && ui)
                ui->Enable(IsProjDbOpen());
            else if (code == CN_COMMAND)
                EditItemBrkdn(*wnd);
            return TRUE;
        }
        if (id == kCmdShowInWks && wnd) {
            if (code == CN_UPDATE_COMMAND_UI && ui)
                ui->Enable(!ProjectOf(*wnd).isEmpty());
            else if (code == CN_COMMAND)
                ShowInWorksheet(*wnd);
            return TRUE;
        }
        if ((id != kCmdItemTree && id != kCmdFloat) || !wnd)
            return before ? before(id, code, ui) : FALSE;
        CDlgItemTree* tree = FindItemTree(wnd);
        if (id == kCmdFloat && !(tree && tree->isVisible()))
            return before ? before(id, code, ui) : FALSE;
        if (code == CN_UPDATE_COMMAND_UI) {
            if (ui) {
                ui->Enable(!ProjectOf(*wnd).isEmpty());
                ui->SetCheck(id == kCmdFloat ? tree->IsFloating() : IsItemTreeVisible(wnd));
            }
        } else if (code == CN_COMMAND) {
            if (id == kCmdFloat) {
                tree->ToggleFloat();
                tree->activateWindow();
            } else {
                ShowItemTree(*wnd);
            }
        }
        return TRUE;
    };
    hooks.finishEdits = [find, before = std::move(hooks.finishEdits)](QWidget* skip) {
        if (before && !before(skip))
            return false;
        CDlgItemTree* tree = FindItemTree(find());
        return !tree || tree == skip || !tree->isVisible() || tree->EndEdit();
    };
    hooks.followProject = [find, before = std::move(hooks.followProject)](const QString& projId) {
        if (before)
            before(projId);
        // The worksheet shows one project: another project's drawing closes it.
        if (CDlgItemTree* tree = FindItemTree(find()); tree && tree->GetProjId() != projId)
            tree->close();
    };
}

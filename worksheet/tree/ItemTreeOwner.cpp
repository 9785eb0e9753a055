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
#include <QTimer>

namespace {

constexpr UINT kCmdFloat = 33202;
constexpr UINT kCmdBrkdn = RCmd::EditItemBrkdn;

// FindItemTree looks the window up under this name and ToggleItemTree stores it under the same
// one, so both reach the same holder.
const QString kHolder = QStringLiteral("ItemTreeHolder");
using RItemTreeHolder = RToolWndHolder<CDlgItemTree>;

// Empty without a drawing, which the callers take as no project: ToggleItemTree then does nothing
// and the float command shows disabled.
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

CDlgItemTree* FindItemTree(const QWidget* dwgWnd) { return RItemTreeHolder::FindWnd(dwgWnd, kHolder); }

// A worksheet that was toggled off still exists and FindItemTree still returns it, so callers that
// need it on screen test this instead of the pointer.
bool IsShown(const CDlgItemTree* tree) { return tree && tree->isVisible(); }

// Command 33023: recalculated first when the project asks for it.
void ToggleItemTree(CRWndDwg& dwgWnd)
{
    CDlgItemTree* tree = FindItemTree(&dwgWnd);
    if (IsShown(tree)) {
        // An edit that can't be ended keeps the worksheet open.
        if (tree->EndEdit())
            tree->ShowToggle(false, false);
        return;
    }
    const QString projId = ProjectOf(dwgWnd);
    if (projId.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    // Runs before the worksheet is shown, so the rows appear with the new quantities. The result
    // matters only to a window that already exists; a new one opens the project after the
    // recalculation.
    const bool recalculated = db && db->IsOpen() && db->RecalcItemTreeIfFlagged(projId);
    QApplication::restoreOverrideCursor();
    if (tree) {
        tree->ShowToggle(true, recalculated);
        return;
    }
    RItemTreeHolder& holder = RItemTreeHolder::Of(dwgWnd, kHolder);
    holder.wnd = new CDlgItemTree(&dwgWnd);
    holder.wnd->Open(projId);
}

// Command 33076: the editor's working doxel under the item its menu chose.
void ShowEditorDox(CDlgItemTree& tree, const CRWndDwg& wnd)
{
    // Null for another kind of editor or for none, and then nothing is shown.
    const auto* editor = dynamic_cast<const CSbvDwgDoxEd*>(wnd.PeekDoxEd());
    const CSbvDox* dox = editor ? editor->GetEditor().GetEditDox() : nullptr;
    if (dox && !editor->GetEditor().GetWksEntry().isEmpty())
        tree.ShowDoxUnderItem(editor->GetEditor().GetWksEntry(), dox->GetOwnID());
}

// Command 33022: the worksheet's edit ends first; new levels re-form the shown codes.
void EditItemBrkdn(CRWndDwg& wnd)
{
    CDlgItemTree* tree = FindItemTree(&wnd);
    // A hidden worksheet is not asked to end an edit, but it is still refilled after the dialog,
    // so its codes are right when it is shown again.
    if (tree && tree->isVisible() && !tree->EndEdit())
        return;
    CDlgItemBrkdn dialog(&wnd);
    if (dialog.exec() == QDialog::Accepted && tree)
        tree->Fill();
}

}  // namespace

// The first four hooks are replaced outright. The last three are chained: each new function takes
// over the earlier one and calls it, so other tool windows connected before keep working. The
// drawing window is looked up through find at each call because the current one can change.
void ConnectItemTree(std::function<CRWndDwg*()> find)
{
    RDwgToolWndHooks& hooks = GetDwgToolWndHooks();
    hooks.itemTreeDlg = [](const CRWndDwg& wnd) { return FindItemTree(&wnd); };
    hooks.itemTreeShown = [](const CRWndDwg& wnd) { return IsShown(FindItemTree(&wnd)); };
    hooks.toggleItemTree = &ToggleItemTree;
    // Posted: the editor's doxel and entry are read when it runs.
    hooks.syncItemTree = [](CRWndDwg& wnd) {
        CDlgItemTree* tree = FindItemTree(&wnd);
        if (!IsShown(tree) || !tree->EndEdit())
            return false;
        // The tree is the timer's context, so the call is dropped if the worksheet is deleted
        // first. The drawing window can go separately, hence the QPointer.
        QTimer::singleShot(0, tree, [tree, dwgWnd = QPointer<CRWndDwg>(&wnd)] {
            if (dwgWnd)
                ShowEditorDox(*tree, *dwgWnd);
        });
        // True means the edit ended and the display was posted, not that the editor has a doxel to
        // show.
        return true;
    };
    hooks.commands = [find, before = std::move(hooks.commands)](UINT id, int code, RCmdUI* ui) -> BOOL {
        CRWndDwg* wnd = find();
        if (id == kCmdBrkdn && wnd) {
            if (code == CN_UPDATE_COMMAND_UI && ui)
                ui->Enable(IsProjDbOpen());
            else if (code == CN_COMMAND)
                EditItemBrkdn(*wnd);
            return TRUE;
        }
        // The float command is taken only while the worksheet is shown. In any other case it goes
        // on to the earlier handler, as do all other commands.
        CDlgItemTree* tree = wnd && id == kCmdFloat ? FindItemTree(wnd) : nullptr;
        if (!IsShown(tree))
            return before ? before(id, code, ui) : FALSE;
        if (code == CN_UPDATE_COMMAND_UI) {
            if (ui) {
                ui->Enable(!ProjectOf(*wnd).isEmpty());
                ui->SetCheck(tree->IsFloating());
            }
        } else if (code == CN_COMMAND) {
            tree->ToggleFloat();
            tree->activateWindow();
        }
        return TRUE;
    };
    hooks.finishEdits = [find, before = std::move(hooks.finishEdits)](QWidget* skip) {
        // Earlier windows finish first, and one refusal stops the chain before the worksheet's
        // edit is touched.
        if (before && !before(skip))
            return false;
        CDlgItemTree* tree = FindItemTree(find());
        // Only a visible worksheet other than skip can refuse.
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

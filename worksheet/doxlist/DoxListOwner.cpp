// The drawing window's measurement list and the tool-window hooks that reach it.
#include "worksheet/doxlist/DoxListOwner.h"

#include "drawing/window/WndDwg.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "model/doxels/SbvDox.h"
#include "model/drawing/SorbelDwg.h"
#include "worksheet/doxlist/DlgDoxList.h"
#include "worksheet/tree/ToolWndHolder.h"

#include <QPointer>
#include <QTimer>

namespace {

// FindDoxList and ToggleDoxList must use the same key, or a list that is already open would not be
// found and a second one would be made.
const QString kHolder = QStringLiteral("DoxListHolder");
using RDoxListHolder = RToolWndHolder<CDlgDoxList>;

QString ProjectOf(const CRWndDwg& wnd)
{
    // A window without a drawing gives an empty ID, which ToggleDoxList takes as nothing to list.
    const CSorbelDwg* dwg = wnd.GetDwg();
    return dwg ? dwg->GetProjID() : QString();
}

CDlgDoxList* FindDoxList(const QWidget* dwgWnd) { return RDoxListHolder::FindWnd(dwgWnd, kHolder); }

// Command 33080.
void ToggleDoxList(CRWndDwg& dwgWnd)
{
    if (CDlgDoxList* list = FindDoxList(&dwgWnd)) {
        if (list->isVisible()) {
            // A cell that refuses to give up its input keeps the window open, so the input is not
            // hidden with it.
            if (list->EndEdit())
                list->hide();
        } else {
            list->show();
            list->raise();
            list->activateWindow();
        }
        return;
    }
    const QString projId = ProjectOf(dwgWnd);
    if (projId.isEmpty())
        return;
    RDoxListHolder& holder = RDoxListHolder::Of(dwgWnd, kHolder);
    // The holder has the window before Open fills it, so a lookup made during loading can already
    // find it.
    holder.wnd = new CDlgDoxList(&dwgWnd);
    holder.wnd->Open(projId);
}

// The measurement the window's editor works on; empty when none.
QString EditorDoxId(const CRWndDwg& wnd)
{
    // The cast gives null both for no editor and for an editor of another kind; either way the ID
    // comes out empty.
    const auto* editor = dynamic_cast<const CSbvDwgDoxEd*>(wnd.PeekDoxEd());
    const CSbvDox* dox = editor ? editor->GetEditor().GetEditDox() : nullptr;
    return dox ? dox->GetOwnID() : QString();
}

}  // namespace

void ConnectDoxList(std::function<CRWndDwg*()> find)
{
    RDwgToolWndHooks& hooks = GetDwgToolWndHooks();
    hooks.doxListDlg = [](const CRWndDwg& wnd) { return FindDoxList(&wnd); };
    hooks.doxListShown = [](const CRWndDwg& wnd) {
        const CDlgDoxList* list = FindDoxList(&wnd);
        return list && list->isVisible();
    };
    hooks.toggleDoxList = &ToggleDoxList;
    // Command 33081, posted: the editor's measurement is read when it runs.
    hooks.syncDoxList = [](CRWndDwg& wnd) {
        CDlgDoxList* list = FindDoxList(&wnd);
        if (!list || !list->isVisible() || !list->EndEdit())
            return false;
        // The list is the timer's context object, so the call is dropped if the list is deleted
        // first. The drawing window has no such tie and is watched by the QPointer.
        QTimer::singleShot(0, list, [list, dwgWnd = QPointer<CRWndDwg>(&wnd)] {
            if (dwgWnd)
                list->SelectDox(EditorDoxId(*dwgWnd));
        });
        return true;
    };
    // The hook installed earlier is moved into the new one and runs first; its refusal ends the
    // chain. A missing, hidden or skipped list counts as finished.
    hooks.finishEdits = [find, before = std::move(hooks.finishEdits)](QWidget* skip) {
        if (before && !before(skip))
            return false;
        CDlgDoxList* list = FindDoxList(find());
        return !list || list == skip || !list->isVisible() || list->EndEdit();
    };
    // Chained the same way, but the earlier hook has no result here and cannot stop the list from
    // being closed.
    hooks.followProject = [find, before = std::move(hooks.followProject)](const QString& projId) {
        if (before)
            before(projId);
        // The list keeps the project it was opened for: another project's drawing ends it.
        if (CDlgDoxList* list = FindDoxList(find()); list && list->GetProjId() != projId)
            delete list;
    };
}

// The drawing window's measurement list and the tool-window hooks that reach it.
#include "worksheet/doxlist/DoxListOwner.h"

#include "drawing/window/WndDwg.h"
#include "model/drawing/SorbelDwg.h"
#include "worksheet/doxlist/DlgDoxList.h"
#include "foundation/AppCmds.h"
#include "worksheet/tree/ToolWndHolder.h"

#include <QPointer>

namespace {

constexpr UINT kCmdDoxList = RCmd::DoxListWnd;

const QString kHolder = QStringLiteral("DoxListHolder");
using RDoxListHolder = RToolWndHolder<CDlgDoxList>;

QString ProjectOf(const CRWndDwg& wnd)
{
    const CSorbelDwg* dwg = wnd.GetDwg();
    return dwg ? dwg->GetProjID() : QString();
}

}  // namespace

CDlgDoxList* FindDoxList(const QWidget* dwgWnd) { return RDoxListHolder::FindWnd(dwgWnd, kHolder); }

bool IsDoxListVisible(const QWidget* dwgWnd)
{
    const CDlgDoxList* list = FindDoxList(dwgWnd);
    return list && list->isVisible();
}

CDlgDoxList* ShowDoxList(CRWndDwg& dwgWnd)
{
    if (CDlgDoxList* list = FindDoxList(&dwgWnd)) {
        if (list->isVisible()) {
            if (list->EndEdit())
                list->hide();
        } else {
            list->show();
            list->raise();
            list->activateWindow();
        }
        return list;
    }
    const QString projId = ProjectOf(dwgWnd);
    if (projId.isEmpty())
        return nullptr;
    RDoxListHolder& holder = RDoxListHolder::Of(dwgWnd, kHolder);
    holder.wnd = new CDlgDoxList(&dwgWnd);
    holder.wnd->Open(projId);
    return holder.wnd.data();
}

void ConnectDoxList(std::function<CRWndDwg*()> find)
{
    RDwgToolWndHooks& hooks = GetDwgToolWndHooks();
    hooks.commands = [find, before = std::move(hooks.commands)](UINT id, int code, RCmdUI* ui) -> BOOL {
        CRWndDwg* wnd = find();
        if (id != kCmdDoxList || !wnd)
            return before ? before(id, code, ui) : FALSE;
        if (code == CN_UPDATE_COMMAND_UI) {
            if (ui) {
                ui->Enable(!ProjectOf(*wnd).isEmpty());
                ui->SetCheck(IsDoxListVisible(wnd));
            }
        } else if (code == CN_COMMAND) {
            ShowDoxList(*wnd);
        }
        return TRUE;
    };
    hooks.finishEdits = [find, before = std::move(hooks.finishEdits)](QWidget* skip) {
        if (before && !before(skip))
            return false;
        CDlgDoxList* list = FindDoxList(find());
        return !list || list == skip || !list->isVisible() || list->EndEdit();
    };
    hooks.followProject = [find, before = std::move(hooks.followProject)](const QString& projId) {
        if (before)
            before(projId);
        // The list keeps the project it was opened for: another project's drawing ends it.
        if (CDlgDoxList* list = FindDoxList(find()); list && list->GetProjId() != projId)
            delete list;
    };
}

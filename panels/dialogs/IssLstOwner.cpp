// The drawing window's issue list and the hooks that reach it.
#include "panels/dialogs/IssLstOwner.h"

#include "drawing/window/WndDwg.h"
#include "model/drawing/SorbelDwg.h"
#include "panels/dialogs/DlgIssLst.h"

namespace {

// A child object of the drawing window that deletes the list manager (and its windows) with it.
class RIssueListHolder : public QObject {
public:
    // Ties one issue list to each drawing window and routes commands and notices to it. The list
    // sits in a named child object of the window, which is how it is found again and why it dies
    // with the window. ConnectIssueList stores the function that finds the current window and
    // wraps the tool-window hooks; until it has run, the notice functions do nothing and
    // IssueListQueryClose answers true.
    explicit RIssueListHolder(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("IssueListHolder")); }

    CRGuiDlgMgrIssLst list;
};

RIssueListHolder* Holder(const QWidget* dwgWnd)
{
    // The name must match the one set in the holder's constructor. Only direct children are
    // searched, so a list belonging to a nested window is not taken for this one's.
    return dwgWnd ? dwgWnd->findChild<RIssueListHolder*>(QStringLiteral("IssueListHolder"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

QString ProjectOf(const CRWndDwg& wnd)
{
    const CSorbelDwg* dwg = wnd.GetDwg();
    return dwg ? dwg->GetProjID() : QString();
}

std::function<CRWndDwg*()>& Finder()
{
    // Empty until ConnectIssueList sets it, which is why FoundList tests it before calling.
    static std::function<CRWndDwg*()> find;
    return find;
}

CRGuiDlgMgrIssLst* FoundList()
{
    const auto& find = Finder();
    return find ? FindIssueList(find()) : nullptr;
}

}  // namespace

CRGuiDlgMgrIssLst* FindIssueList(const QWidget* dwgWnd)
{
    RIssueListHolder* holder = Holder(dwgWnd);
    return holder ? &holder->list : nullptr;
}

CRGuiDlgMgrIssLst& IssueListOf(CRWndDwg& dwgWnd)
{
    RIssueListHolder* holder = Holder(&dwgWnd);
    if (!holder) {
        // The window owns the holder as its QObject parent, so nothing here deletes it.
        holder = new RIssueListHolder(&dwgWnd);
        holder->list.SetParentWindow(&dwgWnd);
    }
    return holder->list;
}

void ToggleIssueList(CRWndDwg& dwgWnd)
{
    CRGuiDlgMgrIssLst& list = IssueListOf(dwgWnd);
    if (list.IsOpen()) {
        list.Show(false);
        return;
    }
    const QString projId = ProjectOf(dwgWnd);
    if (projId.isEmpty())
        return;
    // The project is set before the list is shown.
    list.SetProjId(projId);
    list.Show(true);
}

void ConnectIssueList(std::function<CRWndDwg*()> find)
{
    Finder() = find;
    RDwgToolWndHooks& hooks = GetDwgToolWndHooks();
    // The previous handler is moved into the new one, which passes on other commands. Calling
    // ConnectIssueList again would wrap the handlers once more.
    hooks.commands = [find, before = std::move(hooks.commands)](UINT id, int code, RCmdUI* ui) -> BOOL {
        CRWndDwg* wnd = find();
        if (id != CRGuiDlgMgrIssLst::CmdIssuesWnd || !wnd)
            return before ? before(id, code, ui) : FALSE;
        if (code == CN_UPDATE_COMMAND_UI) {
            if (ui) {
                // Looks the list up without making one, so updating the menu creates nothing. An
                // open list keeps the command enabled even without a project, so that it can still
                // be closed.
                const CRGuiDlgMgrIssLst* list = FindIssueList(wnd);
                const bool open = list && list->IsOpen();
                ui->Enable(open || !ProjectOf(*wnd).isEmpty());
                ui->SetCheck(open);
            }
        } else if (code == CN_COMMAND) {
            ToggleIssueList(*wnd);
        }
        return TRUE;
    };
    hooks.finishEdits = [find, before = std::move(hooks.finishEdits)](QWidget* skip) {
        // A refusal by an earlier handler ends the question before the list is asked.
        if (before && !before(skip))
            return false;
        // The test of skip keeps a null skip from matching a list that has no open dialog.
        CRGuiDlgMgrIssLst* list = FindIssueList(find());
        // The issue dialog that asks is not asked back.
        return !list || (skip && skip == list->GetOpenDlg()) || list->CanClose();
    };
    hooks.followProject = [find, before = std::move(hooks.followProject)](const QString& projId) {
        if (before)
            before(projId);
        if (CRGuiDlgMgrIssLst* list = FindIssueList(find()); list && list->IsOpen() && list->GetProjId() != projId)
            list->Show(false);
    };
}

void IssueListTargetDeleted(const QString& id)
{
    if (CRGuiDlgMgrIssLst* list = FoundList(); list && !id.isEmpty())
        list->OnTargetDeleted(id);
}

void IssueListTargetChanged(const QString& id)
{
    if (CRGuiDlgMgrIssLst* list = FoundList(); list && !id.isEmpty())
        list->OnTargetChanged(id);
}

void IssueListAuditModeOff()
{
    if (CRGuiDlgMgrIssLst* list = FoundList())
        list->AuditModeOff();
}

void IssueListIssuesImported(const QString& projId, const QString& issueId)
{
    if (CRGuiDlgMgrIssLst* list = FoundList())
        list->OnIssuesImported(projId, issueId);
}

bool IssueListQueryClose()
{
    CRGuiDlgMgrIssLst* list = FoundList();
    return !list || list->QueryClose();
}

// The issue list's and the issue properties' services: the focus object, the change notice of
// assignments and showing an assigned drawing or measurement; the list of the main drawing
// window follows its commands and the project.
#include "shell/dwgwnd/ShellDwgWnd.h"

#include "panels/dialogs/IssLstOwner.h"
#include "panels/dialogs/IssueHooks.h"
#include "shell/DwgHistory.h"
#include "shell/SorbelDoc.h"
#include "shell/ViewNotify.h"

void InstallIssueHooks()
{
    ConnectIssueList([] { return GetMainDwgWnd(); });
    RIssueHooks& hooks = GetIssueHooks();
    hooks.setFocusObj = [](int kind, const QString& text) { CSbvViewNotify::SetFocusObj(kind, text); };
    hooks.doxChanged = [] { NotifyDoxChanged(nullptr, QString(), false); };
    hooks.showTarget = [](const QString& dwgId, const QString& view, const QString& doxId) {
        if (CSorbelDoc* doc = GetSorbelDoc())
            doc->GetHistory().GoToDwg(dwgId, view, doxId, true);
    };
}

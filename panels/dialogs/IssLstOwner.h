// The issue list of a drawing window: made with the window's first use of it and deleted with
// the window; the tool-window hooks and the change notices reach it.
#pragma once

#include <QString>

#include <functional>

class CRGuiDlgMgrIssLst;
class CRWndDwg;
class QWidget;

// The drawing window's list manager; made when it has none yet.
CRGuiDlgMgrIssLst& IssueListOf(CRWndDwg& dwgWnd);
// Null when the window has made none.
CRGuiDlgMgrIssLst* FindIssueList(const QWidget* dwgWnd);
// Command 33092: closes the open list (after its question), or opens it for the project of the
// window's drawing; nothing for a drawing of no project.
void ToggleIssueList(CRWndDwg& dwgWnd);
// Chains the list onto the tool-window hooks for the drawing window that find returns: command
// 33092 (checked while the list is open), finishing its edit, and closing it when a drawing of
// another project is shown.
void ConnectIssueList(std::function<CRWndDwg*()> find);

// The notices of the change broadcast, for the list of the window that find returns.
void IssueListTargetDeleted(const QString& id);
void IssueListTargetChanged(const QString& id);
void IssueListAuditModeOff();
void IssueListIssuesImported(const QString& projId, const QString& issueId);
// Whether the program may close: the list's and the properties' questions; true without a list.
bool IssueListQueryClose();

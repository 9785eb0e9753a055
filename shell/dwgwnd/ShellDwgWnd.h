// The main drawing window in the view, and the shell's side of the drawing window's hooks.
#pragma once

class CRDlgDwgMgr;
class CRWndDwg;

// Lets the view make its drawing window with its extra drawing windows, and gives the drawing
// windows the main frame's mask, commands, pane notices and the document's history. Called by
// the composition root.
void InstallShellDwgWnd();
// The document editor's notices go to the change broadcast and new measurements to the
// current item (part of InstallShellDwgWnd).
void InstallShellDoxEdHooks();
// A new point symbol captured from the main drawing window, for the point-symbol list.
void InstallPtSymCapture();
// The pattern search on the main drawing window and under the main window.
void InstallPSrchHost();
// The issue list of the main drawing window and what its dialogs ask of the program.
void InstallIssueHooks();
// The main window's drawing window; null before the main window has one.
CRWndDwg* GetMainDwgWnd();
// The extra drawing windows of the main window's drawing window; null before it has one.
CRDlgDwgMgr* GetMainDlgDwgMgr();

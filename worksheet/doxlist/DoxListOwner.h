// The measurement list of a drawing window: made by its first "Measurement List Window"
// command, owned by the drawing window (deleted with it), forgotten when its window closes.
#pragma once

#include <QString>

#include <functional>

class CDlgDoxList;
class CRWndDwg;
class QWidget;

// The drawing window's list; null when it has none.
CDlgDoxList* FindDoxList(const QWidget* dwgWnd);
bool IsDoxListVisible(const QWidget* dwgWnd);
// Command 33080: opens the list for the project of the window's drawing, hides the visible one
// (when its edit may end) or shows the hidden one. Null when the drawing belongs to no project.
CDlgDoxList* ShowDoxList(CRWndDwg& dwgWnd);
// Chains the list onto the tool-window hooks for the drawing window that find returns: command
// 33080, finishing its edit, and following the project.
void ConnectDoxList(std::function<CRWndDwg*()> find);

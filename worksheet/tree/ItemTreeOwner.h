// The quantity worksheet of a drawing window: made by its first "Quantity Worksheet Window"
// command, owned by the drawing window (deleted with it), forgotten when its window closes.
#pragma once

#include <QString>

#include <functional>

class CDlgItemTree;
class CRWndDwg;
class QWidget;

// The drawing window's worksheet; null when it has none.
CDlgItemTree* FindItemTree(const QWidget* dwgWnd);
bool IsItemTreeVisible(const QWidget* dwgWnd);
// Command 33023: opens the worksheet for the project of the window's drawing (recalculating it
// first when the project asks for it), hides the visible one (when its edit may end) or shows
// the hidden one. Null when the drawing belongs to no project.
CDlgItemTree* ShowItemTree(CRWndDwg& dwgWnd);
// Chains the worksheet onto the tool-window hooks for the drawing window that find returns:
// commands 33023, 33202 (float) and 33022 (breakdown structure), finishing its edit, and
// following the project.
void ConnectItemTree(std::function<CRWndDwg*()> find);

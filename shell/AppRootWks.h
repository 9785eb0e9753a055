// The composition root's part for the quantity worksheet window: its command, what the change
// broadcast and the command manager tell it, and what it asks of them.
#pragma once

class CMainFrame;
class QToolBar;

void InstallItemTree();
// The item assignment tool bar (309) of the bar variant, made on the frame; null when it cannot
// be made.
QToolBar* CreateItemBar(CMainFrame& frame);

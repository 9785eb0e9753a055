// The main window's menu (resource 128) and the buttons of the main tool bar.
#pragma once

class CMainFrame;
class QMenuBar;
class QToolBar;

void BuildMainMenu(QMenuBar& bar, CMainFrame& frame);
// Large buttons with "Look/Toolbar24".
void BuildMainToolBar(QToolBar& bar, CMainFrame& frame, bool large);
// The command buttons of the takeoff (140) and pattern-search (399) tool bars, ahead of the
// bar's own controls.
void AddBarButtons(QToolBar& bar, int barId, CMainFrame& frame);

// The main window's menu (resource 128) and the buttons of the main tool bar.
#pragma once

class CMainFrame;
class QMenuBar;
class QToolBar;

void BuildMainMenu(QMenuBar& bar, CMainFrame& frame);
// Large buttons with "Look/Toolbar24".
void BuildMainToolBar(QToolBar& bar, CMainFrame& frame, bool large);

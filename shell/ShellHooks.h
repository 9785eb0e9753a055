// Services of subsystems that the shell calls but that are built elsewhere: each owner sets
// its entry at start-up. An entry that is not set stands for a service that does not exist
// yet; callers then do what they do when the service has nothing to say.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class CMainFrame;
class QToolBar;
class QWidget;
class RCtrlPanel;
class RDwgViewWnd;

struct RShellHooks {
    // Tool bars of other subsystems by their resource id (140 takeoff, 167 annotation, 309
    // item, 399 pattern search), created on the frame; null: no such bar. A
    // bar that is also an RCmdTarget gets the commands the bar variant routes to it.
    std::function<QToolBar*(int barId, CMainFrame& frame)> createBar;
    // The drawing window of the view; null: the view shows no drawing.
    std::function<std::unique_ptr<RDwgViewWnd>(QWidget* parent)> createDwgWnd;
    // The control panel of command pane n (0 to 3).
    std::function<std::unique_ptr<RCtrlPanel>(int pane, QWidget* parent)> createCtrlPanel;

    // Whether each part lets the program close (each tells the user why not).
    std::function<bool()> dnldMultQueryClose;
    std::function<bool()> importQueryClose;
    std::function<bool()> psrchQueryClose;
    std::function<bool()> bchPrtQueryClose;
    // Whether the pattern search lets the open project be left.
    std::function<bool(const QString& projId)> psrchConfirmLeave;
    // The drawing comparison's alignment dialog on the drawing window, once a comparison of
    // the open drawing started.
    std::function<void()> openDwgCmpAlign;

    // Who follows the open project.
    std::function<void(const QString& projId)> extSetProject;
    std::function<void(const QString& projId)> psrchSetProject;
    std::function<void(const QString& projId)> brkdnSetProject;
    // The drawing selector (the main drawing window's extra drawing windows): it follows the
    // open project, the stored doxels and the drawing records.
    std::function<void(const QString& projId)> selectorSetProject;
    std::function<void(const void* origin, const QString& doxId)> selectorDoxChanged;
    std::function<void(const QString& dwgId)> selectorDwgDeleted;
    std::function<void()> selectorDwgListChanged;
    // The backup export of a project to its backup location; true when written.
    std::function<bool(const QString& projId)> backupProject;

    // Start-up: the automatic standards import, and the notification query, which answers
    // true when the user chose to quit and update the program.
    std::function<void()> autoImportStds;
    std::function<bool()> startupNotify;

    // Shut-down of the process-wide services, in the order the exit runs them.
    std::function<void()> freeBrkdnMgr;
    std::function<void()> freePSrchMgr;  // stops its searches first
    std::function<void()> freeImpMgr;
    std::function<void()> releaseExtMgr;
    std::function<void()> freePtSymLib;
    std::function<void()> freeGuiSkin;
    std::function<void()> freeProxySet;
};

RShellHooks& GetShellHooks();

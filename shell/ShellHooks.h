// Services of subsystems that the shell calls but that are built elsewhere, installed by the
// composition root. A slot that waits for a subsystem not built yet stays empty; callers then
// do what they do when the service has nothing to say.
#pragma once

#include "foundation/ServiceSlot.h"

#include <QString>

#include <memory>

class CMainFrame;
class CSbvShrInfo;
class QToolBar;
class QWidget;
class RCtrlPanel;
class RDwgViewWnd;

struct RShellHooks {
    // Tool bars of other subsystems by their resource id (140 takeoff, 167 annotation, 309
    // item, 399 pattern search), created on the frame; null: no such bar. A
    // bar that is also an RCmdTarget gets the commands the bar variant routes to it.
    RSlot<QToolBar*(int barId, CMainFrame& frame)> createBar{"RShellHooks.createBar"};
    // The drawing window of the view; null: the view shows no drawing.
    RSlot<std::unique_ptr<RDwgViewWnd>(QWidget* parent)> createDwgWnd{"RShellHooks.createDwgWnd"};
    // The control panel of command pane n (0 to 3).
    RSlot<std::unique_ptr<RCtrlPanel>(int pane, QWidget* parent)> createCtrlPanel{"RShellHooks.createCtrlPanel"};

    // Whether each part lets the program close (each tells the user why not).
    RSlot<bool()> dnldMultQueryClose{"RShellHooks.dnldMultQueryClose"};
    RSlot<bool()> importQueryClose{"RShellHooks.importQueryClose"};
    RSlot<bool()> psrchQueryClose{"RShellHooks.psrchQueryClose"};
    RSlot<bool()> bchPrtQueryClose{"RShellHooks.bchPrtQueryClose"};
    // Whether the pattern search lets the open project be left.
    RSlot<bool(const QString& projId)> psrchConfirmLeave{"RShellHooks.psrchConfirmLeave"};
    // The drawing comparison's alignment dialog on the drawing window, once a comparison of
    // the open drawing started.
    RSlot<void()> openDwgCmpAlign{"RShellHooks.openDwgCmpAlign"};
    // The share import on the main drawing window, once the shared drawing is open there; false
    // when nothing was staged.
    RSlot<bool(const CSbvShrInfo& share)> importShare{"RShellHooks.importShare"};

    // Who follows the open project.
    RSlot<void(const QString& projId)> extSetProject{"RShellHooks.extSetProject"};
    RSlot<void(const QString& projId)> psrchSetProject{"RShellHooks.psrchSetProject"};
    RSlot<void(const QString& projId)> brkdnSetProject{"RShellHooks.brkdnSetProject"};
    // The drawing selector (the main drawing window's extra drawing windows): it follows the
    // open project, the stored doxels and the drawing records.
    RSlot<void(const QString& projId)> selectorSetProject{"RShellHooks.selectorSetProject"};
    RSlot<void(const void* origin, const QString& doxId)> selectorDoxChanged{"RShellHooks.selectorDoxChanged"};
    RSlot<void(const void* origin, const QString& doxId, const QString& dwgId)> selectorDoxAdded{"RShellHooks.selectorDoxAdded"};
    RSlot<void(const QString& doxId, const QString& dwgId)> selectorDoxDeleted{"RShellHooks.selectorDoxDeleted"};
    RSlot<void(const QString& dwgId)> selectorDwgDeleted{"RShellHooks.selectorDwgDeleted"};
    RSlot<void()> selectorDwgListChanged{"RShellHooks.selectorDwgListChanged"};
    // The backup export of a project to its backup location; true when written.
    RSlot<bool(const QString& projId)> backupProject{"RShellHooks.backupProject"};

    // Start-up: the automatic standards import, and the notification query, which answers
    // true when the user chose to quit and update the program.
    RSlot<void()> autoImportStds{"RShellHooks.autoImportStds"};
    RSlot<bool()> startupNotify{"RShellHooks.startupNotify"};

    // Shut-down of the process-wide services, in the order the exit runs them.
    RSlot<void()> freeBrkdnMgr{"RShellHooks.freeBrkdnMgr"};
    RSlot<void()> freePSrchMgr{"RShellHooks.freePSrchMgr"};  // stops its searches first
    RSlot<void()> freeImpMgr{"RShellHooks.freeImpMgr"};
    RSlot<void()> releaseExtMgr{"RShellHooks.releaseExtMgr"};
    RSlot<void()> freePtSymLib{"RShellHooks.freePtSymLib"};
    RSlot<void()> freeGuiSkin{"RShellHooks.freeGuiSkin"};
    RSlot<void()> freeProxySet{"RShellHooks.freeProxySet"};
};

RShellHooks& GetShellHooks();

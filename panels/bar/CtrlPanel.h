// The control panel a command pane carries: the panes' side of the change broadcast. The
// control-panel subsystem implements it; the shell only calls it.
#pragma once

#include <QString>

class QWidget;

class RCtrlPanel {
public:
    virtual ~RCtrlPanel() = default;

    // The panel's window, placed inside its pane (owned by the panel).
    virtual QWidget* GetWidget() = 0;
    // One of the change events of NotifyCtrlPanels.
    virtual void OnChange(int event) = 0;
    virtual void OnIdle(int count) = 0;
    // The drawing view was scrolled, zoomed or replaced.
    virtual void OnViewMoved(int value) = 0;
    // A drawing-window message 1135 (a code and the object it concerns; not owned, and
    // possibly gone: compare before use).
    virtual void OnDwgMsg(int value, void* object) = 0;
    virtual void SetProject(const QString& projId) = 0;
    // The worksheet's assign mode and current item.
    virtual void SetAssignMode(int mode) = 0;
    virtual void SetCurItem(const QString& nodeId) = 0;
    // Redisplays the current content.
    virtual void Refresh() = 0;
    virtual bool HasPSrchPanel() const = 0;
    // Shows the pattern-search panel (the panel's command 3).
    virtual void ShowPSrchPanel() = 0;
    virtual bool ShowsWorksheet() const = 0;
};

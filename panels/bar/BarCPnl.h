// A control-panel bar: the window inside command pane n that hosts the bar's panel set, and
// the factory the program installs so that the shell's panes carry these bars.
#pragma once

#include "panels/bar/CtrlPanel.h"

#include <QWidget>

#include <memory>

class CRCPnlSet;
class QMenu;

class CRBarCPnl : public QWidget, public RCtrlPanel {
public:
    enum : int { CmdDockLeft = 30000, CmdDockRight = 30001 };

    CRBarCPnl(int barIndex, QWidget* parent);
    ~CRBarCPnl() override;

    int GetBarIndex() const { return m_nBar; }
    CRCPnlSet& GetSet() const { return *m_pSet; }

    // Runs a command of the bar's context menu.
    void OnCommand(int id);
    // The kinds to add, and the docking entries when the bar docks in a frame.
    void FillContextMenu(QMenu& menu);

    // RCtrlPanel
    QWidget* GetWidget() override { return this; }
    void OnChange(int event) override;
    void OnIdle(int count) override;
    void OnViewMoved(int value) override;
    void OnDwgMsg(int value, void* object) override;
    void SetProject(const QString& projId) override;
    void SetAssignMode(int mode) override;
    void SetCurItem(const QString& nodeId) override;
    void Refresh() override;
    bool HasPSrchPanel() const override;
    void ShowPSrchPanel() override;
    bool ShowsWorksheet() const override;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void customEvent(QEvent* e) override;

private:
    void LayoutToSize();

    int m_nBar;
    std::unique_ptr<CRCPnlSet> m_pSet;
};

// The bar of pane index (0 to 3) inside parent.
std::unique_ptr<CRBarCPnl> CreateCtrlPnlBar(int barIndex, QWidget* parent);
// The main drawing window's drop target finds the favourites dragged from the bars' lists.
void InstallCtrlPanelDrop();

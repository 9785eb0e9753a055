// The bar variant of the command manager: a menu bar, the main tool bar, the tool bars of the
// other subsystems and the four command panes.
#pragma once

#include "shell/CmdMgr.h"

#include <map>
#include <memory>

class CRToolBarProj;
class QMenuBar;
class RToolBarProjSite;

class CSbvCmdMgrBar : public CSbvCmdMgr {
public:
    // Tool-bar ids of GetBar.
    enum BarId : int { BarTko = 140, BarProj = 157, BarAno = 167, BarItem = 309, BarPSrch = 399 };

    CSbvCmdMgrBar();
    ~CSbvCmdMgrBar() override;

    QToolBar* GetBar(int id) override;
    int CreateBars(CMainFrame& frame) override;
    int DockDefault(CMainFrame& frame) override;
    void DestroyBars() override;
    RECT GetDwgCtlRect() override;
    BOOL OnCmdMsg(UINT id, int code, RCmdUI* ui) override;
    void ClearCurItem() override;
    void SetAssignMode(int mode, int exceptPane) override;
    void SetCurItem(const QString& itemId, int exceptPane) override;
    RECT GetPageCtlRect() override;
    RECT GetProjCtlRect() override;
    void SetScaleText(const QString& scale, const QString& scope) override;
    void ShowAnoProps(COLORREF textColor, COLORREF backColor, int transparency, const QString& layerId,
                      const QString& thickness) override;
    bool IsWksShown() override;
    void SetAnoBarMode(int value) override;
    CRWndImgLst* GetDwgCombo() override;
    CXEditPage* GetPageEdit() override;
    CRWndImgLst* GetProjCtl() override;
    CRColorIcon* GetColorIcon(QToolBar* bar, int which) override;
    QComboBox* GetLayerCombo(QToolBar* bar) override;
    QComboBox* GetThicknessCombo(QToolBar* bar) override;
    QSlider* GetTransparencySlider(QToolBar* bar) override;
    QWidget* GetTkoInfoCtl() override;
    void SetCurDwgText(int icon, const QString& name, const CSbvDwgTag* record) override;
    void InvalidateBars() override;
    void SetPageInfo(int page, int count) override;

    QMenuBar* GetMenuBar() const { return m_menuBar; }
    QToolBar* GetMainBar() const { return m_mainBar; }
    CRToolBarProj* GetProjBar();

private:
    // Owned by the frame; cleared when the bars go.
    QMenuBar* m_menuBar = nullptr;
    QToolBar* m_mainBar = nullptr;
    std::map<int, QToolBar*> m_bars;
    // Makes the project tool bar's windows and gives it the frame's command actions.
    std::unique_ptr<RToolBarProjSite> m_projSite;
};

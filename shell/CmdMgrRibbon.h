// The ribbon variant of the command manager: our ribbon bar at the top and the four command
// panes; the annotation values live in the ribbon.
#pragma once

#include "guikit/ColorIcon.h"
#include "shell/CmdMgr.h"

class CSbvRibbonBar;
class QAction;
class QMenu;
class RRibbonNode;

class CSbvCmdMgrRibbon : public CSbvCmdMgr {
public:
    CSbvCmdMgrRibbon();
    ~CSbvCmdMgrRibbon() override;

    // Without a tool bar the colours are the ribbon's: setting one only changes what the
    // ribbon stores (1 when it differed).
    int SetColorIcon(QToolBar* bar, int which, COLORREF colour) override;
    int SetAnoColor(QToolBar* bar, int which, COLORREF colour) override;
    COLORREF GetAnoColor(QToolBar* bar, int which) override;
    QString GetAnoLayer(QToolBar* bar) override;
    int GetAnoLineThickness(QToolBar* bar) override;
    int GetAnoTransparency(QToolBar* bar) override;
    int CreateBars(CMainFrame& frame) override;
    int DockDefault(CMainFrame& frame) override;
    void DestroyBars() override;
    RECT GetDwgCtlRect() override;
    BOOL OnCmdMsg(UINT id, int code, RCmdUI* ui) override;
    void SetAssignMode(int mode, int exceptPane) override;
    RECT GetPageCtlRect() override;
    RECT GetProjCtlRect() override;
    void SetScaleText(const QString& scale, const QString& scope) override;
    void ShowAnoProps(COLORREF textColor, COLORREF backColor, int transparency, const QString& layerId,
                      const QString& thickness) override;
    void SetCurTko(const CSbvDoxTko* tko, bool force) override;
    void SetAnoBarMode(int value) override {}
    CRWndImgLst* GetDwgCombo() override { return nullptr; }
    CXEditPage* GetPageEdit() override { return nullptr; }
    CRWndImgLst* GetProjCtl() override { return nullptr; }
    QComboBox* GetLayerCombo(QToolBar* bar) override;
    QComboBox* GetThicknessCombo(QToolBar* bar) override;
    QSlider* GetTransparencySlider(QToolBar* bar) override;
    void SetCurDwgText(int icon, const QString& name, const CSbvDwgTag* record) override;
    void InvalidateBars() override;
    void SetPageInfo(int page, int count) override;
    // Popups at the cursor whose chosen command goes to the main window.
    void ShowRotateDwgMenu() override;
    void ShowRotateGroupMenu() override;
    // Their items: "%d Degrees" for 0 to 270 of the open drawing (its rotation checked and returned); the
    // group menu's sub-menus for all pages (more than one page) and all drawings (a project
    // open). The group menu is empty without a drawing.
    static QAction* FillRotateDwgMenu(QMenu& menu, int rotation);
    static void FillRotateGroupMenu(QMenu& menu, int pageCount, bool projOpen);

    CSbvRibbonBar* GetRibbon() const { return m_ribbon; }
    const RRibbonNode* GetRoot() const { return m_root.get(); }
    // The colour icons of the background (32818) and text/line colour (32817) commands, which
    // the program's menus show.
    const CRColorIcon& GetRibbonColorIcon(int which) const { return which ? m_textIcon : m_bkIcon; }

private:
    CSbvRibbonBar* m_ribbon = nullptr;  // owned by the frame; cleared when the bars go
    std::unique_ptr<RRibbonNode> m_root;
    CRColorIcon m_bkIcon;
    CRColorIcon m_textIcon;
};

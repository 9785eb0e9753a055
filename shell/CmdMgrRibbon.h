// The ribbon variant of the command manager: our ribbon bar at the top and the four command
// panes.
#pragma once

#include "shell/CmdMgr.h"

class QAction;
class QMenu;
class RRibbonBar;
class RRibbonNode;

class CSbvCmdMgrRibbon : public CSbvCmdMgr {
public:
    // The annotation transparency slider of the ribbon (range 0 to 254).
    static constexpr UINT kTransparencySliderId = 32852;
    // The text fields of the current drawing and page.
    static constexpr UINT kDwgFieldId = 7502;
    static constexpr UINT kPageFieldId = 7513;

    CSbvCmdMgrRibbon();
    ~CSbvCmdMgrRibbon() override;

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

    RRibbonBar* GetRibbon() const { return m_ribbon; }
    const RRibbonNode* GetRoot() const { return m_root.get(); }

    // The current drawing and page as the ribbon shows them.
    int GetCurDwgIcon() const { return m_curDwgIcon; }
    const QString& GetCurDwgName() const { return m_curDwgName; }
    int GetPageIndex() const { return m_page; }
    int GetPageCount() const { return m_pageCount; }
    // A page number typed into the page field (1-based): gone to when it is a page of the open
    // drawing; the field shows the page again either way.
    void OnPageTyped(const QString& text);

private:
    // The screen rectangle from the left, top and bottom of the first command's control to the
    // right of the last one's; while they are not on screen, a strip of no height along the
    // ribbon's bottom edge from its left, as wide as given.
    RECT ControlsRect(UINT first, UINT last, int fallbackWidth) const;
    void RefreshDwgField();
    void RefreshPageField();

    RRibbonBar* m_ribbon = nullptr;  // owned by the frame; cleared when the bars go
    std::unique_ptr<RRibbonNode> m_root;
    int m_curDwgIcon = -1;
    QString m_curDwgName;
    const CSbvDwgTag* m_curDwgRec = nullptr;
    int m_page = -1;
    int m_pageCount = 0;
    int m_dwgFieldWidth = 0;
};

// The "Drawing List Window": every drawing record of the open project in a grid, marked for
// "Do Selected..." commands (hidden on or off, delete, move), or one at a time from a row menu.
#pragma once

#include "guikit/GuiDlgMgr.h"

#include <vector>

class CRGuiGrid;
class CRGuiGRecMgrDwg;
class QCheckBox;
class QPushButton;

class CRGuiDlgMgrDwg : public CRGuiDlgMgr {
public:
    enum : int { TemplateId = 449 };
    // The "Do Selected..." menu.
    enum : int { CmdHiddenOn = 100, CmdHiddenOff = 101, CmdDelete = 102, CmdMove = 103 };

    CRGuiDlgMgrDwg();
    ~CRGuiDlgMgrDwg() override;

    void CreateRoot() override;
    void OnInitGui() override;
    void LoadContents() override;
    int OnGuiNotify(int code, std::intptr_t arg) override;
    CRGuiDlg* CreateDlg(int templateId, QWidget* parent) override;

    // Loads the records again with the show-hidden option.
    void Reload();
    // The grid shows the records as they are now.
    void Refill();
    void SelectAll(bool marked);
    void RunSelectedCmd(int command);
    // Asks, then deletes or moves the records of those indexes.
    void DeleteRecords(const std::vector<int>& indexes);
    void MoveRecords(const std::vector<int>& indexes);

    CRGuiGRecMgrDwg& Records() const { return *m_pRecMgr; }
    CRGuiGrid* GetGrid() const { return m_pGrid; }

    std::int32_t m_bShowHidden = 1;

private:
    // The buttons of the window follow the marks.
    void UpdateButtons();
    // Puts the focus back on a row (not below 0) when it is still a record.
    void RestoreFocusRow(int col, int row);

    CRGuiGRecMgrDwg* m_pRecMgr = nullptr;  // owned by the grid
    CRGuiGrid* m_pGrid = nullptr;          // owned by the root
};

class CRGuiDlgDwgLst : public CRGuiDlg {
public:
    enum : int { IdSelectAll = 1105, IdSelectClear = 1106, IdDoSelected = 1107, IdShowHidden = 1155 };

    CRGuiDlgDwgLst(CRGuiDlgMgrDwg* manager, int templateId, QWidget* parent);

    void UpdateButtons(int selState);
    void AddHelpText();
    QCheckBox* ShowHiddenBox() const { return m_pShowHidden; }

private:
    void OnDoSelected();

    CRGuiDlgMgrDwg* m_pDwgMgr;
    QPushButton* m_pSelectAll;
    QPushButton* m_pSelectClear;
    QPushButton* m_pDoSelected;
    QCheckBox* m_pShowHidden;
};

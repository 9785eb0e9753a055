// The "Project List": every project in a grid with its settings, dates and backup state;
// fields edited in place, marked projects switched, deleted, backed up or compared.
#pragma once

#include "panels/dialogs/DlgMarkList.h"

#include <vector>

class CRGuiGrid;
class CRGuiGRecMgrProj;

class CRGuiDlgMgrProj : public CRGuiDlgMgr, public RMarkListCmds {
public:
    enum : int { TemplateId = 392 };
    enum : int { CmdAutoOn = 100, CmdAutoOff = 101, CmdSaveOn = 102, CmdSaveOff = 103, CmdHiddenOn = 104,
                 CmdHiddenOff = 105, CmdDelete = 106, CmdBackup = 107, CmdCompare = 108 };
    enum : int { IdBackup = 1108 };

    CRGuiDlgMgrProj();
    ~CRGuiDlgMgrProj() override;

    void CreateRoot() override;
    void OnInitGui() override;
    void LoadContents() override;
    bool CanClose() override;
    int OnGuiNotify(int code, std::intptr_t arg) override;
    CRGuiDlg* CreateDlg(int templateId, QWidget* parent) override;

    void SelectAll(bool marked) override;
    void ShowHidden(bool shown) override;
    std::vector<RMarkListEntry> DoSelectedEntries() override;
    void RunSelectedCmd(int command) override;

    void Reload();
    void Refill();
    // Asks, then deletes the projects of those rows; a refused one stays.
    void DeleteRows(const std::vector<int>& indexes);
    // The backup dialog preset to the projects (CDlgMultExp's which) with the row in focus.
    void Backup(int which, int focusRow);

    CRGuiGRecMgrProj& Rows() const { return *m_pRecMgr; }
    CRGuiGrid* GetGrid() const { return m_pGrid; }

    std::int32_t m_bShowHidden = 1;

private:
    void UpdateButtons();

    CRGuiGRecMgrProj* m_pRecMgr = nullptr;  // owned by the grid
    CRGuiGrid* m_pGrid = nullptr;           // owned by the root
};

class CRGuiDlgProjLst : public CRGuiDlgMarkList {
public:
    CRGuiDlgProjLst(CRGuiDlgMgrProj* manager, int templateId, QWidget* parent);
};

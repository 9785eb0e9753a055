// The "Project List": every project in a grid with its settings, dates and backup state;
// fields edited in place, marked projects switched, deleted, backed up or compared.
#pragma once

#include "panels/dialogs/DlgMarkList.h"

#include <vector>

class CRGuiGRecMgrProj;

class CRGuiDlgMgrProj : public CRGuiDlgMgrMarked {
public:
    enum : int { TemplateId = 392 };
    enum : int { CmdAutoOn = 100, CmdAutoOff = 101, CmdSaveOn = 102, CmdSaveOff = 103, CmdHiddenOn = 104,
                 CmdHiddenOff = 105, CmdDelete = 106, CmdBackup = 107, CmdCompare = 108 };
    enum : int { IdBackup = 1108 };

    CRGuiDlgMgrProj();
    ~CRGuiDlgMgrProj() override;

    void CreateRoot() override;
    bool CanClose() override;
    int OnGuiNotify(int code, std::intptr_t arg) override;
    CRGuiDlg* CreateDlg(int templateId, QWidget* parent) override;

    std::vector<RMarkListEntry> DoSelectedEntries() override;
    void RunSelectedCmd(int command) override;

    // Asks, then deletes the projects of those rows; a refused one stays.
    void DeleteRows(const std::vector<int>& indexes);
    // The backup dialog preset to the projects (CDlgMultExp's which) with the row in focus.
    void Backup(int which, int focusRow);

    CRGuiGRecMgrProj& Rows() const { return *m_pRecMgr; }

protected:
    void LoadRows() override;
    void MarkAll(bool marked) override;
    int GetSelState() const override;

private:
    CRGuiGRecMgrProj* m_pRecMgr = nullptr;  // owned by the grid
};

class CRGuiDlgProjLst : public CRGuiDlgMarkList {
public:
    CRGuiDlgProjLst(CRGuiDlgMgrProj* manager, int templateId, QWidget* parent);
};

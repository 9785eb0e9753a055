// The "Drawing List Window": every drawing record of the open project in a grid, marked for
// "Do Selected..." commands (hidden on or off, delete, move), or one at a time from a row menu.
#pragma once

#include "panels/dialogs/DlgMarkList.h"

#include <vector>

class CRGuiGRecMgrDwg;

class CRGuiDlgMgrDwg : public CRGuiDlgMgrMarked {
public:
    enum : int { TemplateId = 449 };
    // The "Do Selected..." menu.
    enum : int { CmdHiddenOn = 100, CmdHiddenOff = 101, CmdDelete = 102, CmdMove = 103 };

    CRGuiDlgMgrDwg();
    ~CRGuiDlgMgrDwg() override;

    void CreateRoot() override;
    int OnGuiNotify(int code, std::intptr_t arg) override;
    CRGuiDlg* CreateDlg(int templateId, QWidget* parent) override;
    std::vector<RMarkListEntry> DoSelectedEntries() override;
    void RunSelectedCmd(int command) override;

    // Asks, then deletes or moves the records of those indexes.
    void DeleteRecords(const std::vector<int>& indexes);
    void MoveRecords(const std::vector<int>& indexes);

    CRGuiGRecMgrDwg& Records() const { return *m_pRecMgr; }

protected:
    void LoadRows() override;
    void MarkAll(bool marked) override;
    int GetSelState() const override;

private:
    CRGuiGRecMgrDwg* m_pRecMgr = nullptr;  // owned by the grid
};

class CRGuiDlgDwgLst : public CRGuiDlgMarkList {
public:
    CRGuiDlgDwgLst(CRGuiDlgMgrDwg* manager, int templateId, QWidget* parent);
};

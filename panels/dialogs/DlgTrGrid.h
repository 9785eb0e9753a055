// "Standard Trace Grid Edit": every standard trace as a row, its properties and the work
// breakdown categories as columns; each accepted cell is written to the stored trace at once.
#pragma once

#include "guikit/GuiDlgMgr.h"
#include "guikit/GuiGrid.h"

class CRGuiGRecMgrTrGrid;

// The grid of the dialog: the column menu puts the categories into a sub-menu of their own.
class CRGuiGridTrGrid : public CRGuiGrid {
public:
    std::unique_ptr<CRGuiMenuItem> BuildColumnMenu(int firstId) override;
};

class CRGuiDlgMgrTrGrid : public CRGuiDlgMgr {
public:
    enum : int { TemplateId = 506 };

    // Writes the default layout when there is none yet.
    CRGuiDlgMgrTrGrid();
    ~CRGuiDlgMgrTrGrid() override;

    // Opens the grid for the standard trace tree.
    static void Install();

    void CreateRoot() override;
    void LoadContents() override;
    void OnInitGui() override;
    int OnGuiNotify(int code, std::intptr_t arg) override;

    CRGuiGridTrGrid* GetGrid() const { return m_pGrid; }
    CRGuiGRecMgrTrGrid* GetRecMgr() const;

    // The work breakdown values of the selected rows (or of the record), edited in the values
    // dialog and written to each stored trace.
    void EditGridBrkdn(int record);
    // The trace editor on the record's trace; the edit is written to the stored trace.
    void EditGridTrace(int record);

private:
    CRGuiGridTrGrid* m_pGrid = nullptr;  // owned by the root
};

// The quantity list panel: every quantity of the current measurement, with the buttons of the
// extension's help, the drag format and tool tips shown without hovering.
#pragma once

#include "panels/bar/GuiCPnl.h"

class CRGuiListQty;

class CRGuiCPnlQtyLst : public CRGuiCPnl {
public:
    enum : int { BtnExtHelp = 121, BtnDragFormat = 122, BtnToolTip = 123 };
    enum : int { CmdDragValue = 100, CmdDragLink = 101, CmdDragBidCode = 102 };
    // Skin images of the help button.
    enum : int { ImgHelp = 45, ImgNoHelp = 47 };

    explicit CRGuiCPnlQtyLst(CRCPnlSet& set);
    ~CRGuiCPnlQtyLst() override;

    bool Reload(int flags) override;
    void SetSize(int width, int height) override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnButton(int id, int row, bool shift) override;
    // The help button shows whether the current measurement's extension has help.
    void IdleUpdate(int count) override;

    // The drag-format menu at the button; the choice goes to "DoxDragType".
    void ShowDragMenu();
    void SetToolTipMode(bool on);
    bool IsToolTipMode() const { return m_bToolTip != 0; }
    CRGuiListQty* GetList() const { return m_pList; }

private:
    std::int32_t m_bToolTip = 0;
    CRGuiListQty* m_pList;  // owned by the panel
};

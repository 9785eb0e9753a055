// The measurement summary panel: the current page's shown measurements totalled per trace,
// optionally following the current measurement, with the button of the measurement list.
#pragma once

#include "panels/bar/GuiCPnl.h"

class CRGuiListDoxSum;

class CRGuiCPnlDoxSum : public CRGuiCPnl {
public:
    enum : int { BtnDoxList = 115, BtnSync = 116 };

    explicit CRGuiCPnlDoxSum(CRCPnlSet& set);
    ~CRGuiCPnlDoxSum() override;

    void Paint(const RECT& clip) override;
    bool Reload(int flags) override;
    void SetSize(int width, int height) override;
    void IdleUpdate(int count) override;
    bool OnButton(int id, int row, bool shift) override;

    // Stores the flag in the panel and in "CtrlPnl/DoxSync" and shows it on the button.
    void SetSync(bool on);
    bool IsSync() const { return m_bSync != 0; }
    // With sync on, opens the group of the current measurement.
    void Sync(bool repaint);
    CRGuiListDoxSum* GetList() const { return m_pList; }

private:
    std::int32_t m_bSync = 0;
    CRGuiListDoxSum* m_pList;  // owned by the panel
};

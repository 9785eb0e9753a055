// The Rotation panel (four buttons for the right-angle rotations of the current page) and the
// bare heading panel titled "Control Panel".
#pragma once

#include "panels/bar/GuiCPnl.h"

class CRGuiCPnlRotate : public CRGuiCPnl {
public:
    enum : int { BtnFirst = 103, ImgCurrent = 6, ImgOther = 7 };

    explicit CRGuiCPnlRotate(CRCPnlSet& set);

    void Paint(const RECT& clip) override;
    bool Reload(int flags) override;
    void SetSize(int width, int height) override;

    // The button (0 to 3) of the current rotation; -1 for none.
    int GetCurrentButton() const { return m_nCurrent; }

private:
    int m_nCurrent = -1;
};

class CRGuiCPnlHdg : public CRGuiCPnl {
public:
    explicit CRGuiCPnlHdg(CRCPnlSet& set);
};

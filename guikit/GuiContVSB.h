// The vertically scrolling container: stacks its children and scrolls them by pixels with a
// scroll bar at its right.
#pragma once

#include "guikit/GuiCont.h"

#include <memory>

class CRGuiVScroll;

class CRGuiContVSB : public CRGuiCont {
public:
    explicit CRGuiContVSB(bool tabStop = false);
    ~CRGuiContVSB() override;

    void Paint(const RECT& clip) override;
    void ScrollIntoView(const RECT* rect) override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    bool OnWheel(int x, int y, int lines) override;
    void SetSize(int width, int height) override;

    CRGuiVScroll* GetScroll() const { return m_pScroll.get(); }

    std::int32_t m_nTopOffset = 0;
    std::int32_t m_nChildWidth = 0;
    std::int32_t m_bScrolling = 0;
    RECT m_rcBar;

private:
    RECT BarRect() const;
    std::unique_ptr<CRGuiVScroll> m_pScroll;
};

// Sliders.
#pragma once

#include "guikit/Gui.h"
#include "guikit/GuiMsHndlr.h"

// Splits a slider into a base for focus, presses and position arithmetic, a bound kind that loads
// and stores, and a mouse handler that follows one drag. The handler keeps a plain pointer and
// writes m_nPos through it, so the slider must outlive the drag.
class CRGuiSlider : public CRGui {
public:
    CRGuiSlider();

    void Paint(const RECT& clip) override;
    bool RevertValue() override;
    int OnNotify(int code, RGuiArg arg) override;
    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    bool Reload(int flags) override;
    void SetSize(int width, int height) override;

    virtual int GetPos() const { return m_nPos; }
    // Stores the position; false when refused.
    virtual bool SetPos(int position) = 0;
    // The result becomes that of Reload: true when what is shown has changed.
    virtual bool LoadPos(int flags) = 0;

    // The position for a point x on a track from left to right.
    int PosAt(int x, int trackLeft, int trackRight) const;

    std::int32_t m_nMax = 100;
    std::int32_t m_nMin = 0;
    // During a drag this is the position shown, not yet the stored one.
    std::int32_t m_nPos = 0;
    std::int32_t m_nFocusPos = 0;
};

class CRGuiSliderDSrc : public CRGuiSlider {
public:
    explicit CRGuiSliderDSrc(int fieldId = -1);

    bool CanClone() const override { return true; }
    std::unique_ptr<CRGui> Clone() const override;
    bool OnMouse(int type, int flags, int x, int y) override;
    bool SetPos(int position) override;
    bool LoadPos(int flags) override;
};

class CRGuiMsHndlrSlider : public CRGuiMsHndlr {
public:
    explicit CRGuiMsHndlrSlider(CRGuiSlider* slider);
    int OnMouse(int type, int flags, int x, int y) override;

    int m_nTrackLeft = 0;
    int m_nTrackRight = 0;
    int m_nPressPos = 0;
    // The slider's rectangle as it was when the handler was made.
    RECT m_rect;
    CRGuiSlider* m_pSlider;
};

// Colour swatches: a field that shows a colour and opens the colour dialog from its button.
#pragma once

#include "guikit/Gui.h"

class CRGuiColor : public CRGui {
public:
    CRGuiColor();

    void Paint(const RECT& clip) override;
    int OnNotify(int code, RGuiArg arg) override;
    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    bool Reload(int flags) override;
    void SetSize(int width, int height) override;

    virtual void StoreColor() {}
    virtual bool LoadColor(int flags) = 0;

    // Opens the colour dialog on the current colour; a confirmed other colour is stored.
    void ChooseColor();

    std::int32_t m_bPressed = 0;
    COLORREF m_clr = RGB(255, 255, 255);
};

class CRGuiColorDSrc : public CRGuiColor {
public:
    explicit CRGuiColorDSrc(int fieldId = -1);

    bool CanClone() const override { return true; }
    std::unique_ptr<CRGui> Clone() const override;
    bool OnMouse(int type, int flags, int x, int y) override;
    void StoreColor() override;
    bool LoadColor(int flags) override;
    virtual bool IsEditOnDemand();
};

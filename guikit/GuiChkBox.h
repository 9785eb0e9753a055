// Check boxes.
#pragma once

#include "guikit/Gui.h"
#include "guikit/GuiMsHndlr.h"

class CRGuiChkBox : public CRGui {
public:
    CRGuiChkBox();

    void Paint(const RECT& clip) override;
    bool RevertValue() override;
    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override;
    bool OnChar(char32_t ch) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    bool Reload(int flags) override;
    void SetSize(int width, int height) override;

    virtual bool GetCheck() const { return m_bCheck != 0; }
    // Stores the check; false when it was refused.
    virtual bool SetCheck(bool check) = 0;
    virtual bool LoadCheck(int flags) = 0;

    bool Toggle();

    std::int32_t m_bAlwaysActive = 0;
    std::int32_t m_bCheck = 0;
    std::int32_t m_bFocusCheck = 0;
};

class CRGuiChkBoxDSrc : public CRGuiChkBox {
public:
    // Without a field id (clones, grid cells) the box is drawn active.
    CRGuiChkBoxDSrc();
    explicit CRGuiChkBoxDSrc(int fieldId);

    bool CanClone() const override { return true; }
    std::unique_ptr<CRGui> Clone() const override;
    bool CanRemoveColumn() const override { return m_bColumn != 0; }
    bool OnMouse(int type, int flags, int x, int y) override;
    bool SetCheck(bool check) override;
    bool LoadCheck(int flags) override;

    std::int32_t m_bColumn = 1;
    std::int32_t m_bRange = 0;
};

// Toggles the box when the left button is released inside its 14 x 14 square.
class CRGuiMsHndlrChkBox : public CRGuiMsHndlr {
public:
    explicit CRGuiMsHndlrChkBox(CRGuiChkBox* box);
    int OnMouse(int type, int flags, int x, int y) override;

    CRGuiChkBox* m_pBox;
};

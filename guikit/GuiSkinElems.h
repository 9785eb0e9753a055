// Elements drawn entirely from the skin: a picture chosen by its data-source value, a button
// with one picture for the focused state and one for the others, and a flat icon button.
#pragma once

#include "guikit/GuiBtn.h"

class CRGuiBmpSbv : public CRGui {
public:
    explicit CRGuiBmpSbv(int fieldId);

    void DrawContent(const RECT& rect) override;
    bool CanClone() const override { return true; }
    std::unique_ptr<CRGui> Clone() const override;
    void Paint(const RECT& clip) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    void SetSize(int width, int height) override;
};

class CRGuiBtnSbv2Img : public CRGuiBtn {
public:
    CRGuiBtnSbv2Img(int command, int focusedCell, int otherCell);

    void Paint(const RECT& clip) override;
    // At most the focused cell's size plus 4 each way.
    void SetSize(int width, int height) override;

    std::int32_t m_nFocusedCell;
    std::int32_t m_nOtherCell;
};

class CRGuiBtnTrans : public CRGuiBtn {
public:
    CRGuiBtnTrans(int command, int image, const QString& label);

    void Paint(const RECT& clip) override;
    void Click() override;
    bool GetToolTipText(int x, int y, QString& text) override;

    std::int32_t m_nImage;
    // Set: a click is posted to the root's parent window; clear: it goes up the tree.
    std::int32_t m_bPost = 1;
    QString m_strLabel;
    QString m_strToolTip;
};

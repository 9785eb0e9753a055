// Buttons: elements that report a command up the tree when clicked; their looks belong to the
// skin's button kinds.
#pragma once

#include "guikit/Gui.h"

#include <QCursor>

#include <memory>

class CRGuiBtn : public CRGui {
public:
    explicit CRGuiBtn(int command);
    ~CRGuiBtn() override;

    int OnNotify(int code, RGuiArg arg) override;
    bool OnChar(char32_t ch) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    void SetSize(int width, int height) override;

    virtual void Click();

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_bEnabled != 0; }
    // The cursor shown over the button; null shows the root's.
    void SetCursor(const QCursor* cursor);
    void RestoreCursor();

    std::int32_t m_nCommand;
    std::int32_t m_bPressed = 0;
    std::int32_t m_bEnabled = 1;
    std::int32_t m_bHot = 0;

private:
    std::unique_ptr<QCursor> m_pCursor;
    std::unique_ptr<QCursor> m_pSavedCursor;
};

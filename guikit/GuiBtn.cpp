// Buttons: hovering prepares a click, the release inside makes it.
#include "guikit/GuiBtn.h"

#include "guikit/GuiCont.h"
#include "guikit/GuiMsHndlr.h"
#include "guikit/GuiRoot.h"

// Turns mouse and key input into a command for the parent. OnMouse installs a handler on hover or
// press, and the Pressed, Released and Cancelled codes handled in OnNotify drive the hot and
// pressed flags. An enabled button calls Click on Released or on the space bar.
CRGuiBtn::CRGuiBtn(int command) : m_nCommand(command)
{
    m_bTabStop = 1;
}

CRGuiBtn::~CRGuiBtn()
{
    // Keeps a button that is removed while hovered from leaving its cursor on the root.
    RestoreCursor();
}

void CRGuiBtn::SetEnabled(bool enabled)
{
    if ((m_bEnabled != 0) == enabled)
        return;
    m_bEnabled = enabled;
    if (m_pRoot && m_pRoot->IsReady())
        Invalidate();
}

void CRGuiBtn::SetCursor(const QCursor* cursor)
{
    m_pCursor = cursor ? std::make_unique<QCursor>(*cursor) : nullptr;
}

void CRGuiBtn::RestoreCursor()
{
    if (m_pSavedCursor && m_pRoot)
        m_pRoot->SetElementCursor(m_pSavedCursor.get());
    m_pSavedCursor.reset();
}

void CRGuiBtn::Click()
{
    if (m_pParent)
        m_pParent->OnNotify(RGuiCode::Command, m_nCommand);
}

int CRGuiBtn::OnNotify(int code, RGuiArg arg)
{
    switch (code) {
    case RGuiCode::Pressed:
        if (m_bEnabled) {
            m_bPressed = 1;
            m_bHot = 0;
        }
        break;
    case RGuiCode::Released:
        m_bPressed = 0;
        m_bHot = 0;
        // A button disabled during the press drops its pressed look but sends no command.
        if (m_bEnabled)
            Click();
        break;
    case RGuiCode::Cancelled:
        m_bPressed = 0;
        m_bHot = 0;
        RestoreCursor();
        break;
    default:
        return CRGui::OnNotify(code, arg);
    }
    Invalidate();
    return 1;
}

bool CRGuiBtn::OnChar(char32_t ch)
{
    if (ch == U' ' && !m_bReadOnly && m_pRoot) {
        m_pRoot->KeepFocusInView(true);
        if (m_bEnabled)
            Click();
        return true;
    }
    return CRGui::OnChar(ch);
}

bool CRGuiBtn::OnMouse(int type, int flags, int x, int y)
{
    if (!m_pRoot || (type != RGM_LDOWN && type != RGM_MOVE))
        return CRGui::OnMouse(type, flags, x, y);
    // When the focus is refused, the press ends here and cannot lead to a click.
    if (type == RGM_LDOWN && m_bTabStop && !IsFocus() && !SetFocus(x, y))
        return false;
    if (m_bEnabled && !m_pRoot->GetMouseHandler()) {
        if (m_pCursor) {
            // Released does not restore the cursor, so a later hover may find the button's own one
            // still set; saving again would lose the root's.
            if (!m_pSavedCursor)
                m_pSavedCursor = std::make_unique<QCursor>(m_pRoot->cursor());
            m_pRoot->SetElementCursor(m_pCursor.get());
        }
        m_pRoot->SetMouseHandler(std::make_unique<CRGuiMsHndlrBtn>(this, GetRect(), m_pCursor.get()));
        m_bHot = 1;
        // Comes after m_bHot is set, because Pressed clears it again: a press ends up pressed and
        // not hot.
        if (type == RGM_LDOWN)
            OnNotify(RGuiCode::Pressed, 0);
        Invalidate();
    }
    return true;
}

void CRGuiBtn::SetSize(int width, int height)
{
    m_cx = width;
    m_cy = height;
}

// The context-menu and button handlers every element kind uses.
#include "guikit/GuiMsHndlr.h"

#include "guikit/GuiRoot.h"

// Both handlers copy a rectangle when they are made and test later mouse positions against that
// copy, not against the element's current place. They tell the element what happened through
// OnNotify, and their return value decides whether they stay installed.
CRGuiMsHndlrCMenu::CRGuiMsHndlrCMenu(CRGuiRoot* root, CRGui* element)
    : CRGuiMsHndlr(root), m_pElement(element), m_rect(element->GetRect())
{
}

int CRGuiMsHndlrCMenu::OnMouse(int type, int flags, int x, int y)
{
    if (type == RGM_TIMER || !m_rect.Contains(POINT{x, y}))
        return HandledEnd;
    if (type == RGM_RUP) {
        POINT pt{x, y};
        // The point lives on this stack frame, so the element has to use it during the call.
        m_pElement->OnNotify(RGuiCode::ContextMenu, reinterpret_cast<RGuiArg>(&pt));
        return HandledEnd;
    }
    return Handled;
}

CRGuiMsHndlrBtn::CRGuiMsHndlrBtn(CRGui* element, const RECT& rect, const QCursor* cursor)
    : CRGuiMsHndlr(element->m_pRoot), m_pCursor(cursor), m_rect(rect), m_pElement(element)
{
    m_pRoot->CaptureMouse(true);
}

int CRGuiMsHndlrBtn::OnMouse(int type, int flags, int x, int y)
{
    if (type == RGM_TIMER)
        return Handled;
    // This test comes before the switch, so a release outside the button counts as a cancel, not
    // as a click. The event then goes on to the tree.
    if (!m_rect.Contains(POINT{x, y}) || type == RGM_RDOWN) {
        m_pElement->OnNotify(RGuiCode::Cancelled, 0);
        return NotHandledEnd;
    }
    if (m_pCursor)
        m_pRoot->SetElementCursor(m_pCursor);
    switch (type) {
    case RGM_LDOWN:
        m_pElement->OnNotify(RGuiCode::Pressed, 0);
        return Handled;
    case RGM_LUP:
        m_pElement->OnNotify(RGuiCode::Released, 0);
        return HandledEnd;
    default:
        return Handled;
    }
}

bool PressButton(CRGui* element, const RECT& button, std::int32_t& pressed)
{
    CRGuiRoot* root = element->m_pRoot;
    // A handler already in place is not replaced, and pressed keeps its value.
    if (!root || root->GetMouseHandler())
        return false;
    root->SetMouseHandler(std::make_unique<CRGuiMsHndlrBtn>(element, button, nullptr));
    root->PostStart();
    pressed = 1;
    root->InvalidateRect(button);
    return true;
}

void PressDropButton(CRGui* element, const RECT& button, std::int32_t& pressed)
{
    CRGuiRoot* root = element->m_pRoot;
    if (root && root->GetOpenCombo() == element)
        root->CloseDropDown();
    else
        PressButton(element, button, pressed);
}

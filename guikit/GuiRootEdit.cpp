// The root's in-place editor: opening it over a text field, placing it again after scrolling
// and layout, and taking it away.
#include "guikit/GuiRoot.h"

#include "guikit/GuiCtrlEdit.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiRootDrop.h"

// Each root makes its editor on first use and reuses it for later fields. Opening sets the
// margins, the active control and its content before PlaceCtrl, which adds those margins to the
// rectangle of the focus element: a plain field at {10, 20, 110, 40} gives {12, 21, 109, 39}.
// Ending forgets the active control and hides it, and a drop-down list is sent a choice of -1.
void CRGuiRoot::OpenInPlaceEdit(CRGui* element, bool buttonRoom)
{
    auto* field = dynamic_cast<CRGuiEdit*>(element);
    if (!field)
        return;
    m_editMargins = {2, 1, -1, -1};
    if (element->GetState() & GS_STANDALONE) {
        m_editMargins.left += m_nCellMarginH;
        m_editMargins.top += m_nCellMarginV;
        m_editMargins.right -= m_nCellMarginH;
        m_editMargins.bottom -= m_nCellMarginV;
    }
    if (buttonRoom)
        m_editMargins.right -= m_nDropBtnWidth;
    if (!m_pEdit)
        m_pEdit = std::make_unique<CRGuiCtrlEdit>(this);
    m_pEdit->SetElement(field);
    m_pActiveCtrl = m_pEdit.get();
    m_pEdit->LoadFromElement();
    PlaceCtrl(true);
}

void CRGuiRoot::PlaceCtrl(bool force)
{
    // The flag is static, so one guard serves every root: a call that comes back here while a
    // control is being placed returns at once.
    static bool placing = false;
    if (placing || !m_pFocus || !m_pActiveCtrl)
        return;
    if (!force && m_pActiveCtrl->IsHidden())
        return;
    placing = true;
    const RECT r = m_pFocus->GetRect();
    const RECT placed{r.left + m_editMargins.left, r.top + m_editMargins.top, r.right + m_editMargins.right,
                      r.bottom + m_editMargins.bottom};
    m_pActiveCtrl->Place(placed, force);
    placing = false;
}

void CRGuiRoot::EndInPlaceEdit()
{
    if (!m_pActiveCtrl)
        return;
    if (m_pDropDown)
        PostSelf(RGuiCode::DropChoice, -1);
    CRGuiCtrl* ctrl = m_pActiveCtrl;
    // Cleared before the focus moves and the control hides, so a nested call caused by either
    // finds no active control and returns.
    m_pActiveCtrl = nullptr;
    const bool hadFocus = HasKeyboardFocus();
    if (!m_bKeepWndFocus && hadFocus)
        setFocus(Qt::OtherFocusReason);
    ctrl->Hide();
}

void CRGuiRoot::OnCtrlKillFocus(CRGuiCtrl* control, QWidget* gainer)
{
    if (!m_pDropDown || !m_pDropDown->GetOwnerElement())
        return;
    if (gainer && (gainer == m_pDropDown.get() || m_pDropDown->isAncestorOf(gainer)))
        return;
    PostSelf(RGuiCode::DropChoice, -1);
}

void CRGuiRoot::OnOwnerMove(int x, int y)
{
    EndInPlaceEdit();
    if (m_pDropDown)
        PostSelf(RGuiCode::DropChoice, -1);
}

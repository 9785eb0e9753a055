// Check boxes: toggled by a release inside the box or the space bar, stored at once.
#include "guikit/GuiChkBox.h"

#include "guikit/GuiCont.h"
#include "guikit/GuiDSrc.h"
#include "guikit/GuiRoot.h"

// Implements check boxes that store each toggle at once. The base handles input and painting and
// goes through SetCheck and LoadCheck, which CRGuiChkBoxDSrc implements with "Yes" and "No" texts
// in the data source. A press on an unfocused box only takes the focus; on a focused one it
// installs a handler that toggles on release.
CRGuiChkBox::CRGuiChkBox()
{
    m_strType = QStringLiteral("ChkBox");
    m_bTabStop = 1;
}

void CRGuiChkBox::Paint(const RECT& clip)
{
    if (m_pRoot)
        m_pRoot->DrawCheck(this);
}

bool CRGuiChkBox::Toggle()
{
    SetCheck(!GetCheck());
    m_bMulti = 0;
    Invalidate();
    // Read back after the store, since SetCheck can fail and leave the old state.
    return GetCheck();
}

bool CRGuiChkBox::RevertValue()
{
    // Compares with the state at the time the focus arrived, so two toggles leave nothing to
    // revert. Reverting is itself a toggle and stores the old value again.
    if ((m_bCheck != 0) == (m_bFocusCheck != 0))
        return false;
    Toggle();
    return true;
}

void CRGuiChkBox::OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath)
{
    if (IsFocus()) {
        if (m_pRoot)
            m_pRoot->FocusWindow();
        // This is the state RevertValue returns to.
        m_bFocusCheck = m_bCheck;
    }
    Invalidate();
}

bool CRGuiChkBox::OnChar(char32_t ch)
{
    if (ch == U' ' && !m_bReadOnly && m_pRoot) {
        m_pRoot->KeepFocusInView(true);
        m_pRoot->PostStart();
        Toggle();
        return true;
    }
    return CRGui::OnChar(ch);
}

bool CRGuiChkBox::OnMouse(int type, int flags, int x, int y)
{
    if (!m_pRoot || type != RGM_LDOWN)
        return CRGui::OnMouse(type, flags, x, y);
    if (!IsFocus()) {
        SetFocus(x, y);
        return true;
    }
    if (!m_bReadOnly && !m_pRoot->GetMouseHandler()) {
        m_pRoot->SetMouseHandler(std::make_unique<CRGuiMsHndlrChkBox>(this));
        m_pRoot->PostStart();
    }
    return true;
}

bool CRGuiChkBox::Reload(int flags)
{
    return LoadCheck(0);
}

void CRGuiChkBox::SetSize(int width, int height)
{
    m_cx = width;
    // The proposed height is ignored in favour of that of a one-line field.
    m_cy = FieldHeight();
}

// --- bound kind -----------------------------------------------------------------------------

CRGuiChkBoxDSrc::CRGuiChkBoxDSrc()
{
    m_bAlwaysActive = 1;
}

CRGuiChkBoxDSrc::CRGuiChkBoxDSrc(int fieldId)
{
    m_nFieldId = fieldId;
}

std::unique_ptr<CRGui> CRGuiChkBoxDSrc::Clone() const
{
    auto clone = std::make_unique<CRGuiChkBoxDSrc>();
    CRGui::CopyTo(*clone);
    clone->m_bColumn = m_bColumn;
    clone->m_bRange = m_bRange;
    return clone;
}

bool CRGuiChkBoxDSrc::OnMouse(int type, int flags, int x, int y)
{
    if (OfferDblClick(this, type))
        return true;
    if (type == RGM_LDOWN && m_bRange && (flags & MK_SHIFT) && m_pParent && m_pParent->m_pParent) {
        // A range is offered to the parent's parent; when it declines, the press is handled as an
        // ordinary one.
        if (m_pParent->m_pParent->SetCheckRange(this)) {
            if (!IsFocus())
                SetFocus(x, y);
            return true;
        }
    }
    return CRGuiChkBox::OnMouse(type, flags, x, y);
}

bool CRGuiChkBoxDSrc::SetCheck(bool check)
{
    // While m_bMulti is set, even an equal value is written: asking for false with m_bCheck at 0
    // still stores "No".
    if (!m_bMulti && check == (m_bCheck != 0))
        return true;
    // m_bCheck changes only after the store succeeds, so the box does not show a value the source
    // refused.
    if (!PutBoundText(this, YesNoText(check)))
        return false;
    m_bCheck = check;
    return true;
}

bool CRGuiChkBoxDSrc::LoadCheck(int flags)
{
    bool multiChanged = false;
    const std::optional<QString> text = ReadBoundText(this, multiChanged);
    // Without a text the shown state stays and no change is reported.
    if (!text)
        return false;
    const int check = IsYesText(*text) ? 1 : 0;
    // A change of the multi state counts too, even when the check itself is the same.
    const bool changed = check != m_bCheck || multiChanged;
    m_bCheck = check;
    return changed;
}

// --- handler --------------------------------------------------------------------------------

CRGuiMsHndlrChkBox::CRGuiMsHndlrChkBox(CRGuiChkBox* box) : CRGuiMsHndlr(box->m_pRoot), m_pBox(box) {}

int CRGuiMsHndlrChkBox::OnMouse(int type, int flags, int x, int y)
{
    // Other events are consumed without effect until the left button is released.
    if (type != RGM_LUP)
        return Handled;
    // A release outside the box ends the handler without toggling.
    if (m_pRoot->GetCheckRect(m_pBox).Contains(POINT{x, y}))
        m_pBox->Toggle();
    return HandledEnd;
}

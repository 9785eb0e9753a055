// Smart fields: choices offered while typing, taken from the drop-down list.
#include "guikit/GuiSmart.h"

#include "foundation/Strm.h"
#include "guikit/GuiCtrlEdit.h"
#include "guikit/GuiMsHndlr.h"
#include "guikit/GuiRoot.h"

namespace {

// Runs the list of choices of a text field, leaving its content to the subclasses. Notifications
// drive it: releasing the button shows all choices, edited text shows the matching ones, and a
// picked index is handed to TakeChoice. m_strLastText remembers the text last looked up, so that a
// notification without a real change does not build the list again.
const RKwdEntry kSmartProps[] = {{0, "MaxRecs"}, {1, "MaxRows"}, {0, nullptr}};

}  // namespace

CRGuiSmart::CRGuiSmart()
{
    m_bButton = 1;
}

void CRGuiSmart::Paint(const RECT& clip)
{
    if (m_pRoot)
        m_pRoot->DrawSmart(this);
}

int CRGuiSmart::OnNotify(int code, RGuiArg arg)
{
    switch (code) {
    case RGuiCode::Released:
        ShowChoices(true);
        if (CRGuiCtrlEdit* edit = GetOpenEditor())
            edit->SetKeyboardFocus();
        // A release must also let the button up and redraw it, just as a cancelled press does.
        [[fallthrough]];
    case RGuiCode::Cancelled:
        m_bBtnPressed = 0;
        if (m_pRoot) {
            const RECT b = m_pRoot->GetButtonRect(this);
            m_pRoot->InvalidateRect(b);
        }
        return 1;
    case RGuiCode::EditChanged:
        if (CRGuiCtrlEdit* edit = GetOpenEditor()) {
            // Trimmed, so going from "ab" to "ab " starts no new lookup.
            const QString text = edit->GetText().trimmed();
            if (text.isEmpty()) {
                m_strLastText.clear();
            } else if (text != m_strLastText) {
                m_strLastText = text;
                ShowChoices(false);
                // Showing the list may move the keyboard focus; typing has to go on in the editor.
                edit->SetKeyboardFocus();
            }
        }
        return CRGuiEdit::OnNotify(code, arg);
    case RGuiCode::DropChoice:
        if (m_pRoot)
            m_pRoot->CloseDropDown();
        // A negative index only closes the list and leaves the field as it is.
        if (int(arg) >= 0) {
            TakeChoice(int(arg));
            m_bForceStore = 1;
            Invalidate();
        }
        return 1;
    default:
        return CRGuiEdit::OnNotify(code, arg);
    }
}

void CRGuiSmart::OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath)
{
    // Closes only this field's own list; one opened by another element is left alone.
    if (!IsFocus() && m_pRoot && m_pRoot->GetOpenCombo() == this)
        m_pRoot->CloseDropDown();
    m_strLastText.clear();
    CRGuiEdit::OnFocusChange(oldPath, newPath);
}

bool CRGuiSmart::OnMouse(int type, int flags, int x, int y)
{
    if (!m_pRoot)
        return false;
    if (type != RGM_LDOWN)
        return CRGui::OnMouse(type, flags, x, y);
    if (!IsFocus() && !SetFocus(x, y))
        return true;
    const RECT b = m_pRoot->GetButtonRect(this);
    if (m_bReadOnly || !b.Contains(POINT{x, y}))
        return true;
    PressDropButton(this, b, m_bBtnPressed);
    return true;
}

bool CRGuiSmart::ReadProp(CRStrmIn& in)
{
    if (!in.IsObject()) {
        // The case numbers are the ones given in kSmartProps, so the two must change together.
        switch (in.MatchProp(kSmartProps)) {
        case 0: m_nMaxRecs = in.GetInt(); return true;
        case 1: m_nMaxRows = in.GetInt(); return true;
        default: break;
        }
    }
    return CRGuiEdit::ReadProp(in);
}

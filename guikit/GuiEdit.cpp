// Text fields: opening, committing and reverting the in-place editor, and the bound kind.
#include "guikit/GuiEdit.h"

#include "foundation/MsgBox.h"
#include "guikit/GuiCtrlEdit.h"
#include "guikit/GuiDSrc.h"
#include "guikit/GuiMsHndlr.h"
#include "guikit/GuiPath.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSpin.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// Keeps control characters such as backspace (8), Enter (13) and delete (127) from opening an
// editor in OnChar.
bool IsPrintable(char32_t ch)
{
    return ch >= 32 && ch != 127;
}

}  // namespace

CRGuiEdit::CRGuiEdit()
{
    m_strType = QStringLiteral("Edit");
    m_bTabStop = 1;
}

// The root's one editor is shared by its fields, so it must let go of this one before the field is
// gone. An active edit is ended first, then the editor is detached.
CRGuiEdit::~CRGuiEdit()
{
    if (m_pRoot && m_pRoot->GetEditCtrl() && m_pRoot->GetEditCtrl()->GetElement() == this) {
        if (m_pRoot->GetActiveCtrl() == m_pRoot->GetEditCtrl())
            m_pRoot->EndInPlaceEdit();
        m_pRoot->GetEditCtrl()->Detach();
    }
}

// The shared editor may exist while inactive or while open over another field, so all three
// conditions are needed before it counts as this field's.
CRGuiCtrlEdit* CRGuiEdit::GetOpenEditor() const
{
    if (!m_pRoot)
        return nullptr;
    CRGuiCtrlEdit* edit = m_pRoot->GetEditCtrl();
    if (!edit || m_pRoot->GetActiveCtrl() != edit || edit->GetElement() != this)
        return nullptr;
    return edit;
}

QString CRGuiEdit::GetDisplayText() const
{
    return m_bMulti ? QStringLiteral("<various>") : m_strText;
}

void CRGuiEdit::Paint(const RECT& clip)
{
    if (m_pRoot)
        m_pRoot->DrawEdit(this, m_pRoot->m_colors[m_bReadOnly ? CRGuiRoot::ClrReadOnlyText : CRGuiRoot::ClrText]);
}

void CRGuiEdit::OpenEditor()
{
    if (!m_pRoot)
        return;
    m_pRoot->OpenInPlaceEdit(this, m_bButton != 0);
    m_nLeftBy = LeftNone;
}

// Ends whatever edit is open before the tests, so a read-only or on-demand field takes the focus
// with no editor showing.
void CRGuiEdit::BeginEdit()
{
    if (!m_pRoot)
        return;
    m_pRoot->EndInPlaceEdit();
    if (m_bReadOnly || IsEditOnDemand() || m_pRoot->IsKeepWindowFocus())
        return;
    OpenEditor();
}

// Goes to the root unless the field already has both focus and editor; then only the keyboard
// focus is given back, and false says that no focus change took place.
bool CRGuiEdit::SetFocus(int x, int y)
{
    if (!m_pRoot)
        return false;
    if (!IsFocus() || !GetOpenEditor())
        return m_pRoot->SetFocusElem(this, false);
    GetOpenEditor()->SetKeyboardFocus();
    return false;
}

// Commits the open editor and refuses to let the focus go when the text is rejected. With no
// editor open there is nothing to commit, so leaving is allowed.
bool CRGuiEdit::CanLeave()
{
    if (m_bReadOnly || !m_pRoot)
        return true;
    CRGuiCtrlEdit* edit = GetOpenEditor();
    if (!edit)
        return true;
    const bool hadCapture = edit->HasCapture();
    // The message box needs the mouse, so the capture is released before the commit and taken
    // again only if the user stays in the field.
    if (hadCapture)
        edit->SetCapture(false);
    QString message;
    if (edit->Commit(message, m_bForceStore != 0))
        return true;
    RMessageBox(message, MB_OK, QString(), m_pRoot);
    if (hadCapture)
        edit->SetCapture(true);
    edit->SetKeyboardFocus();
    return false;
}

// An on-demand field closes its editor and shows its stored text again; other fields keep the
// editor and load the stored text into it. False means there was nothing to undo.
bool CRGuiEdit::RevertValue()
{
    CRGuiCtrlEdit* edit = GetOpenEditor();
    if (!edit)
        return false;
    if (IsEditOnDemand()) {
        m_pRoot->EndInPlaceEdit();
        Invalidate();
        return true;
    }
    if (edit->GetText() != m_strText) {
        edit->LoadFromElement();
        return true;
    }
    return false;
}

bool CRGuiEdit::Reload(int flags)
{
    const bool changed = LoadText(flags);
    if (IsFocus()) {
        // Without a new value only the typed text is discarded. A changed value ends the edit and
        // begins it again, so that the editor starts from the new text.
        if (!changed || m_bReadOnly) {
            RevertValue();
        } else {
            m_pRoot->EndInPlaceEdit();
            BeginEdit();
        }
    }
    return changed;
}

int CRGuiEdit::OnNotify(int code, RGuiArg arg)
{
    switch (code) {
    case RGuiCode::Released:
        // The click runs while m_bPressed is still set; the shared code below then clears it and
        // repaints the button.
        OnButtonClick();
        [[fallthrough]];
    case RGuiCode::Cancelled:
        m_bPressed = 0;
        if (m_pRoot) {
            const RECT b = m_pRoot->GetButtonRect(this);
            m_pRoot->InvalidateRect(b);
        }
        return 1;
    case RGuiCode::EditCommand:
        if (arg == ID_EDIT_COPY) {
            // Copies the field's whole stored text, not a selection.
            QGuiApplication::clipboard()->setText(m_strText);
            return 1;
        }
        break;
    case RGuiCode::UpdateCommand:
        // Here arg carries a pointer to the flag to set; null goes on to the base class.
        if (auto* enabled = reinterpret_cast<bool*>(arg)) {
            *enabled = true;
            return 1;
        }
        break;
    default:
        break;
    }
    return CRGui::OnNotify(code, arg);
}

void CRGuiEdit::OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath)
{
    if (IsFocus()) {
        // Each visit to the field starts without a forced store; CanLeave hands this flag to
        // Commit.
        m_bForceStore = 0;
        BeginEdit();
    } else if (GetOpenEditor()) {
        m_pRoot->EndInPlaceEdit();
    }
    Invalidate();
}

// The first printable character typed into an on-demand field opens the editor and goes into it,
// so it is not lost.
bool CRGuiEdit::OnChar(char32_t ch)
{
    if (IsFocus() && !m_bReadOnly && !GetOpenEditor() && IsEditOnDemand() && IsPrintable(ch)) {
        OpenEditor();
        // Asked again, since opening may not have left an editor over this field.
        if (CRGuiCtrlEdit* edit = GetOpenEditor())
            edit->InsertText(QString::fromUcs4(&ch, 1), true);
        m_pRoot->PostStart();
        return true;
    }
    return CRGui::OnChar(ch);
}

bool CRGuiEdit::OnKeyDown(int vk)
{
    // F2 opens the editor without asking IsEditOnDemand, so it works for both kinds of field.
    if (vk == VK_F2 && IsFocus() && !m_bReadOnly && !GetOpenEditor()) {
        OpenEditor();
        m_pRoot->PostStart();
        return true;
    }
    return CRGui::OnKeyDown(vk);
}

bool CRGuiEdit::OnMouse(int type, int flags, int x, int y)
{
    if (CRGui::OnMouse(type, flags, x, y))
        return true;
    if (!m_pRoot)
        return false;
    // With an editor open, the same movement does not start a text drag.
    if (type == RGM_MOVE && (flags & MK_LBUTTON) && IsFocus() && !GetOpenEditor()) {
        StartDragText();
        return true;
    }
    if (type != RGM_LDOWN)
        return false;
    // A refused focus still consumes the press, and the button is not pressed in that case.
    if ((!IsFocus() && !SetFocus(x, y)) || m_bReadOnly || !m_bButton)
        return true;
    const RECT b = m_pRoot->GetButtonRect(this);
    if (b.Contains(POINT{x, y}))
        PressButton(this, b, m_bPressed);
    return true;
}

void CRGuiEdit::SetSize(int width, int height)
{
    m_cx = width;
    // Only a multi-line field takes the height it is given; the others keep FieldHeight, so the
    // caller must read m_cy afterwards.
    if (m_bMultiLine && height > 0) {
        m_cy = height;
        return;
    }
    m_cy = FieldHeight();
}

// The text and the editing state are not copied here.
void CRGuiEdit::CopyTo(CRGuiEdit& other) const
{
    CRGui::CopyTo(other);
    other.m_bButton = m_bButton;
    other.m_bMultiLine = m_bMultiLine;
}

// --- bound kind -----------------------------------------------------------------------------

template <class Field>
void CRGuiTextDSrc<Field>::GetBackColor(const CRGui* element, COLORREF& color) const
{
    if (m_bWarning && this->m_pRoot)
        color = this->m_pRoot->m_colors[CRGuiRoot::ClrWarning];
    else
        Field::GetBackColor(element, color);
}

template <class Field>
bool CRGuiTextDSrc<Field>::OnMouse(int type, int flags, int x, int y)
{
    if (OfferDblClick(this, type))
        return true;
    return Field::OnMouse(type, flags, x, y);
}

template <class Field>
int CRGuiTextDSrc<Field>::GetMaxLength()
{
    // Without a data source the limit is 0.
    CRGuiDSrc* dsrc = this->GetDSrc(this);
    return dsrc ? dsrc->GetMaxLength(this) : 0;
}

template <class Field>
bool CRGuiTextDSrc<Field>::IsEditOnDemand()
{
    // Without a data source the editor opens as soon as the field gets the focus.
    CRGuiDSrc* dsrc = this->GetDSrc(this);
    return dsrc ? dsrc->IsEditOnDemand(this) : false;
}

template <class Field>
bool CRGuiTextDSrc<Field>::LoadText(int flags)
{
    return LoadBoundText(this, this->m_strText);
}

// The template bodies are in this file only, so each further Field type needs its own
// instantiation here to link.
template class CRGuiTextDSrc<CRGuiEdit>;
template class CRGuiTextDSrc<CRGuiSpin>;

CRGuiEditDSrc::CRGuiEditDSrc(int fieldId)
{
    m_nFieldId = fieldId;
}

std::unique_ptr<CRGui> CRGuiEditDSrc::Clone() const
{
    auto clone = std::make_unique<CRGuiEditDSrc>();
    CopyTo(*clone);
    return clone;
}

bool CRGuiEditDSrc::StoreText(const QString& text, QString& message)
{
    // Unchanged text counts as stored without a write. With m_bMulti set the records may differ,
    // so even the same text is written.
    if (!m_bMulti && text == m_strText)
        return true;
    return StoreBoundText(this, text, message, m_strText);
}

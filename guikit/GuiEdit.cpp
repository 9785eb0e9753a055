// Text fields: opening, committing and reverting the in-place editor, and the bound kind.
#include "guikit/GuiEdit.h"

#include "foundation/MsgBox.h"
#include "guikit/GuiCtrlEdit.h"
#include "guikit/GuiDSrc.h"
#include "guikit/GuiMsHndlr.h"
#include "guikit/GuiPath.h"
#include "guikit/GuiRoot.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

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

CRGuiEdit::~CRGuiEdit()
{
    if (m_pRoot && m_pRoot->GetEditCtrl() && m_pRoot->GetEditCtrl()->GetElement() == this) {
        if (m_pRoot->GetActiveCtrl() == m_pRoot->GetEditCtrl())
            m_pRoot->EndInPlaceEdit();
        m_pRoot->GetEditCtrl()->Detach();
    }
}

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

void CRGuiEdit::BeginEdit()
{
    if (!m_pRoot)
        return;
    m_pRoot->EndInPlaceEdit();
    if (m_bReadOnly || IsEditOnDemand() || m_pRoot->IsKeepWindowFocus())
        return;
    OpenEditor();
}

bool CRGuiEdit::SetFocus(int x, int y)
{
    if (!m_pRoot)
        return false;
    if (!IsFocus() || !GetOpenEditor())
        return m_pRoot->SetFocusElem(this, false);
    GetOpenEditor()->SetKeyboardFocus();
    return false;
}

bool CRGuiEdit::CanLeave()
{
    if (m_bReadOnly || !m_pRoot)
        return true;
    CRGuiCtrlEdit* edit = GetOpenEditor();
    if (!edit)
        return true;
    const bool hadCapture = edit->HasCapture();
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
        OnButtonClick();
        [[fallthrough]];
    case RGuiCode::Cancelled:
        m_bPressed = 0;
        if (m_pRoot) {
            const RECT b = m_pRoot->GetButtonRect(this);
            m_pRoot->update(b.left, b.top, b.right - b.left, b.bottom - b.top);
        }
        return 1;
    case RGuiCode::EditCommand:
        if (arg == ID_EDIT_COPY) {
            QGuiApplication::clipboard()->setText(m_strText);
            return 1;
        }
        break;
    case RGuiCode::UpdateCommand:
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
        m_bForceStore = 0;
        BeginEdit();
    } else if (GetOpenEditor()) {
        m_pRoot->EndInPlaceEdit();
    }
    Invalidate();
}

bool CRGuiEdit::OnChar(char32_t ch)
{
    if (IsFocus() && !m_bReadOnly && !GetOpenEditor() && IsEditOnDemand() && IsPrintable(ch)) {
        OpenEditor();
        if (CRGuiCtrlEdit* edit = GetOpenEditor())
            edit->InsertText(QString::fromUcs4(&ch, 1), true);
        m_pRoot->PostStart();
        return true;
    }
    return CRGui::OnChar(ch);
}

bool CRGuiEdit::OnKeyDown(int vk)
{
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
    if (type == RGM_MOVE && (flags & MK_LBUTTON) && IsFocus() && !GetOpenEditor()) {
        StartDragText();
        return true;
    }
    if (type != RGM_LDOWN)
        return false;
    if ((!IsFocus() && !SetFocus(x, y)) || m_bReadOnly || !m_bButton)
        return true;
    const RECT b = m_pRoot->GetButtonRect(this);
    if (b.Contains(POINT{x, y}) && !m_pRoot->GetMouseHandler()) {
        m_pRoot->SetMouseHandler(std::make_unique<CRGuiMsHndlrBtn>(this, b, nullptr));
        m_pRoot->PostStart();
        m_bPressed = 1;
        m_pRoot->update(b.left, b.top, b.right - b.left, b.bottom - b.top);
    }
    return true;
}

void CRGuiEdit::SetSize(int width, int height)
{
    m_cx = width;
    if (m_bMultiLine && height > 0) {
        m_cy = height;
        return;
    }
    const int line = m_pRoot ? m_pRoot->GetLineHeight() : 20;
    const int margin = m_pRoot ? m_pRoot->m_nCellMarginV : 3;
    m_cy = line + ((GetState() & GS_STANDALONE) ? 2 * margin : 0);
}

void CRGuiEdit::CopyTo(CRGuiEdit& other) const
{
    CRGui::CopyTo(other);
    other.m_bButton = m_bButton;
    other.m_bMultiLine = m_bMultiLine;
}

// --- bound kind -----------------------------------------------------------------------------

bool LoadBoundText(CRGui* element, QString& stored)
{
    CRGuiDSrc* dsrc = element->GetDSrc(element);
    if (!dsrc)
        return false;
    const int multi = element->m_bMulti;
    QString text;
    dsrc->GetText(element, text);
    if (element->m_bMulti == multi) {
        if (text == stored)
            return false;
        stored = text;
        return true;
    }
    stored = text;
    return true;
}

bool StoreBoundText(CRGui* element, const QString& text, QString& message, QString& stored)
{
    CRGuiDSrc* dsrc = element->GetDSrc(element);
    if (!dsrc)
        return true;
    // The data source may hand back the text as it stored it; by default it is the text typed.
    QString result = text;
    if (!dsrc->PutText(element, text, message, result))
        return false;
    stored = result;
    return true;
}

CRGuiEditDSrc::CRGuiEditDSrc(int fieldId)
{
    m_nFieldId = fieldId;
}

void CRGuiEditDSrc::GetBackColor(const CRGui* element, COLORREF& color) const
{
    if (m_bWarning && m_pRoot)
        color = m_pRoot->m_colors[CRGuiRoot::ClrWarning];
    else
        CRGuiEdit::GetBackColor(element, color);
}

std::unique_ptr<CRGui> CRGuiEditDSrc::Clone() const
{
    auto clone = std::make_unique<CRGuiEditDSrc>();
    CopyTo(*clone);
    return clone;
}

bool CRGuiEditDSrc::OnMouse(int type, int flags, int x, int y)
{
    if (type == RGM_LDBLCLK) {
        if (CRGuiDSrc* dsrc = GetDSrc(this); dsrc && dsrc->OnDblClick(this))
            return true;
    }
    return CRGuiEdit::OnMouse(type, flags, x, y);
}

bool CRGuiEditDSrc::StoreText(const QString& text, QString& message)
{
    if (!m_bMulti && text == m_strText)
        return true;
    return StoreBoundText(this, text, message, m_strText);
}

int CRGuiEditDSrc::GetMaxLength()
{
    CRGuiDSrc* dsrc = GetDSrc(this);
    return dsrc ? dsrc->GetMaxLength(this) : 0;
}

bool CRGuiEditDSrc::IsEditOnDemand()
{
    CRGuiDSrc* dsrc = GetDSrc(this);
    return dsrc ? dsrc->IsEditOnDemand(this) : false;
}

bool CRGuiEditDSrc::LoadText(int flags)
{
    return LoadBoundText(this, m_strText);
}

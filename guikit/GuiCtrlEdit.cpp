// The in-place editor: a real single-line or multi-line edit window that the root places over
// the text field holding the focus, with the keys the element tree needs routed to the root.
#include "guikit/GuiCtrlEdit.h"

#include "guikit/GuiEdit.h"
#include "guikit/GuiKeys.h"
#include "guikit/GuiRoot.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// The editor windows hand their keys, presses and focus changes to the editor object first.
template <class Base>
class RGuiEditWnd : public Base {
public:
    // The window keeps a bare pointer to the editor object, which must outlive it; the destructor
    // of CRGuiCtrlEdit deletes the window still in use.
    RGuiEditWnd(CRGuiCtrlEdit* ctrl, QWidget* parent) : Base(parent), m_pCtrl(ctrl) {}

protected:
    bool event(QEvent* e) override
    {
        // Tab and Shift+Tab move the focus through the element tree, never Qt's focus chain.
        if (e->type() == QEvent::KeyPress) {
            // Tab is caught here because QWidget::event would move Qt's own focus before
            // keyPressEvent saw the key. Without an element HandleKey answers false and Qt's
            // handling goes on.
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
                if (m_pCtrl->HandleKey(k))
                    return true;
            }
        }
        if (e->type() == QEvent::ShortcutOverride) {
            // Escape and Enter belong to the field, not to a dialog's default buttons.
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // An accepted override makes Qt deliver the key as an ordinary KeyPress, so it
                // reaches HandleKey through keyPressEvent and not a shortcut.
                e->accept();
                return true;
            }
        }
        return Base::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!m_pCtrl->HandleKey(e))
            Base::keyPressEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (!m_pCtrl->HandleMousePress(e))
            Base::mousePressEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        // The window finishes its own focus handling before the root hears of the loss.
        Base::focusOutEvent(e);
        m_pCtrl->HandleFocusOut();
    }

private:
    CRGuiCtrlEdit* m_pCtrl;
};

using RGuiLineWnd = RGuiEditWnd<QLineEdit>;
using RGuiTextWnd = RGuiEditWnd<QPlainTextEdit>;

QLineEdit* AsLine(QWidget* w)
{
    return qobject_cast<QLineEdit*>(w);
}

QPlainTextEdit* AsText(QWidget* w)
{
    return qobject_cast<QPlainTextEdit*>(w);
}


}  // namespace

CRGuiCtrlEdit::CRGuiCtrlEdit(CRGuiRoot* root) : CRGuiCtrl(root) {}

// The window is a child of the root and may already have gone with it; the QPointer is then null
// and the delete does nothing.
CRGuiCtrlEdit::~CRGuiCtrlEdit()
{
    if (m_bCapture && m_wnd)
        m_wnd->releaseMouse();
    delete m_wnd.data();
}

// Replaces the editor window by one of the asked kind and carries the text over. A line edit
// cannot turn into a multi-line one, so Place calls this whenever the kind of the element differs
// from m_bWndMulti.
void CRGuiCtrlEdit::MakeWindow(bool multiLine)
{
    QString kept;
    if (m_wnd) {
        kept = GetText();
        // The old window may be the one whose key handler is running.
        m_wnd->hide();
        m_wnd->deleteLater();
        // The QPointer would clear itself only when the deferred deletion runs; until then the old
        // window must not pass for the current one.
        m_wnd = nullptr;
    }
    m_bWndMulti = multiLine;
    if (multiLine) {
        auto* wnd = new RGuiTextWnd(this, m_pRoot);
        wnd->setFrameStyle(QFrame::NoFrame);
        wnd->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        wnd->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // QPlainTextEdit has only textChanged, which also fires when the program sets the text;
        // SetText therefore raises m_bSetting to keep HandleTextChanged quiet.
        QObject::connect(wnd, &QPlainTextEdit::textChanged, wnd, [this] { HandleTextChanged(); });
        m_wnd = wnd;
    } else {
        auto* wnd = new RGuiLineWnd(this, m_pRoot);
        wnd->setFrame(false);
        // Unlike textChanged, textEdited does not fire for setText, so loading a value does not
        // count as typing.
        QObject::connect(wnd, &QLineEdit::textEdited, wnd, [this] { HandleTextChanged(); });
        m_wnd = wnd;
    }
    m_wnd->setObjectName(QStringLiteral("RGuiEdit%1").arg(int(ControlId)));
    if (!kept.isEmpty())
        SetText(kept, IsModified());
}

bool CRGuiCtrlEdit::IsMultiLine() const
{
    return m_pElement && m_pElement->m_bMultiLine;
}

// Ends the tie to the element without storing anything: a text that should be kept must go through
// Commit first. Afterwards HandleKey leaves the keys to the window and Commit succeeds at once.
void CRGuiCtrlEdit::Detach()
{
    if (m_bCapture)
        SetCapture(false);
    if (QLineEdit* line = AsLine(m_wnd))
        line->setModified(false);
    else if (QPlainTextEdit* text = AsText(m_wnd))
        text->document()->setModified(false);
    m_pElement = nullptr;
}

bool CRGuiCtrlEdit::GetSelectedText(QString& text) const
{
    if (QLineEdit* line = AsLine(m_wnd))
        text = line->selectedText();
    else if (QPlainTextEdit* edit = AsText(m_wnd))
        text = edit->textCursor().selectedText();
    else
        text.clear();
    return !text.isEmpty();
}

void CRGuiCtrlEdit::LoadFromElement()
{
    if (m_pElement)
        SetText(m_pElement->GetEditText(), false);
}

QString CRGuiCtrlEdit::GetText() const
{
    if (QLineEdit* line = AsLine(m_wnd))
        return line->text();
    if (QPlainTextEdit* text = AsText(m_wnd))
        return text->toPlainText();
    return {};
}

void CRGuiCtrlEdit::SetText(const QString& text, bool modified)
{
    // The text can be set before Place has run; the window is then made here, in the kind the
    // element asks for.
    if (!m_wnd)
        MakeWindow(IsMultiLine());
    m_bSetting = true;
    if (QLineEdit* line = AsLine(m_wnd)) {
        line->setText(text);
        line->selectAll();
        // This comes last because setText itself clears the modified flag.
        line->setModified(modified);
    } else if (QPlainTextEdit* edit = AsText(m_wnd)) {
        edit->setPlainText(text);
        edit->selectAll();
        edit->document()->setModified(modified);
    }
    m_bSetting = false;
}

bool CRGuiCtrlEdit::IsModified() const
{
    if (QLineEdit* line = AsLine(m_wnd))
        return line->isModified();
    if (QPlainTextEdit* text = AsText(m_wnd))
        return text->document()->isModified();
    return false;
}

// Writes the text back through the element. With no element, or with an unmodified text and no
// force, it succeeds without storing. On refusal the modified flag stays set, so the next Commit
// tries again.
bool CRGuiCtrlEdit::Commit(QString& message, bool force)
{
    if (!m_pElement)
        return true;
    if (!IsModified() && !force)
        return true;
    if (!m_pElement->StoreText(GetText(), message))
        return false;
    // Once one text has been stored the element no longer counts as multi-valued; this happens
    // only after StoreText has succeeded.
    m_pElement->m_bMulti = 0;
    if (QLineEdit* line = AsLine(m_wnd))
        line->setModified(false);
    else if (QPlainTextEdit* text = AsText(m_wnd))
        text->document()->setModified(false);
    return true;
}

// Puts text in as if the user had typed it: over the selection or at the cursor, or in place of
// the whole text with the cursor left at the end.
void CRGuiCtrlEdit::InsertText(const QString& text, bool replaceAll)
{
    if (!m_wnd)
        MakeWindow(IsMultiLine());
    if (QLineEdit* line = AsLine(m_wnd)) {
        if (replaceAll) {
            line->setText(text);
            line->end(false);
        } else {
            line->insert(text);
        }
        // Replacing the text clears the flag, and an unforced Commit would then skip the inserted
        // text.
        line->setModified(true);
    } else if (QPlainTextEdit* edit = AsText(m_wnd)) {
        if (replaceAll) {
            edit->setPlainText(text);
            edit->moveCursor(QTextCursor::End);
        } else {
            edit->insertPlainText(text);
        }
        edit->ensureCursorVisible();
        edit->document()->setModified(true);
    }
}

void CRGuiCtrlEdit::SetKeyboardFocus()
{
    if (m_wnd && !m_bHidden)
        m_wnd->setFocus(Qt::OtherFocusReason);
}

void CRGuiCtrlEdit::Hide()
{
    if (m_wnd && m_wnd->isVisible())
        m_wnd->hide();
    // Set even when there is no window yet: from now on SetKeyboardFocus does nothing and Place
    // returns at once unless forced.
    m_bHidden = 1;
}

// Shows the editor over the given rectangle, making or changing the window first if needed, and
// takes over the element's justification, length limit and the root's font. Only a forced call
// brings back an editor that Hide has put away.
void CRGuiCtrlEdit::Place(const RECT& rect, bool force)
{
    if (m_bHidden && !force)
        return;
    const bool multi = IsMultiLine();
    if (!m_wnd || multi != m_bWndMulti)
        MakeWindow(multi);
    const int justify = m_pElement ? m_pElement->m_nJustify : JUSTIFY_LEFT;
    if (QLineEdit* line = AsLine(m_wnd)) {
        line->setAlignment(AlignmentOf(justify) | Qt::AlignVCenter);
        // A limit of 0 means none: the line edit then gets 32767, Qt's default, while a limit of
        // 10 is passed on as 10. The multi-line window has no such setting, so HandleTextChanged
        // checks m_nMaxLength itself.
        m_nMaxLength = m_pElement ? m_pElement->GetMaxLength() : 0;
        // Setting the limit sets the text again, which would forget that it was modified.
        const int limit = m_nMaxLength > 0 ? m_nMaxLength : 32767;
        if (line->maxLength() != limit) {
            const bool modified = line->isModified();
            line->setMaxLength(limit);
            line->setModified(modified);
        }
    } else if (QPlainTextEdit* text = AsText(m_wnd)) {
        QTextOption option = text->document()->defaultTextOption();
        option.setAlignment(AlignmentOf(justify));
        text->document()->setDefaultTextOption(option);
        m_nMaxLength = m_pElement ? m_pElement->GetMaxLength() : 0;
    }
    m_wnd->setFont(m_pRoot->GetRootFont());
    // The right and bottom edges are exclusive: left 10 and right 110 give a width of 100.
    m_wnd->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    m_wnd->show();
    m_wnd->raise();
    // A root that keeps the window focus shows the editor without moving the keyboard to it.
    if (!m_pRoot->IsKeepWindowFocus())
        m_wnd->setFocus(Qt::OtherFocusReason);
    m_bHidden = 0;
}

// Grabs or releases the mouse for a modal field. Repeated calls with the same value change
// nothing, because m_bCapture records the state.
void CRGuiCtrlEdit::SetCapture(bool on)
{
    if (!m_wnd)
        return;
    if (on && !m_bCapture) {
        if (m_wnd->isVisible())
            m_wnd->grabMouse(Qt::ForbiddenCursor);
        m_bCapture = true;
    } else if (!on && m_bCapture) {
        // Another widget may have taken the grab in the meantime; only the editor's own grab is
        // released, but the flag is cleared either way.
        if (QWidget::mouseGrabber() == m_wnd)
            m_wnd->releaseMouse();
        m_bCapture = false;
    }
}

void CRGuiCtrlEdit::HandleTextChanged()
{
    if (m_bSetting)
        return;
    // With a limit of 10, an eleventh character is undone and the root gets no EditChanged.
    // m_bSetting is raised because the undo fires textChanged again.
    if (QPlainTextEdit* text = AsText(m_wnd); text && m_nMaxLength > 0 &&
                                             text->toPlainText().size() > m_nMaxLength) {
        // A multi-line editor has no length limit of its own: the typing beyond it is undone.
        m_bSetting = true;
        text->undo();
        m_bSetting = false;
        return;
    }
    // The first change to a modal field takes the mouse, so that a press elsewhere comes to
    // HandleMousePress; a grab held by any other widget is left alone.
    if (m_pElement && m_pElement->m_bModal && IsModified() && !QWidget::mouseGrabber())
        SetCapture(true);
    m_pRoot->OnNotifyMsg(RGuiCode::EditChanged, 0);
}

// Sorts the keys between the drop-down list, the element tree and the window. True means the key
// is used up; false lets the Qt window act on it, as it must for typed characters and cursor
// movement.
bool CRGuiCtrlEdit::HandleKey(QKeyEvent* e)
{
    if (!m_pElement)
        return false;
    const int vk = VkFromKeyEvent(e);
    const bool shift = (e->modifiers() & Qt::ShiftModifier) != 0 || e->key() == Qt::Key_Backtab;
    const bool multi = m_pElement->m_bMultiLine != 0;
    switch (vk) {
    case VK_BACK:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_INSERT:
    case VK_DELETE:
        // The root is told before the list is offered the key. When DropDownKey declines, the
        // window moves the cursor or deletes as usual.
        m_pRoot->OnNotifyMsg(RGuiCode::EditTyped, 0);
        return m_pRoot->DropDownKey(vk);
    case VK_TAB:
        // The way of leaving is noted before the notification, since handling that may already
        // move the focus.
        m_pElement->m_nLeftBy = shift ? CRGuiEdit::LeftShiftTab : CRGuiEdit::LeftTab;
        m_pRoot->OnNotifyMsg(shift ? RGuiCode::FocusPrev : RGuiCode::FocusNext, 0);
        return true;
    case VK_UP:
    case VK_DOWN:
        m_pRoot->OnNotifyMsg(RGuiCode::EditTyped, 0);
        if (m_pRoot->DropDownKey(vk))
            return true;
        // Up and Down move between lines in a multi-line field; in a single-line one they move the
        // focus to a neighbouring element.
        if (multi)
            return false;
        m_pRoot->OnNotifyMsg(vk == VK_UP ? RGuiCode::FocusUp : RGuiCode::FocusDown, 0);
        return true;
    case VK_RETURN:
        if (m_pRoot->DropDownKey(VK_RETURN))
            return true;
        if (multi)
            return false;
        m_pElement->m_nLeftBy = CRGuiEdit::LeftEnter;
        m_pRoot->OnNotifyMsg(RGuiCode::Enter, 0);
        return true;
    case VK_ESCAPE:
        // Escape goes to the list first; only if that declines is the mouse released and the root
        // told.
        if (m_pRoot->DropDownKey(VK_ESCAPE))
            return true;
        if (m_bCapture)
            SetCapture(false);
        m_pRoot->OnNotifyMsg(RGuiCode::Escape, 0);
        return true;
    default:
        break;
    }
    const char32_t ch = CharFromKeyEvent(e);
    if (ch == '\t')
        return true;
    // Control codes below 32 and the delete code 127 are not reported as typing, yet still go on
    // to the window.
    if (ch >= 32 && ch != 127)
        m_pRoot->OnNotifyMsg(RGuiCode::EditTyped, 0);
    return false;
}

bool CRGuiCtrlEdit::HandleMousePress(QMouseEvent* e)
{
    // While the mouse is grabbed, presses outside the window arrive here too, in the window's own
    // coordinates, so a point outside its rectangle is a press elsewhere.
    if (!m_bCapture || !m_pElement || m_wnd->rect().contains(e->position().toPoint()))
        return false;
    // A press elsewhere while a modal field holds the mouse first commits its text.
    m_pElement->CanLeave();
    return true;
}

void CRGuiCtrlEdit::HandleFocusOut()
{
    // The widget that has the focus now is passed along; it is null when no widget of the
    // application has it.
    m_pRoot->OnCtrlKillFocus(this, QApplication::focusWidget());
}

// The prompting line edit.
#include "data/formula/widgets/EditPrmpt.h"

#include <QKeyEvent>

// Keeps a prompt list in step with what is typed at the end of a line edit. Text changes and caret
// moves lead to UpdatePrompt, which cuts out the word before the caret, has the subclass fill the
// entries through FillPrompts and shows or closes the list. Keys that the list can use are offered
// to it before the edit or the dialog gets them. A chosen entry comes back through OnPromptChosen,
// which rewrites the text. m_lastCaret records the caret of the last update, so a key or mouse
// release at the same place does no second fill.
CREditPrmpt::CREditPrmpt(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] {
        UpdatePrompt();
        emit PrmptEditChange();
    });
}

CREditPrmpt::~CREditPrmpt() = default;

void CREditPrmpt::SetPromptList(CRFmlaPrmpt* list)
{
    m_prompts.SetList(list, this, [this](int index) { OnPromptChosen(index); });
}

void CREditPrmpt::ResetPrompts() { m_prompts.Reset(); }

void CREditPrmpt::ShowPrompt(bool show, bool force, int selectedRow)
{
    m_prompts.Show(show, force, selectedRow, cursorRect().left());
}

void CREditPrmpt::UpdatePrompt()
{
    const int caret = cursorPosition();
    const QString text = this->text();
    // With text behind the caret the list is closed and FillPrompts is not called.
    if (caret < text.size()) {
        ShowPrompt(false, false, -1);
    } else {
        // For "SUM ab" with the caret at 6 the blank is at 3, so mid(4, 2) gives "ab". Without a
        // blank, -1 makes the word start at 0. Caret 0 is handled apart because a start of -1
        // tells lastIndexOf to search from the last character.
        const int blank = caret > 0 ? int(text.lastIndexOf(QLatin1Char(' '), caret - 1)) : -1;
        const QString word = text.mid(blank + 1, caret - blank - 1);
        FillPrompts(word);
        const bool show = !m_prompts.Entries().empty() && hasFocus();
        ShowPrompt(show, true, word.isEmpty() || !m_preselect ? -1 : 0);
    }
    m_lastCaret = caret;
}

void CREditPrmpt::OnCaretMoved()
{
    if (cursorPosition() != m_lastCaret)
        UpdatePrompt();
}

void CREditPrmpt::OnPromptChosen(int index)
{
    const CRFmlaPrmptVals& entries = m_prompts.Entries();
    if (index < 0 || index >= int(entries.size()))
        return;
    const CRFmlaPrmptVal& entry = *entries[size_t(index)];
    const bool selected = hasSelectedText();
    int start = selected ? selectionStart() : cursorPosition();
    const int end = selected ? selectionEnd() : start;
    const QString text = this->text();
    QString put = entry.insert;
    if (put.isEmpty()) {
        // The code counts the characters typed before the caret that the name replaces.
        put = entry.name;
        // With name "Price", code 2 and the caret at the end of "a + Pr", start goes from 6 to 4
        // and the result is "a + Price" with the caret at 9.
        if (!selected && entry.code > 0 && start >= entry.code)
            start -= entry.code;
    }
    const int caret = start + int(put.size());
    setText(text.left(start) + put + text.mid(end));
    setCursorPosition(caret);
    // This must follow setText, whose textChanged signal runs UpdatePrompt and fills the entries
    // again.
    m_prompts.Reset();
    m_lastCaret = caret;
    update();
}

bool CREditPrmpt::event(QEvent* event)
{
    // QWidget::event would use Tab to move the focus before keyPressEvent ran, and the list would
    // miss the key.
    if (QKeyEvent* tab = TabKeyPress(event)) {
        keyPressEvent(tab);
        return true;
    }
    return QLineEdit::event(event);
}

void CREditPrmpt::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (!IsPromptKey(key)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (m_prompts.OfferKey(key))
        return;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        focusNextPrevChild(key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
    else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
        PostDialogKey(this, key);
    else
        QLineEdit::keyPressEvent(event);
}

void CREditPrmpt::keyReleaseEvent(QKeyEvent* event)
{
    QLineEdit::keyReleaseEvent(event);
    OnCaretMoved();
}

void CREditPrmpt::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        OnCaretMoved();
}

void CREditPrmpt::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    const bool fromList = m_prompts.focusFromList;
    // Cleared before the early return, so the flag affects a single focus change.
    m_prompts.focusFromList = false;
    if (fromList || m_prompts.Entries().empty())
        return;
    CRFmlaPrmpt* list = m_prompts.List();
    int selected = m_preselect ? 0 : -1;
    if (list && list->GenerationShown() >= 0)
        selected = list->SelectedRow();
    ShowPrompt(true, false, selected);
}

void CREditPrmpt::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    ShowPrompt(false, false, -1);
}

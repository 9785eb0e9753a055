// The one-line formula edit: every character in its own colour, caret, selection, scrolling,
// clipboard and a prompt list of names to insert. Subclasses own the text.
#pragma once

#include "data/formula/widgets/FmlaPrmpt.h"
#include "platform/wintypes.h"

#include <QFont>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class CRFmla;
class CRFmlaTok;

// One character cell; x and y are relative to the start of the text.
struct CRFmlaChr {
    QChar ch = QLatin1Char(' ');
    COLORREF colour = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class CRFmlaEdit : public QWidget {
    Q_OBJECT

public:
    // Left margin of the text, in pixels.
    static constexpr int kTextLeft = 4;
    static constexpr int kAutoScrollMs = 200;
    static constexpr COLORREF kBorderColour = RGB(158, 182, 206);
    static constexpr COLORREF kReadOnlyColour = RGB(191, 219, 255);

    explicit CRFmlaEdit(QWidget* parent = nullptr);
    ~CRFmlaEdit() override;

    void AddChr(QChar ch, COLORREF colour);
    void ClearChrs();
    int GetChrCount() const { return int(m_chrs.size()); }
    // Laid out on demand.
    const CRFmlaChr& GetChr(int index);

    int GetCaret() const { return m_caret; }
    // Clears the selection, puts the caret at the position (limited to the cells), scrolls it
    // into view and repaints.
    void SetCaretPosition(int position);
    // Start of the selection (the caret when there is none) and its positive length.
    int GetSelStart(int* length = nullptr) const;
    // Selects from the anchor over length cells (negative: to the left); the caret is at the
    // moving end.
    void SetSelection(int length);
    // Returns 1 when the first visible cell had to move to bring the caret into view.
    int EnsureCaretVisible();
    int GetFirstVisible() const { return m_firstVisible; }
    int GetLastVisible();

    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_readOnly; }

    // Horizontal pixel position of cell index (0 .. count) on the control, and the cell a
    // control x falls on (the next one when x is in its right half).
    int ScreenXOf(int index);
    int ChrFromPoint(int x);

    // The prompt list made by the subclass with this control as owner; deleted with it.
    void SetPromptList(CRFmlaPrmpt* list);
    CRFmlaPrmpt* GetPromptList() const { return m_prompts.List(); }
    const CRFmlaPrmptVals& GetPromptVals() const { return m_prompts.Entries(); }
    int GetPromptGeneration() const { return m_prompts.Generation(); }
    bool IsPromptShown() const { return m_prompts.IsShown(); }
    void ResetPrompts();
    // With a filter, adds the entry only when its insert text (or its name) begins with the
    // filter ignoring case, and then inserts only the rest, completing what was typed.
    void AddPromptVal(const QString& filter, const QString& name, const QString& insert, int code);
    void ShowPrompt(bool show, bool force, int selectedRow);

public slots:
    void Copy();
    void Cut();
    void Paste();

protected:
    // After the user moved the caret with a key or the mouse.
    virtual void OnCaretMoved() = 0;
    // Tab, Enter, Esc, Page Up, Page Down, Up and Down: offered to a shown prompt list first.
    virtual void OnKey(int key, Qt::KeyboardModifiers modifiers);
    // Tab and Shift+Tab move through the dialog; Enter accepts it and Esc rejects it.
    virtual void OnDlgKey(int key, Qt::KeyboardModifiers modifiers);
    // Replace count characters at position by text in the subclass's text and rebuild the
    // cells. Called for every change, after the caret is where it belongs afterwards.
    virtual void ReplaceText(int position, int count, const QString& text) = 0;

    // Rebuilds the cells from a tokenized text: black blanks up to each token's column, the
    // token's display text in its colour, black blanks up to the text's length.
    void SetChrsFromTokens(const CRFmla& fmla, int textLength,
                           const std::function<COLORREF(const CRFmlaTok&)>& colourOf);

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutChrs();
    int PosOf(int index);
    int ScrollOffset();
    int TextTop() const;
    void MoveCaret(int position, bool extend);
    void InsertText(const QString& text);
    void AutoScrollTick();
    void OnPromptChosen(int index);
    void Beep();

    int m_caret = 0;
    int m_caretWidth = 1;
    int m_caretAtDown = 0;
    int m_lastVisible = -1;
    int m_firstVisible = 0;
    int m_anchor = -1;
    int m_selLength = 0;
    int m_textHeight = 0;
    bool m_caretShown = false;
    bool m_caretBlinkOn = true;
    bool m_measured = false;
    bool m_selecting = false;
    bool m_readOnly = false;
    bool m_layoutValid = false;
    QPoint m_lastMouse;
    QFont m_font;
    std::vector<CRFmlaChr> m_chrs;
    CRPrmptHost m_prompts;
    QTimer m_autoScroll;
    QTimer m_blink;
};

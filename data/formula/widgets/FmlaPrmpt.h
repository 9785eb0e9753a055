// The prompt list of the formula and prompting edits: a borderless popup of names that never
// takes the keyboard focus, and the entries and show/hide state its owner keeps.
#pragma once

#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QScrollBar;

struct CRFmlaPrmptVal {
    int code = 0;
    QString name;    // shown in the list
    QString insert;  // what choosing the entry puts in
};

using CRFmlaPrmptVals = std::vector<std::unique_ptr<CRFmlaPrmptVal>>;

// Adds an entry, keeping the entries sorted by name ignoring case: a new entry goes before the
// first entry whose name sorts after it.
void AddPromptVal(CRFmlaPrmptVals& entries, const QString& name, const QString& insert, int code);

class CRFmlaPrmpt : public QWidget {
    Q_OBJECT

public:
    // What HandleKey did with a key.
    enum KeyResult : int { KeyUsed = 0, KeyClose = 1, KeyNotUsed = 2 };

    // The list is a window of its own, deleted with its owner.
    CRFmlaPrmpt(QWidget* owner, int tag);
    ~CRFmlaPrmpt() override;

    // Fills and shows the list under (or above) the owner at the owner's client x.
    void ShowList(const CRFmlaPrmptVals& entries, int generation, int x, int selectedRow);
    // Shows the list again as it was last filled.
    void ShowAgain();
    void Hide();

    // Tab, Enter, Esc, Page Up, Page Down, Up and Down.
    int HandleKey(int key);

    int GenerationShown() const { return m_generation; }
    int SelectedRow() const { return m_selected; }
    int TopRow() const { return m_topRow; }
    int VisibleRows() const { return m_visibleRows; }
    int RowHeight() const { return m_rowHeight; }
    bool IsScrolling() const { return m_scrolling; }
    int Tag() const { return m_tag; }
    const QStringList& Names() const { return m_names; }

signals:
    // Both are delivered to the owner through queued connections.
    void Chosen(int index);
    void FocusBack();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Select(int row);
    void SetTopRow(int row);
    int RowAt(int y) const;

    int m_generation = -1;
    int m_selected = -1;
    int m_rowHeight = 0;
    int m_topRow = 0;
    int m_visibleRows = 0;
    int m_tag;
    bool m_scrolling = false;
    bool m_pressed = false;
    QWidget* m_owner;
    QFont m_font;
    QStringList m_names;
    QScrollBar* m_scrollBar = nullptr;
};

// Tab, Enter, Esc, Page Up, Page Down, Up and Down: the keys a shown prompt list is offered.
bool IsPromptKey(int key);

// A key press of Tab or Shift+Tab, which the edit controls take themselves rather than leaving
// it to the dialog's focus chain; null for any other event.
QKeyEvent* TabKeyPress(QEvent* event);

// Enter accepts and Esc rejects the dialog that holds the control (posted, so the key's own
// handling ends first).
void PostDialogKey(QWidget* control, int key);

// The prompt entries of an edit control with the list that shows them.
class CRPrmptHost {
public:
    CRPrmptHost();
    ~CRPrmptHost();

    // The list is made by the owning control's subclass; its Qt parent deletes it. The list's
    // messages are posted to the control: a chosen entry goes to chosen, and the focus comes
    // back to the control after a click in the list.
    void SetList(CRFmlaPrmpt* list, QWidget* control, std::function<void(int)> chosen);
    CRFmlaPrmpt* List() const { return m_list; }

    CRFmlaPrmptVals& Entries() { return m_entries; }
    const CRFmlaPrmptVals& Entries() const { return m_entries; }
    int Generation() const { return m_generation; }
    bool IsShown() const { return m_shown; }
    bool HoldsNames() const { return m_list && !m_list->Names().isEmpty(); }

    // Hides the list, deletes the entries and starts a new generation.
    void Reset();
    // Nothing happens when the list is already in the requested state and force is false.
    // Showing needs a list and at least one entry; the list is refilled only when it last
    // showed an older generation.
    void Show(bool show, bool force, int selectedRow, int caretX);
    // Offers Tab, Enter, Esc, Page Up, Page Down, Up and Down to a shown list holding names;
    // true when the list used the key or closed on it.
    bool OfferKey(int key);

    // Set while the focus comes back from the list, so that gaining it does not reopen it.
    bool focusFromList = false;

private:
    int m_generation = 0;
    bool m_shown = false;
    QPointer<CRFmlaPrmpt> m_list;
    CRFmlaPrmptVals m_entries;
};

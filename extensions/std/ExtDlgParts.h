// Pieces the extension dialogs share: the stored placement of a modal dialog, taken before it
// runs (exec() must show it as modal itself), their push buttons and the help line.
#pragma once

#include <QString>

#include <functional>

class CRGuiGrid;
class CRGuiRoot;
class QBoxLayout;
class QDialog;
class QPushButton;
class QWidget;

// Restores the placement stored under key and, once the dialog is shown, stores every move and
// resize there again.
void KeepModalPlace(const QString& key, QDialog* dialog);
// Named by its control id; never a default button by itself.
QPushButton* ExtDlgButton(QWidget* parent, int id, const QString& text);
// "Press F1 for Help" at the bottom left of the layout.
void AddHelpLine(QBoxLayout* layout, QWidget* parent);
// The OK and Cancel buttons at the bottom right (help line at the left); OK is the default
// button and ends the dialog through accept(), Cancel through reject(). Returns OK.
QPushButton* AddOkCancelBar(QBoxLayout* layout, QDialog* dialog);

// The record rows of a dialog's grid: which one has the focus and the buttons' moves on it.
struct RExtGridRows {
    CRGuiRoot* root = nullptr;
    CRGuiGrid* grid = nullptr;
    std::function<int()> count;
    std::function<void(int)> scrollToShow;
    std::function<void()> updateButtons;

    // The focused record, or -1.
    int FocusRecord() const;
    void FocusRow(int record, int col) const;
    // Deletes the focused record's row and focuses the row now at its place (or the last one).
    void DeleteFocused() const;
    // Moves the focused record by step through move(from, to); false when it cannot move.
    bool MoveFocused(int step, const std::function<void(int, int)>& move) const;
};

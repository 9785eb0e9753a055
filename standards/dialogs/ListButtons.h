// The buttons beside a standards list (Add, Edit, Delete, ...) and the help line with Close under
// it, as every list dialog of the standards lays them out.
#pragma once

#include <QString>

#include <functional>
#include <initializer_list>

class QBoxLayout;
class QDialog;
class QDialogButtonBox;
class QGridLayout;
class QWidget;

struct RListButton {
    int id;
    const char* label;
    std::function<void()> clicked;  // may be empty: the dialog connects the button itself
};

// One button per entry in the layout: its object name is its id, Enter never presses it.
void AddListButtons(QWidget* owner, QBoxLayout* layout, std::initializer_list<RListButton> buttons);
// The help text at the left of the grid's row and Close at its right; Close rejects the dialog.
QDialogButtonBox* AddHelpAndClose(QDialog* dlg, QGridLayout* grid, int row, const QString& help);

// The layout both scale lists share: the list box with Add, Edit and Delete beside it and
// Close at the bottom.
#pragma once

#include <functional>

class QDialog;
class QListWidget;
class QPushButton;

enum RScaleListCtrl : int { IdcScaleList = 1037, IdcScaleAdd = 1030, IdcScaleDelete = 1031, IdcScaleEdit = 1033 };

struct RScaleListActions {
    std::function<void()> add;
    std::function<void()> edit;
    std::function<void()> remove;
};

// Lays the list out in the dialog; each button's object name is its id, Close rejects.
void LayOutScaleList(QDialog* dlg, QListWidget* list, const RScaleListActions& actions);
// The button of the id, or null.
QPushButton* GetScaleListButton(const QDialog* dlg, int id);

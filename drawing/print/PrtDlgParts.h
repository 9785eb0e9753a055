// Pieces the printing dialogs share: drop lists named by their control ids, and the bottom row
// with the help hint at the left and the dialog's buttons at the right.
#pragma once

#include <initializer_list>

class QComboBox;
class QHBoxLayout;
class QWidget;

QComboBox* MakeDropList(QWidget* parent, int id, std::initializer_list<const char*> items);
QHBoxLayout* MakeHelpRow(QWidget* parent, QWidget* buttons);

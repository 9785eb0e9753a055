// Pieces the extension dialogs share: the stored placement of a modal dialog, taken before it
// runs (exec() must show it as modal itself), their push buttons and the help line.
#pragma once

#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

void RestoreModalPlace(const QString& key, QWidget* dialog);
// Named by its control id; never a default button by itself.
QPushButton* ExtDlgButton(QWidget* parent, int id, const QString& text);
// "Press F1 for Help" at the bottom left of the layout.
void AddHelpLine(QBoxLayout* layout, QWidget* parent);

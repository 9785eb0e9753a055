// The data-type lists of worksheet items: the short labels of the worksheet's combo, the long
// ones of the property dialog, each followed by the visible variables of the item's extension.
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

// The visible variables of the standard extension, in order; none for an unknown one.
QStringList ItemExtVarNames(const QString& extId);
// Types 0-5, 7 and 8 with their codes as item data, then the extension's variables as code 6.
void FillItemTypeCombo(QComboBox& combo, bool longLabels, const QString& extId);
// Type 6: the entry of that name; otherwise the entry of the code.
void SelectItemTypeInCombo(QComboBox& combo, int type, const QString& noun);
// False when nothing is selected; the noun only for type 6.
bool GetItemTypeFromCombo(const QComboBox& combo, int& type, QString& noun);

// Combo boxes of scale units; each item's data is the unit id.
#pragma once

class QComboBox;

// Empties the combo and adds the units in id order (with realOnly only feet and meters) by
// singular or plural name.
void FillScaleUnitCombo(QComboBox* combo, bool realOnly, bool singular);
// The selected unit's id; -1 when nothing is selected or the data is not a unit.
int GetScaleUnitCombo(const QComboBox* combo);
// Selects the item of the unit; nothing is selected when it is absent.
void SelectScaleUnitCombo(QComboBox* combo, int id);

// Combo boxes of units of measure; each item's data is the unit id.
#pragma once

class QComboBox;

// Empties the combo and adds the abbreviations (or names) of the units of a kind in id order.
void FillUomCombo(QComboBox* combo, int kind, bool useNames);
void FillUomComboAll(QComboBox* combo, bool useNames);
// Selects the unit, else the first base unit (Feet, SqFt, CuFt, Pounds) in the combo, and
// returns the id selected; -1 with nothing selected when neither is there.
int SelectUomInCombo(QComboBox* combo, int id);

// The name-mapping combo box of drawing import: each mapping's description with the mapping
// as its item data.
#pragma once

#include "model/import/VrnoNmMap.h"

class QComboBox;

// Empties the combo, then one entry per mapping in array order; the entries point at the
// array's mappings, which must outlive the combo's use of them.
void FillNmMapCombo(const CVrnoNmMapArray& maps, QComboBox* combo);
// The mapping of the entry, or none.
CVrnoNmMap* GetNmMapComboItem(const QComboBox* combo, int index);

// Fills a combo box from a keyword table.
#pragma once

#include "foundation/Kwd.h"

class QComboBox;

// Empties the combo and adds every name in table order with its id as item data.
void FillComboFromKwds(QComboBox* combo, const RKwdEntry* table);

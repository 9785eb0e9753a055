// Combo boxes filled from a table of texts and selected by item data.
#pragma once

class QComboBox;

// Empties the combo and adds the texts (UTF-8, the list ended by a null), each with its index
// as item data.
void FillComboFromTable(QComboBox* combo, const char* const* texts);
// Selects the first item with that data and returns its index; -1 leaves the selection.
int SelectComboByData(QComboBox* combo, int data);

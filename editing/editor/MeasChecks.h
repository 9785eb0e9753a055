// Checks of a measurement's quantities that the editor's tool bars run.
#pragma once

#include <QString>

class CSbvDox;
class CSbvDoxTko;
class QWidget;

// The quantity code of the measurement's main quantity by its trace's first data type (3 area,
// 0 count, 1 length, 2 perimeter, 4 a named extension variable with its name); -1 for none.
int GetMainQtyCode(const CSbvDox* dox, QString* varName);
// A total or group area (codes 3 and 13) of a single-group measurement below zero.
bool NeedsNegAreaWarning(const CSbvDoxTko* tko, int qtyCode);
// Shows the warning while "Takeoff/NegWarn" is on; clearing its check box turns the setting
// off. Whether it was shown.
bool WarnNegArea(const CSbvDoxTko* tko, int qtyCode, QWidget* parent);

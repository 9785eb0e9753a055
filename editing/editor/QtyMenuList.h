// The quantities of a measurement that a menu offers to copy or pick: the trace's shown
// quantities without those that are zero.
#pragma once

#include "model/doxels/SbvDoxTko.h"

// Fills the list with the measurement's quantity selectors, in order, dropping each whose value
// is zero (an extension variable without a value).
void BuildQtyMenuList(CSbvTkoQtyArray& list, const CSbvDoxTko& tko);

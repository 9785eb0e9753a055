// The standard-layer drop-down lists: " <new>" when layers may be added, " <none>", then the
// layers, each with the layer as item data.
#pragma once

#include "foundation/Layer.h"

class QComboBox;
class QString;

void AddStdLayerToCombo(const CRLayer& layer, QComboBox* combo);
// Empties the combo; " <new>" only when asked and standard layers are not protected.
void FillStdLayerCombo(const CRLayerArray& layers, QComboBox* combo, bool offerNew);
// The layer of the selection; none for no selection, " <none>" and " <new>" (then *isNew is set).
const CRLayer* GetStdLayerComboSel(QComboBox* combo, bool* isNew = nullptr);
// The first entry of that layer; an empty ID selects the first entry without a layer.
void SelectLayerComboById(QComboBox* combo, const QString& id);

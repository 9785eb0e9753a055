// The standard-layer drop-down lists and list boxes: " <new>" when layers may be added (lists
// only), " <none>", then the layers, each with the layer as item data.
#pragma once

#include "foundation/Layer.h"

class QComboBox;
class QListWidget;
class QString;

// Whether the standards editing lock lets this computer add, rename and delete layers.
bool MayEditStdLayers();

void AddStdLayerToCombo(const CRLayer& layer, QComboBox* combo);
// Empties the combo; " <new>" only when asked and standard layers are not protected.
void FillStdLayerCombo(const CRLayerArray& layers, QComboBox* combo, bool offerNew);
// The layer of the selection; none for no selection, " <none>" and " <new>" (then *isNew is set).
const CRLayer* GetStdLayerComboSel(QComboBox* combo, bool* isNew = nullptr);
// The first entry of that layer; an empty ID selects " <none>".
void SelectLayerComboById(QComboBox* combo, const QString& id);

// Empties the list, then " <none>" and each layer in array order.
void FillLayerList(const CRLayerArray& layers, QListWidget* list);
// The layer of the selected entry; none for no selection and " <none>".
const CRLayer* GetLayerListSel(QListWidget* list);
// Selects the first entry of that layer (null: " <none>"); nothing changes when none has it.
void SelectListByData(QListWidget* list, const CRLayer* layer);

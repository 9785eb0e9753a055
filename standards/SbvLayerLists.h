// Which standard layers are hidden by default (the setting "LayerDflt") and on a drawing (its
// project's per-user setting "Dwg%s/Layers").
#pragma once

#include "foundation/Layer.h"

// Every layer visible by default, then those the setting lists hidden; false without it.
bool LoadDefaultLayers(CRLayerArray& layers);
void SaveDefaultLayers(const CRLayerArray& layers);
// Every layer as its default, then 'H' (hidden) and 'S' (shown) entries of the drawing.
void LoadDwgLayers(CRLayerArray& layers, const QString& docId);
void SaveDwgLayers(const CRLayerArray& layers, const QString& docId);

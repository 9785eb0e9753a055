// A standard layer: its ID, description and folder, with how it is shown on a drawing and by
// default, and its stream form.
#pragma once

#include "foundation/PtrArray.h"

#include <QString>

#include <memory>
#include <vector>

class CRStrmIn;
class CRStrmOut;

class CRLayer {
public:
    enum DwgState : int { Shown = 0, Hidden = 1, AsDefault = 2 };

    // "ID", "Desc" and "Folder" up to the end of the object the caller opened, in any order;
    // false when another property came along (the reading still goes to the end).
    bool Read(CRStrmIn& in);
    void Write(CRStrmOut& out) const;
    // Shown or hidden on the drawing, or as the layer's default.
    bool IsVisible() const { return DwgVis == Shown || (DwgVis == AsDefault && DfltVis != 0); }

    int DwgVis = AsDefault;
    int DfltVis = 1;
    int Flag = 0;
    QString ID;
    QString Desc;
    QString Folder;
};

using CRLayerArray = std::vector<std::unique_ptr<CRLayer>>;

inline void FreeLayerArray(CRLayerArray& array) { DeletePtrArrayObjs(array); }
// The first layer with exactly that ID, or none; its index when asked.
CRLayer* FindLayerById(const CRLayerArray& array, const QString& id, int* index = nullptr);

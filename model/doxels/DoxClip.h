// The clipboard and drag formats of doxels.
#pragma once

#include <QString>

// "SorbelDoxelID": the ID a doxel is known by (or a ';' list of IDs).
const QString& GetDoxelIDClipFmt();
// "SorbelDoxelPoint": the grab point as "x;y".
const QString& GetDoxelPointClipFmt();

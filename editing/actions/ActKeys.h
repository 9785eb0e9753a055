// The key under which edit actions keep a doxel's old values.
#pragma once

#include <QString>

class CSbvDox;

// The doxel's own ID; on a drawing that is not stored (no IDs yet) its address, so that the
// doxels of one selection never share a key.
QString DoxKey(const CSbvDox& dox);

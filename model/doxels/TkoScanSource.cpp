// Measurements as scan-line sources.
#include "model/doxels/TkoScanSource.h"

#include "model/doxels/SbvDoxTko.h"

// Answers scan-line queries straight from the referenced measurement, which must outlive this
// source, and gives each group's Orientation as its kind.
int CRTkoScanSource::GetGroupCount() const { return m_tko.GetItemCount(); }

std::vector<POINT> CRTkoScanSource::GetItemPts(int group) const { return m_tko.GetItemPts(group); }

int CRTkoScanSource::GetGroupKind(int group) const { return m_tko.GetItem(group).Orientation; }

RECT CRTkoScanSource::GetBounds() const { return m_tko.GetVals().Bounds; }

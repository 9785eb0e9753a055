// The breakdown filter applied to the doxels of a drawing.
#include "model/doxels/SbvDox.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/BrkdnFlt.h"

bool CSbvBrkdnFlt::Match(const CSbvDox& doxel, bool useMode) const
{
    const CSbvTkoBrkdnArray* brkdns = doxel.IsTko() ? &static_cast<const CSbvDoxTko&>(doxel).GetBrkdns() : nullptr;
    return Match(doxel.GetVals().CreatedBy, brkdns, useMode);
}

// Breakdown values of the control panel applied to a measurement.
#include "model/doxels/BrkdnVals.h"

#include "model/doxels/SbvDoxTko.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/CompoundId.h"

// Copies the panel's breakdown values to a measurement, pairing values and categories by position
// and stopping at the shorter of the two.
void CSbvBrkdnVals::ApplyToDox(CSbvDox& dox) const
{
    if (!dox.IsTko())
        return;
    auto& tko = static_cast<CSbvDoxTko&>(dox);
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    QString projId;
    SplitCompoundId(tko.GetOwnID(), &projId, nullptr);
    // An empty project ID never counts as a match, even if the manager's is empty too.
    const bool sameProject = !projId.isEmpty() && projId == mgr.GetProjectID();
    const auto& cats = mgr.Cats();
    for (size_t i = 0; i < cats.size() && i < Values.size(); ++i) {
        const RValue& v = Values[i];
        // Skipping leaves the measurement's own value in place.
        if (v.Mixed || !cats[i]->ProjUsed)
            continue;
        tko.SetBrkdnValue(cats[i]->ID.toInt(), v.Value);
        if (sameProject)
            mgr.SetMRU(cats[i]->ID, v.Value);
    }
}

// Reading the doxel settings when they have changed.
#include "model/doxels/DoxSettings.h"

#include "foundation/Kwd.h"
#include "foundation/PrefCache.h"
#include "foundation/PrefNames.h"

namespace {

const RKwdEntry kDragTypes[] = {{DragValue, "DragValue"}, {DragLink, "DragLink"}, {DragBdCd, "DragBdCd"}, {0, nullptr}};

}  // namespace

const RDoxSettings& LoadDoxSettings()
{
    // One per thread: the batch printer draws on its worker too.
    thread_local CRPrefCache<RDoxSettings> settings({}, [](CRPrefs& prefs, RDoxSettings& s) {
        s.ArcLine = 45;
        prefs.ReadInt(RPref::DwgView_ArcLine, s.ArcLine);
        // A missing or unknown keyword keeps the type read before.
        prefs.ReadKwd(RPref::DoxDragType, kDragTypes, s.DragType);
        s.XHairDim = 1;
        prefs.ReadInt(RPref::XHair_Dim, s.XHairDim);
        s.InclDet = 0;
        prefs.ReadBool(RPref::DoxDesc_InclDet, s.InclDet);
        s.Shadow = 0;
        prefs.ReadInt(RPref::Look_Shadow, s.Shadow);
    });
    return settings.Get();
}

int GetDoxDragType() { return LoadDoxSettings().DragType; }

void SetDoxDragType(int type)
{
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteKwd(RPref::DoxDragType, kDragTypes, type);
}

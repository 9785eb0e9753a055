// Reading the doxel settings when they have changed.
#include "model/doxels/DoxSettings.h"

#include "foundation/Kwd.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

namespace {

const RKwdEntry kDragTypes[] = {{DragValue, "DragValue"}, {DragLink, "DragLink"}, {DragBdCd, "DragBdCd"}, {0, nullptr}};

RDoxSettings g_settings;
int g_readCount = -1;
CSbvPrefs* g_readFrom = nullptr;

}  // namespace

const RDoxSettings& LoadDoxSettings()
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs || (prefs == g_readFrom && prefs->GetWriteCount() == g_readCount))
        return g_settings;
    g_readFrom = prefs;
    g_readCount = prefs->GetWriteCount();
    g_settings.ArcLine = 45;
    prefs->ReadInt(RPref::DwgView_ArcLine, g_settings.ArcLine);
    // A missing or unknown keyword keeps the type read before.
    prefs->ReadKwd(RPref::DoxDragType, kDragTypes, g_settings.DragType);
    g_settings.XHairDim = 1;
    prefs->ReadInt(RPref::XHair_Dim, g_settings.XHairDim);
    g_settings.InclDet = 0;
    prefs->ReadBool(RPref::DoxDesc_InclDet, g_settings.InclDet);
    g_settings.Shadow = 0;
    prefs->ReadInt(RPref::Look_Shadow, g_settings.Shadow);
    return g_settings;
}

int GetDoxDragType() { return LoadDoxSettings().DragType; }

void SetDoxDragType(int type)
{
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteKwd(RPref::DoxDragType, kDragTypes, type);
}

/*
 * Turns three percentages from the settings into fractions, so 20 becomes 0.2; only the zoom is
 * checked for its range.
 */
#include "foundation/DwgViewFactors.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

RDwgViewFactors ReadDwgViewFactors(CSbvPrefs& prefs)
{
    int line = 20, page = 80, zoom = 50;
    prefs.ReadInt(RPref::DwgView_LineFactor, line);
    prefs.ReadInt(RPref::DwgView_PageFactor, page);
    prefs.ReadInt(RPref::DwgView_ZoomFactor, zoom);
    return {line / 100.0, page / 100.0, zoom > 0 ? zoom / 100.0 : 0.5};
}

// The hints of scale picking.
#include "standards/dialogs/ScaleDwgWnd.h"
#include "standards/dialogs/StdScaleStore.h"

namespace {

// Holds the hints shown while scale points are picked and looks them up by id. The table is
// static, so a pointer from GetScaleHint stays valid and is not to be freed. The second-point
// hints alone show Back, since before them there is no point to pick again.
const RScaleHint kHints[] = {
    {HintCalPt1, "Scale Calibration - Point 1",
     "Click on the first calibration point.\nYou may zoom or scroll the drawing", false},
    {HintCalPt2, "Scale Calibration - Point 2",
     "Click on the second calibration point on the drawing.\nPress the \"Back\" button to re-do the first "
     "calibration point.\nYou may zoom or scroll the drawing",
     true},
    {HintBorderPt1, "Detail Scale Border Point 1",
     "Click on the upper-left corner of the detail scale area.\nYou may zoom or scroll the drawing", false},
    {HintBorderPt2, "Detail Scale Border Point 2",
     "Click on the opposite corner of the detail scale area.\nPress the \"Back\" button to re-do the first corner "
     "point.\nYou may zoom or scroll the drawing",
     true},
};

}  // namespace

// The destructors of three interfaces from two headers live here, so a program using any of them
// must link this unit.
RScalePickOwner::~RScalePickOwner() = default;
RScaleDwgWnd::~RScaleDwgWnd() = default;
RStdScaleStore::~RStdScaleStore() = default;

const RScaleHint* GetScaleHint(int id)
{
    for (const RScaleHint& hint : kHints) {
        if (hint.id == id)
            return &hint;
    }
    return nullptr;
}

// Test stand-ins of the doxel tests.
#include "model/doxels/tests/DoxTestUtil.h"


#include <cmath>

// Drawing and view fakes let doxel code run without an open drawing or window. The drawing keeps
// its scales in one list, where the first entry on the current page with an empty description is
// the page scale and null means there is none. Page scales go in at the front and detail scales at
// the back, each stamped with the page current at that moment. The view maps points and lengths by
// the zoom alone, and a helper makes traces.
CRScale* RTestDwg::GetPageScale() const
{
    for (const auto& det : Scales) {
        if (det->Desc.isEmpty() && det->Page == Page)
            return &det->Scale;
    }
    return nullptr;
}

CRScaleDet& RTestDwg::SetPageScale(double perPixelX, double perPixelY, int unit)
{
    auto det = std::make_unique<CRScaleDet>();
    det->Page = Page;
    det->Scale.Unset = 0;
    det->Scale.ActUom = unit;
    det->Scale.PerPixelX = perPixelX;
    det->Scale.PerPixelY = perPixelY;
    // Front insertion lets a second page scale for the same page win over the first. The returned
    // reference outlives later insertions because the vector moves only the pointers.
    Scales.insert(Scales.begin(), std::move(det));
    return *Scales.front();
}

CRScaleDet& RTestDwg::AddDetScale(const QString& id, const QString& desc, const RECT& rect, double perPixel, int unit)
{
    auto det = std::make_unique<CRScaleDet>();
    det->ID = id;
    det->Desc = desc;
    det->Page = Page;
    det->Rect = rect;
    det->Scale.Unset = 0;
    det->Scale.ActUom = unit;
    det->Scale.PerPixelX = perPixel;
    det->Scale.PerPixelY = perPixel;
    Scales.push_back(std::move(det));
    return *Scales.back();
}

// Floor after adding 0.5 rounds the same way on both sides of zero: at zoom 2, x = 5 gives 3 and x
// = -5 gives -2.
POINT RTestView::DwgToWnd(POINT p) const { return {LONG(std::floor(p.x / Zoom + 0.5)), LONG(std::floor(p.y / Zoom + 0.5))}; }

POINT RTestView::WndToDwg(POINT p) const { return {LONG(std::floor(p.x * Zoom + 0.5)), LONG(std::floor(p.y * Zoom + 0.5))}; }

int RTestView::ImgToWndDx(int n) const { return int(n / Zoom + 0.5); }

int RTestView::ImgToWndDy(int n) const { return int(n / Zoom + 0.5); }

CRTrace MakeTrace(int dataType, bool filled)
{
    CRTrace trace;
    // The defaults come first, since they would overwrite the fields set below.
    trace.SetDefaults();
    trace.DataTypes[0] = dataType;
    trace.LineStyle = CRTrace::LineSolid;
    trace.FillStyle = filled ? CRTrace::FillSolid : CRTrace::FillNone;
    return trace;
}

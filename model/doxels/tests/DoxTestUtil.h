// Test stand-ins for the open drawing and a window's view, and traces of the usual kinds.
#pragma once

#include "foundation/Scale.h"
#include "model/doxels/DoxDwg.h"
#include "model/doxels/SbvDox.h"
#include "model/records/Trace.h"

#include <memory>
#include <vector>

// A drawing with a list of scale entries; the page-scale entry has an empty description.
class RTestDwg : public RDoxDwg {
public:
    QString GetID() const override { return ID; }
    int GetImgPage() const override { return Page; }
    int GetDpiX() const override { return Dpi; }
    const std::vector<std::unique_ptr<CRScaleDet>>& GetDetScales() const override { return Scales; }
    CRScale* GetPageScale() const override;

    // The page scale: actual units per pixel in x and y, in the unit (0 inches ... 4 meters).
    CRScaleDet& SetPageScale(double perPixelX, double perPixelY, int unit = ScaleFoot);
    CRScaleDet& AddDetScale(const QString& id, const QString& desc, const RECT& rect, double perPixel, int unit = ScaleFoot);

    QString ID = QStringLiteral("5.1");
    int Page = 0;
    int Dpi = 400;
    std::vector<std::unique_ptr<CRScaleDet>> Scales;
};

// The view of a window at a zoom: window pixel = drawing pixel / zoom (no scroll, no rotation).
class RTestView : public RDoxViewMap {
public:
    explicit RTestView(double zoom = 1.0) : Zoom(zoom) {}
    POINT DwgToWnd(POINT p) const override;
    POINT WndToDwg(POINT p) const override;
    int ImgToWndDx(int n) const override;
    int ImgToWndDy(int n) const override;
    int GetDeviceDpiX() const override { return 96; }
    int GetDeviceDpiY() const override { return 96; }
    int GetPtSize() const override { return 20; }

    double Zoom;
};

// A set trace reporting the data type in slot 0, with a line and, for areas, a fill.
CRTrace MakeTrace(int dataType, bool filled = false);

// The doxel's points in order, as GetPoint gives them.
inline std::vector<POINT> DoxPoints(const CSbvDox& dox)
{
    std::vector<POINT> pts;
    POINT p{};
    for (int i = 0; dox.GetPoint(i, p); ++i)
        pts.push_back(p);
    return pts;
}

// A measuring tool and a view of plain values for the snapping tests.
#pragma once

#include "editing/snap/SnapHost.h"
#include "model/doxels/DoxDwg.h"

namespace snaptest {

// Window pixels are drawing pixels divided by the zoom, minus the origin.
class RZoomView : public RDoxViewMap {
public:
    // The zoom is drawing pixels per window pixel, so it must not be zero. The origin is in window
    // pixels: it is taken off after the division and added back before the multiplication.
    explicit RZoomView(double zoom = 1.0, POINT origin = {0, 0}) : m_zoom(zoom), m_origin(origin) {}
    POINT DwgToWnd(POINT p) const override
    {
        // Adding 0.5 before the cut to LONG rounds coordinates from zero up to the nearest pixel.
        // With zoom 2 and origin x 10, drawing x 101 gives 50.5, then 51, then 41.
        return {LONG(p.x / m_zoom + 0.5) - m_origin.x, LONG(p.y / m_zoom + 0.5) - m_origin.y};
    }
    POINT WndToDwg(POINT p) const override
    {
        // Rounding makes the way back inexact: window x 41 from the example above returns as
        // drawing x 102, not 101.
        return {LONG((p.x + m_origin.x) * m_zoom + 0.5), LONG((p.y + m_origin.y) * m_zoom + 0.5)};
    }
    // A length has no position, so the origin plays no part here: 25 at zoom 2 becomes 13.
    int ImgToWndDx(int n) const override { return int(n / m_zoom + 0.5); }
    int ImgToWndDy(int n) const override { return int(n / m_zoom + 0.5); }
    int GetDeviceDpiX() const override { return 96; }
    int GetDeviceDpiY() const override { return 96; }
    int GetPtSize() const override { return 20; }

private:
    double m_zoom;
    POINT m_origin;
};

// Each answer comes straight from a public field that a test sets before the call. The pointers
// are not owned and stay null until a test sets them.
class RTestHost : public RSnapHost {
public:
    const RDoxViewMap* GetViewMap() const override { return view; }
    std::optional<POINT> GetAnchorPt() const override { return anchor; }
    POINT GetCurPt() const override { return cur; }
    POINT GetDragStart() const override { return dragStart; }
    bool IsDragging() const override { return dragging; }
    int GetTrackPenWidth() const override { return penWidth; }
    COLORREF GetTrackPenColor() const override { return penColor; }
    bool IsPolarActive() const override { return polar; }
    bool IsCtrlDown() const override { return ctrl; }
    // The caller's array must have room for five values, as all five are written.
    void GetAngSnap(int out[5]) const override
    {
        for (int i = 0; i < 5; ++i)
            out[i] = angles[i];
    }
    bool GetRBand() const override { return rband; }
    int GetSnapTol() const override { return tolerance; }
    bool GetMultiPtSnapRev() const override { return reversed; }
    CSorbelImgPdf* GetPdfImage() const override { return pdf; }
    const CSbvDoxTko* GetEditTko() const override { return tko; }
    const CSbvDoxAnoDim* GetEditDim() const override { return dim; }

    const RDoxViewMap* view = nullptr;
    // Empty means no anchor at all, which is different from an anchor at 0, 0.
    std::optional<POINT> anchor;
    POINT cur{};
    POINT dragStart{};
    bool dragging = false;
    int penWidth = 1;
    COLORREF penColor = 0x00FFFFFF;
    bool polar = true;
    bool ctrl = false;
    int angles[5] = {1, 0, 0, 0, 0};
    bool rband = true;
    int tolerance = 25;
    bool reversed = false;
    CSorbelImgPdf* pdf = nullptr;
    const CSbvDoxTko* tko = nullptr;
    const CSbvDoxAnoDim* dim = nullptr;
};

}  // namespace snaptest

// The conversions of one window's view of a drawing (zoom, scroll, page rotation) as the
// model's doxels and extension instances use them; the drawing windows implement it.
#pragma once

#include "platform/wintypes.h"

class RDoxViewMap {
public:
    virtual ~RDoxViewMap();

    virtual POINT DwgToWnd(POINT p) const = 0;
    virtual POINT WndToDwg(POINT p) const = 0;
    // Image-pixel lengths to window pixels (no rotation).
    virtual int ImgToWndDx(int n) const = 0;
    virtual int ImgToWndDy(int n) const = 0;
    // Pixels per inch of the device the view paints on.
    virtual int GetDeviceDpiX() const = 0;
    virtual int GetDeviceDpiY() const = 0;
    // Point-symbol size in window pixels.
    virtual int GetPtSize() const = 0;

    // Both corners converted, then normalised.
    RECT DwgToWndRect(const RECT& rect) const;
    RECT WndToDwgRect(const RECT& rect) const;
};

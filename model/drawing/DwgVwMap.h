// View mapping between drawing, image and window pixels: zoom, scroll and the page's rotation
// of one view of a drawing, apart from any window; the display's view manager and the windows
// build on it.
#pragma once

#include "foundation/Prefs.h"
#include "model/doxels/DoxDwg.h"
#include "platform/wintypes.h"

#include <QString>

class CSorbelDwg;

class CRDwgVwMap : public RDoxViewMap {
public:
    CRDwgVwMap();
    ~CRDwgVwMap() override;
    CRDwgVwMap(const CRDwgVwMap&) = delete;
    CRDwgVwMap& operator=(const CRDwgVwMap&) = delete;

    // The drawing mapped (not owned); none maps with ratio and origin alone.
    virtual void SetDwg(CSorbelDwg* dwg) { m_dwg = dwg; }
    CSorbelDwg* GetDwg() const { return m_dwg; }

    // Every result is rounded to the nearest pixel (plus 0.5, truncated).
    POINT WndToImg(int x, int y) const;
    POINT ImgToWnd(int x, int y) const;
    int WndToImgDx(int n) const;
    int WndToImgDy(int n) const;
    int ImgToWndDx(int n) const override;
    int ImgToWndDy(int n) const override;
    POINT WndToDwg(int x, int y) const;
    POINT DwgToWnd(int x, int y) const;
    POINT DwgToWnd(POINT p) const override { return DwgToWnd(p.x, p.y); }
    POINT WndToDwg(POINT p) const override { return WndToDwg(p.x, p.y); }
    int GetDeviceDpiX() const override { return m_devResX; }
    int GetDeviceDpiY() const override { return m_devResY; }
    void DwgToWndPts(POINT* points, int count) const;
    // Both corners mapped; all but ImgToWndRect normalise the result.
    void WndToImgRect(RECT& rect) const;
    void ImgToWndRect(RECT& rect) const;
    void WndToDwgRect(RECT& rect) const;
    void DwgToWndRect(RECT& rect) const;

    // y = -1 takes x for both.
    void SetRatio(double x, double y = -1);
    double GetRatioX() const { return m_ratioX; }
    double GetRatioY() const { return m_ratioY; }
    POINT GetOrigin() const { return {m_originX, m_originY}; }
    void SetOrigin(int x, int y);
    // Pixels per inch of the device served: the screen's at construction, a printer's for
    // printing.
    void SetDeviceRes(int x, int y);
    int GetDeviceResX() const { return m_devResX; }
    int GetDeviceResY() const { return m_devResY; }
    // Maps the image rectangle onto an output of width × height device pixels.
    void SetFromRect(const RECT& imgRect, int width, int height);

    // Point-symbol size in window pixels: a blend ("Takeoff/PtSzPcnt") of a size following
    // the zoom and one fixed on the device, scaled by "Takeoff/PtSzBase". A device resolution
    // of 0 takes the map's own.
    int GetPtSizeFor(int deviceDpiY) const;
    int GetPtSize() const override { return GetPtSizeFor(0); }

    // The image rectangle that the window rectangle shows, clipped to the image; true only
    // when the window shows the whole image (without a drawing: when the origin is 0, 0).
    bool GetVisibleImgRect(RECT& out, const RECT& wndRect) const;
    // The window rectangle cut to the image as the window shows it.
    void ClipToImage(RECT& out, const RECT& wndRect) const;

    // "ratio×1000;x;y", with ";page" when asked and the drawing shows a page other than 0.
    QString FormatView(bool withPage) const;

protected:
    void MarkPtSizeStale() { m_ptStale = true; }

    int m_devResX = 96;
    int m_devResY = 96;
    // The point size is kept until the settings or the zoom change.
    mutable CRPrefsStamp m_ptStamp;
    mutable int m_ptBase = 17;  // percent
    mutable int m_ptSize = 20;
    mutable int m_ptPcnt = 50;  // percent
    mutable bool m_ptStale = true;
    double m_ratioX = 1.0;  // image pixels per window pixel
    double m_ratioY = 1.0;
    int m_originX = 0;  // image pixel at the window's top-left corner
    int m_originY = 0;
    CSorbelDwg* m_dwg = nullptr;
};

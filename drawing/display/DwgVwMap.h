// View mapping between drawing, image and window pixels (CRDwgVwMap), and the view manager of
// an interactive drawing window (CRDwgVwMgr): full view, zoom steps, scrolling, the stored
// view text, rotation and painting. Neither is a widget; a window hands in its client size
// and its scroll bars.
#pragma once

#include "foundation/Prefs.h"
#include "model/doxels/DoxDwg.h"
#include "platform/wintypes.h"

#include <QString>

class CSorbelDwg;
class QPainter;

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

// The scroll bars of the window a view manager serves.
class RDwgScrollBars {
public:
    virtual ~RDwgScrollBars();
    // Shown, ranging 0 … max, with the page and the position; disabled when the page covers
    // the range.
    virtual void SetScrollBar(bool vertical, int max, int page, int pos) = 0;
    virtual void HideScrollBars() = 0;
};

class CRDwgVwMgr : public CRDwgVwMap {
public:
    // Scroll codes of the scroll bars.
    enum : int { LineUp = 0, LineDown = 1, PageUp = 2, PageDown = 3, ThumbPosition = 4, Top = 6, Bottom = 7 };

    CRDwgVwMgr();

    // Re-reads the view settings when the settings changed since the last reading.
    void ReadSettings();
    void Relayout(int cx, int cy);
    void SetFullView(int cx, int cy);
    bool IsFullView() const { return m_fullView; }
    // False when refused: zoom in beyond four times, zoom out in full view. The window point
    // keeps showing the same image pixel; without one the view zooms about its centre.
    bool ZoomIn(int cx, int cy, const POINT* point = nullptr);
    bool ZoomOut(int cx, int cy, const POINT* point = nullptr);
    // A rectangle of window pixels fills the window's width (nothing below 4 pixels).
    void ZoomToRect(int cx, int cy, const RECT& rect);
    // Zooms out just enough and scrolls so that the drawing rectangle shows.
    void EnsureVisible(int cx, int cy, const RECT& dwgRect);
    void OnHScroll(RDwgScrollBars* bars, int code, int thumb);
    void OnVScroll(RDwgScrollBars* bars, int code, int thumb);
    // Image-pixel offsets, each clamped to the image; an axis without offset is left alone.
    void ScrollBy(RDwgScrollBars* bars, int dx, int dy);
    void UpdateScrollBars(RDwgScrollBars* bars) const;
    RECT GetViewImgRect() const;
    int GetSensitivityImg();
    bool IsAtTop() const;
    bool IsAtBottom() const;
    int GetImgRotation() const;
    // Turns the page and keeps the drawing spot at the window centre.
    void Rotate(int angle, int cx, int cy);
    // Applies a view text (with page: its fourth number loads that page and its stored
    // rotation). A text without a usable ratio gives the full view.
    void ApplyView(int cx, int cy, const QString& text, bool withPage);
    // After the page or its rotation changed: the page's rotation and enhancement, then its
    // last view, else the top-left corner at the same zoom (or the full view).
    void Reload(int cx, int cy);
    // White where the image does not reach, the drawing in the rest; the rectangle is the
    // part of the client area to paint.
    void Paint(QPainter& dc, const RECT& rect);

    SIZE GetVisibleSize() const { return {m_visW, m_visH}; }
    SIZE GetDrawnSize() const { return {m_drawnW, m_drawnH}; }
    double GetZoomFactor() const { return m_zoomFactor; }

private:
    int ScrollTo(int code, int thumb, int origin, int visible, int extent) const;
    void ScrollAxis(RDwgScrollBars* bars, bool vertical, int code, int thumb);
    // Multiplies the ratio by the step, keeping the noted image pixel under the window point
    // (or the view's centre without one).
    void ApplyZoomStep(int cx, int cy, double step, const POINT* point, POINT noted);

    CRPrefsStamp m_settingsStamp;
    int m_sensitivity = 6;
    bool m_fullView = true;
    double m_lineFactor = 0.2;
    double m_pageFactor = 0.8;
    double m_zoomFactor = 0.5;
    int m_visW = 1;
    int m_visH = 1;
    int m_drawnW = 1;
    int m_drawnH = 1;
};

// The mapping of the import's page viewer between window pixels and page pixels: the page fitted
// whole into the window, or zoomed by steps, scrolled and turned. No widget: the viewer hands in
// its client size and reads the scroll bars' figures back.
#pragma once

#include "foundation/Prefs.h"
#include "platform/wintypes.h"

#include <QString>

class CSorbelImg;
class QPainter;

class CVrnoImpImgMap {
public:
    CVrnoImpImgMap();
    virtual ~CVrnoImpImgMap();
    CVrnoImpImgMap(const CVrnoImpImgMap&) = delete;
    CVrnoImpImgMap& operator=(const CVrnoImpImgMap&) = delete;

    // The page shown (not owned; null: none).
    void SetImage(CSorbelImg* image) { m_image = image; }
    CSorbelImg* GetImage() const { return m_image; }
    POINT WindowToImage(int x, int y) const;
    POINT ImageToWindow(int x, int y) const;
    // Page pixels per window pixel (both axes alike).
    double GetScale() const { return m_scaleX; }
    POINT GetOrigin() const { return {m_originX, m_originY}; }

protected:
    int m_logPixelsX = 96;
    int m_logPixelsY = 96;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    int m_originX = 0;
    int m_originY = 0;
    CSorbelImg* m_image = nullptr;
};

// A scroll bar as the mapping wants it: range 0 to the page size, the thumb as large as the view.
struct RImpScrollBar {
    int range = 0;
    int pos = 0;
    int page = 0;
};

class CVrnoImpImgMgr : public CVrnoImpImgMap {
public:
    enum : int { LineUp = 0, LineDown = 1, PageUp = 2, PageDown = 3, ThumbPosition = 4, Top = 6, Bottom = 7 };

    // "DwgView/LineFactor", "DwgView/PageFactor", "DwgView/ZoomFactor" (percent), read again only
    // after the settings were written.
    void ReadViewPrefs();
    void Layout(int areaWidth, int areaHeight);
    void ZoomFull(int w, int h);
    // False when refused: in once the scale is below a quarter, out in fit-page mode. The window
    // point keeps showing the same page point; without one the view's centre stays.
    bool ZoomIn(int w, int h, const POINT* point = nullptr);
    bool ZoomOut(int w, int h, const POINT* point = nullptr);
    // A window rectangle fills the window's width; narrower than 4 pixels it is ignored.
    void ZoomToRect(int w, int h, const RECT& rect);
    // True when the origin moved.
    bool Scroll(bool vertical, int code, int position);
    bool ScrollBy(int dx, int dy);
    // Without a page there are no scroll bars.
    bool HasScrollBars() const { return m_image != nullptr; }
    RImpScrollBar GetScrollBar(bool vertical) const;
    int GetRotation() const;
    // Turns the page, keeping the page point at the view's centre there.
    void SetRotation(int degrees, int w, int h);
    // "scale*1000;x;y", with ";page" when asked and the page is not the first.
    QString SaveViewState(bool withPage) const;
    void RestoreViewState(int w, int h, const QString& text);
    // The client area: the page where it shows, the background elsewhere.
    void Paint(QPainter& dc, int w, int h) const;

    bool IsFitPage() const { return m_fitPage; }
    SIZE GetViewSize() const { return {m_viewWidth, m_viewHeight}; }
    SIZE GetAreaSize() const { return {m_areaWidth, m_areaHeight}; }
    double GetLineFactor() const { return m_lineFactor; }
    double GetPageFactor() const { return m_pageFactor; }
    double GetZoomFactor() const { return m_zoomFactor; }

private:
    // Multiplies the scale by the factor about the window point, or about the view's centre.
    void ZoomBy(int w, int h, double factor, const POINT* point);
    SIZE ImageSize() const;

    CRPrefsStamp m_prefsStamp;
    bool m_fitPage = true;
    double m_lineFactor = 0.2;
    double m_pageFactor = 0.8;
    double m_zoomFactor = 0.5;
    int m_viewWidth = 1;
    int m_viewHeight = 1;
    int m_areaWidth = 1;
    int m_areaHeight = 1;
};

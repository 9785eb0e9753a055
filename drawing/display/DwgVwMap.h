// The view manager of an interactive drawing window (CRDwgVwMgr): full view, zoom steps,
// scrolling, the stored view text, rotation and painting, over the view map of the drawing
// model. It is no widget; a window hands in its client size and its scroll bars.
#pragma once

#include "drawing/display/DwgPainter.h"
#include "model/drawing/DwgVwMap.h"

class QPainter;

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
    // The top or bottom edge of the page is in view (within a window pixel).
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
    // White where the image does not reach, the drawing in the rest with the window's tool over
    // it; the rectangle is the part of the client area to paint.
    void Paint(QPainter& dc, const RECT& rect, const RDwgToolArt* tool = nullptr);

    SIZE GetVisibleSize() const { return {m_visW, m_visH}; }
    SIZE GetDrawnSize() const { return {m_drawnW, m_drawnH}; }
    double GetZoomFactor() const { return m_zoomFactor; }

private:
    // Image pixels short of a window pixel.
    int EdgeSlack() const;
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

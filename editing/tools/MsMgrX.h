// The crosshair tools: each press starts a tracked drag, the point under the mouse is kept in
// image pixels, a tracking figure follows the mouse in the rubber-band colour, and the
// magnifier shows beside the cursor when the view is zoomed out (or always, when asked).
#pragma once

#include "drawing/xhair/WndXHair.h"
#include "editing/tools/MsMgr.h"
#include "foundation/Prefs.h"

#include <QPicture>

class CRDwgVwMap;
class RScalePickOwner;

class CSbvMsMgrX : public CSbvMsMgr, public RXHairTool {
public:
    // The magnifier's delay timer.
    static constexpr int kTimerMagnifier = 33002;

    // A tool removed in the middle of a drag takes its magnifier and timer with it.
    ~CSbvMsMgrX() override;

    POINT GetPos() const override { return {m_imgX, m_imgY}; }
    void BeginDrag(int x, int y) override;
    void EndDrag() override;
    // Draws the tracking figure when feedback is enabled; what it drew shows until the next
    // toggle takes it away, as a figure drawn twice by XOR would.
    void ToggleFeedback() override;
    void DrawFeedback(QPainter& painter) const override;

    int OnLButtonDown(UINT flags, int x, int y) override;
    int OnLButtonUp(UINT flags, int x, int y) override;
    int OnRButtonDown(UINT flags, int x, int y) override;
    int OnMouseMove(UINT flags, int x, int y) override;
    int OnTimer(int id) override;

    // The tracking figure; lengthMode is "XHair/Dim" in the magnifier and 0 in the window,
    // the clip rectangle that of the magnifier (none in the window).
    virtual void DrawTracking(QPainter& painter, const CRDwgVwMap& view, int lengthMode, const RECT* clip);
    // The rubber-band pen: the complement of "DwgView/RBandColor" in its low 24 bits, so that
    // XOR on white paper shows the set colour, and "DwgView/RBandWidth".
    virtual COLORREF GetTrackPen(int& width);

    void UpdateImagePos(int x, int y);
    bool IsMagnifierShown() const { return m_magShown != 0; }
    bool IsMagnifierWaiting() const { return m_timerRunning != 0; }
    bool IsFeedbackEnabled() const { return m_feedbackEnabled != 0; }
    double GetZoomThreshold() const { return m_zoomThreshold; }
    // Set by the extension move for its drag.
    void SetNoMagnifier(bool flag) { m_noMag = flag; }

    // What the magnifier paints of the tool.
    bool HasXHairFeedback() const override { return m_feedbackEnabled != 0; }
    void DrawXHairFeedback(QPainter& dc, const CRDwgVwMap& view, int dim, const RECT& clip) override;
    std::optional<POINT> GetXHairPos() const override { return GetPos(); }

protected:
    CSbvMsMgrX(int type, CSbvMsMgr& over);
    // The window point of the image position.
    POINT ImgPosToWnd() const;
    // Ends the drag at the window point; the current point becomes the image position's.
    void EndDragAt(int x, int y);
    // Draws (or takes away) the figure whatever the enabled flag says.
    void RecordFeedback();
    void ShowMagnifier();

    // The magnifier settings (always, zoom threshold, delay) were read from this state.
    CRPrefsStamp m_settingsGen;
    int m_delay = 0;
    int m_feedbackEnabled = 0;
    int m_magAlways = 0;
    int m_magShown = 0;
    int m_noMag = 0;
    int m_timerRunning = 0;
    double m_zoomThreshold = 1.0;
    int m_imgX = 0;
    int m_imgY = 0;

private:
    QPicture m_figure;
};

// Picks the two points of a page scale or detail scale for the scale dialogs.
class CSbvMsMgrXScale : public CSbvMsMgrX {
public:
    enum Mode : int { ModeNone = 0, ModeLine = 1, ModeRect = 2 };

    explicit CSbvMsMgrXScale(CSbvMsMgr& over);

    void SetOwner(RScalePickOwner* owner) { m_owner = owner; }
    // The anchor in drawing pixels; feedback follows the mode.
    void SetMode(int mode, const POINT* anchor);
    int GetMode() const { return m_mode; }

    void DrawTracking(QPainter& painter, const CRDwgVwMap& view, int lengthMode, const RECT* clip) override;
    int OnLButtonUp(UINT flags, int x, int y) override;

private:
    int m_mode = ModeNone;
    int m_crosshair = 0;
    int m_anchorX = 0;
    int m_anchorY = 0;
    RScalePickOwner* m_owner = nullptr;
};

// The crosshair tool base, its magnifier and rubber-band pen, and the scale-point tool.
#include "editing/tools/MsMgrX.h"

#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "editing/tools/MsMgrWnd.h"
#include "foundation/PrefCache.h"
#include "foundation/PrefNames.h"
#include "standards/dialogs/ScaleDwgWnd.h"

#include <QPainter>

#include <algorithm>
#include <limits>

namespace {

// Runs a tracked drag whose position is kept in image pixels. A press starts the drag and may show
// the magnifier at once or after a timer; moves take the old figure away, update the position and
// draw the new one; the release ends the drag and settles the position. Figures come from the
// virtual DrawTracking, which is recorded into a picture for the window and called directly for
// the magnifier. The scale tool builds on this with a line or rectangle from an anchor and reports
// picked points to its owner. The rubber-band pen is cached once and shared by the tools.
struct RTrackPen {
    COLORREF colour = 0x00FFFFFF;
    int width = 1;
};

// One cache of the rubber-band pen for the whole program.
CRPrefCache<RTrackPen>& TrackPen()
{
    static CRPrefCache<RTrackPen> pen({}, [](CRPrefs& prefs, RTrackPen& p) {
        DWORD colour = 0;
        prefs.ReadHex(RPref::DwgView_RBandColor, colour);
        // Complements the low 24 bits: a set colour of 0x0000FF becomes 0xFFFF00, and XOR with
        // white 0xFFFFFF gives 0x0000FF again. The starting value 0 gives 0xFFFFFF, the same as
        // the default of RTrackPen.
        p.colour = ~colour & 0x00FFFFFF;
        p.width = 1;
        prefs.ReadInt(RPref::DwgView_RBandWidth, p.width);
    });
    return pen;
}

}  // namespace

CSbvMsMgrX::CSbvMsMgrX(int type, CSbvMsMgr& over) : CSbvMsMgr(type, over) {}

CSbvMsMgrX::~CSbvMsMgrX()
{
    if (m_timerRunning)
        m_wnd.KillTimer(kTimerMagnifier);
    if (m_magShown)
        m_wnd.HideMagnifier();
}

void CSbvMsMgrX::DrawXHairFeedback(QPainter& dc, const CRDwgVwMap& view, int dim, const RECT& clip)
{
    // The non-null clip marks a call for the magnifier; RecordFeedback passes null for the window.
    DrawTracking(dc, view, dim, &clip);
}

POINT CSbvMsMgrX::ImgPosToWnd() const { return m_wnd.GetViewMgr().ImgToWnd(m_imgX, m_imgY); }

void CSbvMsMgrX::UpdateImagePos(int x, int y)
{
    std::optional<POINT> img;
    // While the magnifier is up its own mapping comes first, because it has a different zoom from
    // the view. When it maps nothing for this point, the view's mapping is used.
    if (m_magShown)
        img = m_wnd.MagnifierWndToImg({x, y});
    if (!img)
        img = m_wnd.GetViewMgr().WndToImg(x, y);
    m_imgX = img->x;
    m_imgY = img->y;
}

void CSbvMsMgrX::ShowMagnifier()
{
    m_magShown = 1;
    m_wnd.ShowMagnifier(*this);
    m_wnd.MoveMagnifier(GetCurPt(), GetPos());
}

void CSbvMsMgrX::BeginDrag(int x, int y)
{
    // The settings are read again only when the preferences have moved since the last drag, and
    // each is reset first so that an old value doesn't survive.
    if (CSbvPrefs* prefs = GetAppPrefs(); m_settingsGen.Moved(prefs)) {
        m_magAlways = 0;
        prefs->ReadBool(RPref::XHair_Always, m_magAlways);
        int zoom = 0;
        m_zoomThreshold = 1.0;
        // The preference is a zoom in percent and the threshold its inverse ratio: 50 gives 2.0,
        // so the magnifier comes up when the view's ratio is above 2. Zero or less gives infinity,
        // which no ratio exceeds, leaving just the "always" setting to show it.
        if (prefs->ReadInt(RPref::XHair_Zoom, zoom))
            m_zoomThreshold = zoom > 0 ? 100.0 / zoom : std::numeric_limits<double>::infinity();
        m_delay = 0;
        prefs->ReadInt(RPref::XHair_Delay, m_delay);
    }
    m_magShown = 0;
    m_timerRunning = 0;
    UpdateImagePos(x, y);
    bool showNow = false;
    if (!m_noMag && (m_magAlways || m_wnd.GetViewMgr().GetRatioX() > m_zoomThreshold)) {
        if (m_delay <= 0) {
            showNow = true;
        } else {
            // The delay is counted in tenths of a second: 5 waits 500 milliseconds.
            m_wnd.StartTimer(kTimerMagnifier, m_delay * 100);
            m_timerRunning = 1;
        }
    }
    CSbvMsMgr::BeginDrag(x, y);
    // Comes after the base has begun the drag, because ShowMagnifier places the magnifier at the
    // current point.
    if (showNow)
        ShowMagnifier();
}

void CSbvMsMgrX::EndDrag()
{
    CSbvMsMgr::EndDrag();
    if (m_timerRunning) {
        m_wnd.KillTimer(kTimerMagnifier);
        m_timerRunning = 0;
    }
    if (m_magShown) {
        m_wnd.HideMagnifier();
        m_magShown = 0;
    }
}

void CSbvMsMgrX::RecordFeedback()
{
    // Drawing into a scratch picture keeps the figures that alternate between drawing and
    // erasing in step; only the figure of the showing pass stays on the screen.
    QPicture picture;
    int width = 1;
    {
        QPainter painter(&picture);
        const COLORREF colour = GetTrackPen(width);
        QPen pen(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)), std::max(width, 1));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        DrawTracking(painter, m_wnd.GetViewMgr(), 0, nullptr);
    }
    // Only what the old and the new figure cover is painted again; a pen's width and its
    // antialiased edge reach a little beyond the figure's bounds.
    QRect area = m_figure.boundingRect() | picture.boundingRect();
    // The shown flag still describes the state before the flip: hidden means the new figure is
    // kept, shown means it is dropped. The area was taken before this, while the old figure's
    // bounds were still known.
    if (!m_feedbackShown)
        m_figure = picture;
    else
        m_figure = QPicture();
    // A pen of width 3 gives a margin of 5 pixels on each side.
    const int margin = std::max(width, 1) + 2;
    FlipFeedback(area.isValid() ? area.adjusted(-margin, -margin, margin, margin) : QRect());
}

void CSbvMsMgrX::ToggleFeedback()
{
    if (m_feedbackEnabled)
        RecordFeedback();
}

void CSbvMsMgrX::DrawFeedback(QPainter& painter) const { painter.drawPicture(0, 0, m_figure); }

void CSbvMsMgrX::DrawTracking(QPainter&, const CRDwgVwMap&, int, const RECT*) {}

COLORREF CSbvMsMgrX::GetTrackPen(int& width)
{
    const RTrackPen& pen = TrackPen().Get();
    width = pen.width;
    return pen.colour;
}

int CSbvMsMgrX::OnLButtonDown(UINT, int x, int y)
{
    if (IsButtonHeld(Qt::RightButton) && !IsFitToWindow()) {
        QueueMsMgr(TypeDragWnd);
        return MsPass;
    }
    BeginDrag(x, y);
    return MsHandled;
}

void CSbvMsMgrX::EndDragAt(int x, int y)
{
    // Must run before EndDrag, which hides the magnifier and clears its flag; afterwards the point
    // would be mapped through the view and lose the magnifier's finer position.
    UpdateImagePos(x, y);
    EndDrag();
    const POINT wnd = ImgPosToWnd();
    m_curX = wnd.x;
    m_curY = wnd.y;
}

int CSbvMsMgrX::OnLButtonUp(UINT, int x, int y)
{
    if (m_dragging)
        EndDragAt(x, y);
    return MsRemove;
}

int CSbvMsMgrX::OnRButtonDown(UINT, int, int)
{
    if (IsButtonHeld(Qt::LeftButton) && !IsFitToWindow()) {
        if (m_dragging)
            EndDrag();
        QueueMsMgr(TypeDragWnd);
    }
    return MsPass;
}

int CSbvMsMgrX::OnMouseMove(UINT flags, int x, int y)
{
    if (!KeepFeedback() && !m_dragging)
        return CSbvMsMgr::OnMouseMove(flags, x, y);
    // The old figure is taken away before the current point changes, since the figure is drawn
    // from that point.
    if (m_feedbackShown)
        ToggleFeedback();
    m_curX = x;
    m_curY = y;
    UpdateImagePos(x, y);
    if (m_dragging && m_magShown) {
        if (!IsButtonHeld(Qt::LeftButton)) {
            // The release was lost while the magnifier held the mouse.
            EndDragAt(x, y);
            return MsRemove;
        }
        // The magnifier keeps the image position under the point the mouse is at; the window
        // point of the image position lies on the coarser grid of the view and would let the
        // two drift apart move by move.
        m_wnd.MoveMagnifier({x, y}, GetPos());
        ToggleFeedback();
        return MsHandled;
    }
    // A move during the wait starts the delay again, so the magnifier comes up once the mouse has
    // rested.
    if (m_dragging && m_timerRunning)
        m_wnd.StartTimer(kTimerMagnifier, m_delay * 100);
    ToggleFeedback();
    return MsHandled;
}

int CSbvMsMgrX::OnTimer(int id)
{
    if (id != kTimerMagnifier)
        return MsPass;
    // Stopped at the first tick, which makes the timer a single delay. If the left button is no
    // longer held by then, the magnifier stays away.
    m_wnd.KillTimer(kTimerMagnifier);
    m_timerRunning = 0;
    if (IsButtonHeld(Qt::LeftButton))
        ShowMagnifier();
    return MsHandled;
}

CSbvMsMgrXScale::CSbvMsMgrXScale(CSbvMsMgr& over) : CSbvMsMgrX(TypeXScale, over)
{
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(RPref::DwgView_XHairUse, m_crosshair);
}

void CSbvMsMgrXScale::SetMode(int mode, const POINT* anchor)
{
    // The old figure goes while the old mode and the enabled flag still hold; with feedback
    // disabled the toggle would do nothing.
    if (m_feedbackShown)
        ToggleFeedback();
    m_mode = mode;
    // A null anchor keeps the previous one.
    if (anchor) {
        m_anchorX = anchor->x;
        m_anchorY = anchor->y;
    }
    // Keeping the feedback lets the figure follow the mouse between presses too. For ModeNone both
    // flags are off and the toggle below has no effect.
    m_feedbackEnabled = m_keepFeedback = mode != ModeNone;
    ToggleFeedback();
}

void CSbvMsMgrXScale::DrawTracking(QPainter& painter, const CRDwgVwMap& view, int, const RECT*)
{
    // The anchor is mapped anew at each drawing, so it stays on its place in the drawing when the
    // view scrolls or zooms.
    const POINT a = view.DwgToWnd(m_anchorX, m_anchorY);
    const POINT c = GetCurPt();
    if (m_mode == ModeLine) {
        painter.drawLine(a.x, a.y, c.x, c.y);
        return;
    }
    if (m_mode != ModeRect)
        return;
    const int l = std::min(a.x, c.x), r = std::max(a.x, c.x);
    const int t = std::min(a.y, c.y), b = std::max(a.y, c.y);
    // An edge on the crosshair line through the current point is already marked by it.
    const auto skipH = [&](int y) { return m_crosshair && y == c.y; };
    const auto skipV = [&](int x) { return m_crosshair && x == c.x; };
    if (!skipH(t))
        painter.drawLine(l, t, r, t);
    if (!skipV(r))
        painter.drawLine(r, t, r, b);
    if (!skipH(b))
        painter.drawLine(r, b, l, b);
    if (!skipV(l))
        painter.drawLine(l, b, l, t);
}

int CSbvMsMgrXScale::OnLButtonUp(UINT flags, int x, int y)
{
    if (!m_dragging)
        return MsRemove;
    CSbvMsMgrX::OnLButtonUp(flags, x, y);
    if (!m_owner)
        return MsRemove;
    const POINT wnd = ImgPosToWnd();
    // The base's own result is ignored here: the owner decides, and any answer but 1 keeps the
    // tool for another point.
    return m_owner->OnPickPoint(wnd.x, wnd.y) == 1 ? MsRemove : MsHandled;
}

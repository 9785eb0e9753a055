/*
 * Turns mouse messages into scrolling and zooming of the page in the viewer window. Handle sends a
 * message code to one virtual operation, whose result says whether the message was used, passed on
 * or ends the mode. BeginTrack and EndTrack bracket a gesture, with m_start and m_current as its
 * two points. A mode does not change the stack itself: it leaves a successor in m_pending or
 * returns ImpMsRemove.
 */
#include "import/widgets/ImpMsMgr.h"

#include "import/widgets/ImpImgWnd.h"

#include <QPainter>

#include <cstdlib>

CVrnoImpMsMgr::CVrnoImpMsMgr(RKind kind, CVrnoImpImgWnd& wnd, Qt::CursorShape tracking,
                             std::optional<Qt::CursorShape> normal)
    : m_wnd(wnd), m_kind(kind), m_trackCursor(tracking), m_normalCursor(normal)
{
}

// Each pass empties the lower mode's m_next before that mode is deleted, so its own destructor
// finds nothing left to walk.
CVrnoImpMsMgr::~CVrnoImpMsMgr()
{
    // The modes below go one after the other, not nested as deep as the stack.
    while (m_next)
        m_next = std::move(m_next->m_next);
}

Qt::CursorShape CVrnoImpMsMgr::GetCursor() const
{
    if (m_tracking)
        return m_trackCursor;
    if (m_normalCursor)
        return *m_normalCursor;
    // Drag and zoom modes have no normal cursor, so until their press they show that of the mode
    // beneath.
    return m_next ? m_next->GetCursor() : Qt::ArrowCursor;
}

int CVrnoImpMsMgr::Handle(int msg, const RImpMsEvent& ev)
{
    switch (msg) {
    case ImpMsLDblClk: return OnLButtonDblClk(ev);
    case ImpMsLDown: return OnLButtonDown(ev);
    case ImpMsLUp: return OnLButtonUp(ev);
    case ImpMsMDblClk: return OnMButtonDblClk(ev);
    case ImpMsMDown: return OnMButtonDown(ev);
    case ImpMsMUp: return OnMButtonUp(ev);
    case ImpMsMove: return OnMouseMove(ev);
    case ImpMsRDblClk: return OnRButtonDblClk(ev);
    case ImpMsRDown: return OnRButtonDown(ev);
    case ImpMsRUp: return OnRButtonUp(ev);
    default: return ImpMsPass;
    }
}

void CVrnoImpMsMgr::BeginTrack(QPoint at)
{
    m_start = m_current = at;
    m_tracking = true;
    m_wnd.RepaintPage();
}

// Leaves both points as they are; the zoom mode still measures its band after this call.
void CVrnoImpMsMgr::EndTrack()
{
    m_tracking = false;
    m_wnd.RepaintPage();
}

int CVrnoImpMsMgr::OnMouseMove(const RImpMsEvent& ev)
{
    if (!m_tracking)
        return ImpMsPass;
    m_current = ev.at;
    m_wnd.RepaintPage();
    return ImpMsDone;
}

// --- default -----------------------------------------------------------------------------------

CVrnoImpMsMgrDflt::CVrnoImpMsMgrDflt(CVrnoImpImgWnd& wnd) : CVrnoImpMsMgr(KindDefault, wnd, Qt::ArrowCursor, Qt::ArrowCursor) {}

// Passes the press on even when a drag mode was made, since tracking starts only in that mode's
// own Begin.
int CVrnoImpMsMgrDflt::PushDrag()
{
    if (!m_wnd.Mgr().IsFitPage())
        m_pending = std::make_unique<CVrnoImpMsMgrDragWnd>(m_wnd);
    return ImpMsPass;
}

int CVrnoImpMsMgrDflt::OnLButtonDown(const RImpMsEvent& ev)
{
    // OnRButtonDown tests the mirror case, so the two buttons may go down in either order.
    return (ev.held & Qt::RightButton) ? PushDrag() : ImpMsPass;
}

int CVrnoImpMsMgrDflt::OnMButtonDown(const RImpMsEvent&) { return PushDrag(); }

int CVrnoImpMsMgrDflt::OnRButtonDown(const RImpMsEvent& ev)
{
    return (ev.held & Qt::LeftButton) ? PushDrag() : ImpMsPass;
}

// --- drag --------------------------------------------------------------------------------------

CVrnoImpMsMgrDragWnd::CVrnoImpMsMgrDragWnd(CVrnoImpImgWnd& wnd)
    : CVrnoImpMsMgr(KindDrag, wnd, Qt::SizeAllCursor, std::nullopt)
{
}

// A further button pressed during a drag is used up without resetting m_start, so the drag carries
// on.
int CVrnoImpMsMgrDragWnd::Begin(const RImpMsEvent& ev)
{
    if (!IsTracking())
        BeginTrack(ev.at);
    return ImpMsDone;
}

int CVrnoImpMsMgrDragWnd::OnLButtonDown(const RImpMsEvent& ev) { return Begin(ev); }
int CVrnoImpMsMgrDragWnd::OnMButtonDown(const RImpMsEvent& ev) { return Begin(ev); }
int CVrnoImpMsMgrDragWnd::OnRButtonDown(const RImpMsEvent& ev) { return Begin(ev); }

// Moves the page by one step, then makes its end the next start. Points at x 10, 14 and 19 give 10
// to 14, then 14 to 19; with m_start left at 10, the first 4 pixels would count twice.
void CVrnoImpMsMgrDragWnd::ScrollToCurrent(QPoint at)
{
    m_current = at;
    m_wnd.DragPage(m_start, m_current);
    m_start = m_current;
}

int CVrnoImpMsMgrDragWnd::OnMouseMove(const RImpMsEvent& ev)
{
    if (!IsTracking())
        return ImpMsPass;
    ScrollToCurrent(ev.at);
    return ImpMsDone;
}

// The release point is applied first, as it may differ from the last move. The mode ends even if
// it never tracked.
int CVrnoImpMsMgrDragWnd::End(const RImpMsEvent& ev)
{
    if (IsTracking())
        ScrollToCurrent(ev.at);
    EndTrack();
    return ImpMsRemove;
}

// --- zoom rectangle ----------------------------------------------------------------------------

CVrnoImpMsMgrZoomRect::CVrnoImpMsMgrZoomRect(CVrnoImpImgWnd& wnd)
    : CVrnoImpMsMgr(KindZoomRect, wnd, Qt::SizeFDiagCursor, std::nullopt)
{
}

int CVrnoImpMsMgrZoomRect::OnLButtonDown(const RImpMsEvent& ev)
{
    BeginTrack(ev.at);
    return ImpMsDone;
}

// Only the width counts: from x 100 to 103 nothing is zoomed however tall the drag, while 100 to
// 104 zooms. The mode ends either way.
int CVrnoImpMsMgrZoomRect::OnLButtonUp(const RImpMsEvent& ev)
{
    if (!IsTracking())
        return ImpMsPass;
    m_current = ev.at;
    EndTrack();
    // A click, or a drag narrower than 4 pixels, zooms nothing, grown to the window's shape or not.
    if (std::abs(m_current.x() - m_start.x()) >= 4)
        m_wnd.ZoomOntoBand(m_wnd.ZoomBand(m_start, m_current));
    return ImpMsRemove;
}

// XOR with white inverts what lies beneath, so the line shows on light and dark areas. The band
// drawn is the one OnLButtonUp zooms onto.
void CVrnoImpMsMgrZoomRect::DrawTrack(QPainter& dc) const
{
    if (!IsTracking())
        return;
    dc.save();
    dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    dc.setPen(QPen(Qt::white, 1, Qt::DotLine));
    dc.drawRect(m_wnd.ZoomBand(m_start, m_current));
    dc.restore();
}

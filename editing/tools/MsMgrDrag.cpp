// Panning with the mouse and zooming to a dragged rectangle.
#include "editing/tools/MsMgrDrag.h"

#include "drawing/display/DwgVwMap.h"
#include "drawing/window/DwgWndHooks.h"
#include "editing/tools/MsMgrWnd.h"
#include "foundation/Geometry.h"
#include "foundation/PaintFns.h"
#include "guikit/GuiSkin.h"

// Two short-lived tools that change the view: one scrolls it along with the mouse, the other draws
// a rectangle and zooms to it. Both take the capture in BeginDrag, and on release end the drag,
// apply the last point and return MsRemove, so the dispatcher takes them off the stack. The pan
// tool follows every move, while the zoom tool leaves the view alone until the release.
CSbvMsMgrDragWnd::CSbvMsMgrDragWnd(CSbvMsMgr& over) : CSbvMsMgr(TypeDragWnd, over)
{
    // A drag cursor only: between drags the cursor of the tool below shows.
    m_dragCursor = QCursor(Qt::SizeAllCursor);
}

int CSbvMsMgrDragWnd::OnLButtonDown(UINT, int x, int y)
{
    // A second button pressed during the pan must not restart it.
    if (!m_dragging)
        BeginDrag(x, y);
    return MsHandled;
}

int CSbvMsMgrDragWnd::OnRButtonDown(UINT flags, int x, int y) { return OnLButtonDown(flags, x, y); }

int CSbvMsMgrDragWnd::OnMButtonDown(UINT, int x, int y)
{
    BeginDrag(x, y);
    return MsHandled;
}

int CSbvMsMgrDragWnd::OnMouseMove(UINT, int x, int y)
{
    m_curX = x;
    m_curY = y;
    Pan();
    return MsHandled;
}

int CSbvMsMgrDragWnd::EndPan(int x, int y)
{
    EndDrag();
    m_curX = x;
    m_curY = y;
    Pan();
    return MsRemove;
}

int CSbvMsMgrDragWnd::OnLButtonUp(UINT, int x, int y)
{
    // With both buttons down, the first release keeps the pan going; the last one ends it.
    if (IsButtonHeld(Qt::RightButton))
        return MsHandled;
    return EndPan(x, y);
}

int CSbvMsMgrDragWnd::OnRButtonUp(UINT, int x, int y)
{
    if (IsButtonHeld(Qt::LeftButton))
        return MsHandled;
    return EndPan(x, y);
}

int CSbvMsMgrDragWnd::OnMButtonUp(UINT, int x, int y) { return EndPan(x, y); }

void CSbvMsMgrDragWnd::Pan()
{
    CRDwgVwMgr& view = m_wnd.GetViewMgr();
    const POINT from = view.WndToImg(m_startX, m_startY);
    const POINT to = view.WndToImg(m_curX, m_curY);
    // These are window points, so they hold after the scroll; each call scrolls only by the step
    // since the last one, such as 100 - 130 = -30 in x.
    m_startX = m_curX;
    m_startY = m_curY;
    view.ScrollBy(m_wnd.GetScrollBars(), from.x - to.x, from.y - to.y);
    m_wnd.UpdateScroll();
    m_wnd.InvalidateAll();
}

CSbvMsMgrZoomRect::CSbvMsMgrZoomRect(CSbvMsMgr& over) : CSbvMsMgr(TypeZoomRect, over), m_client(m_wnd.GetClientRect())
{
    SetCursor(GetGuiSkin().GetCursor(CRGuiSkin::CursorRect), true);
}

CSbvMsMgrZoomRect::~CSbvMsMgrZoomRect() { HoldRectMode(false); }

void CSbvMsMgrZoomRect::HoldRectMode(bool hold)
{
    // Repeated calls with the same state do nothing, so the window hears one release for each
    // hold, and the destructor releases only a drag cut short.
    if (hold == m_holdsRectMode)
        return;
    m_holdsRectMode = hold;
    m_wnd.SetDlgOpen(hold, RDlgMaskBits::RectMode);
}

int CSbvMsMgrZoomRect::OnLButtonDown(UINT, int x, int y)
{
    // Only the drag blocks the bars: a waiting zoom leaves pages and drawings free to change.
    HoldRectMode(true);
    BeginDrag(x, y);
    return MsHandled;
}

void CSbvMsMgrZoomRect::ToggleFeedback() { FlipFeedback(); }

RECT CSbvMsMgrZoomRect::GetFeedbackRect() const
{
    RECT r = NormalDragRect();
    MatchRectAspect(r, m_client, 0);
    if (m_curX < m_startX) {
        const LONG w = r.Width();
        // The corner where the drag began stays fixed: from x 200 to 150 with a matched width of
        // 80, the right edge stays at 200 and the left becomes 120.
        r.right = m_startX;
        r.left = r.right - w;
    }
    if (m_curY < m_startY) {
        const LONG h = r.Height();
        r.bottom = m_startY;
        r.top = r.bottom - h;
    }
    return r;
}

void CSbvMsMgrZoomRect::DrawFeedback(QPainter& painter) const { DrawXorRect(painter, GetFeedbackRect()); }

int CSbvMsMgrZoomRect::OnLButtonUp(UINT, int x, int y)
{
    EndDrag();
    HoldRectMode(false);
    m_curX = x;
    m_curY = y;
    RECT r = NormalDragRect();
    MatchRectAspect(r, m_client, 0);
    m_wnd.GetViewMgr().ZoomToRect(m_client.Width(), m_client.Height(), r);
    m_wnd.UpdateScroll();
    m_wnd.InvalidateAll();
    return MsRemove;
}

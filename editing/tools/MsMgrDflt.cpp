// The bottom tool.
#include "editing/tools/MsMgrDflt.h"

#include "editing/tools/MsMgrWnd.h"

// Answers a panning press by queueing the pan tool and still returning MsPass, so the dispatcher
// offers the same press to the new tool, which begins the drag.
CSbvMsMgrDflt::CSbvMsMgrDflt(RMsMgrWnd& wnd) : CSbvMsMgr(TypeDflt, wnd)
{
    m_dragCursor = m_normalCursor = QCursor(Qt::ArrowCursor);
}

int CSbvMsMgrDflt::OnLButtonDblClk(UINT, int x, int y) { return m_wnd.OnDblClkHit(x, y); }

int CSbvMsMgrDflt::OnLButtonDown(UINT, int, int)
{
    if (IsButtonHeld(Qt::RightButton) && !IsFitToWindow())
        QueueMsMgr(TypeDragWnd);
    return MsPass;
}

int CSbvMsMgrDflt::OnMButtonDown(UINT, int, int)
{
    if (!IsFitToWindow())
        QueueMsMgr(TypeDragWnd);
    return MsPass;
}

int CSbvMsMgrDflt::OnRButtonDown(UINT, int, int)
{
    // The counterpart of the left-button handler: either button may go down first.
    if (IsButtonHeld(Qt::LeftButton) && !IsFitToWindow())
        QueueMsMgr(TypeDragWnd);
    return MsPass;
}

std::unique_ptr<CSbvMsMgr> CreateMsMgrDflt(RMsMgrWnd& wnd) { return std::make_unique<CSbvMsMgrDflt>(wnd); }

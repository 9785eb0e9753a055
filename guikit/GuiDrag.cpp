// Divider drags and their tracking lines.
#include "guikit/GuiDrag.h"

#include "guikit/GuiRoot.h"

// Turns mouse events over a divider's zone into a resize notification. The constructor takes the
// mouse capture, and OnMouse then goes from armed to dragging to done. While dragging, each move
// is drawn through the subclass's MoveLine, and the release sends the container the divider's new
// position. The two subclasses differ only in the axis they follow and the line they draw.
CRGuiMsHndlrDrag::CRGuiMsHndlrDrag(CRGui* container, const RECT& zone, int code, bool sideways)
    : CRGuiMsHndlr(container->m_pRoot), m_nDivider(sideways ? zone.left : zone.top), m_nCode(code),
      m_rcZone(zone), m_pContainer(container), m_bSideways(sideways)
{
    m_pRoot->CaptureMouse(true);
    m_pRoot->SetCursorKind(sideways ? CRGuiRoot::CursorSizeWE : CRGuiRoot::CursorSizeNS);
}

int CRGuiMsHndlrDrag::OnMouse(int type, int flags, int x, int y)
{
    const int along = m_bSideways ? x : y;
    if (m_nState == StateArmed) {
        if (type == RGM_TIMER)
            return Handled;
        // The zone limits the pointer only while armed; once dragging, it may go anywhere.
        if (!m_rcZone.Contains(POINT{x, y})) {
            m_pRoot->SetCursorKind(CRGuiRoot::CursorArrow);
            return NotHandledEnd;
        }
        if (type == RGM_LDOWN) {
            // Keeps the grip point: a divider at 100 pressed at 103 gives -3, so a release at 150
            // reports 147.
            m_nOffset = m_nDivider - along;
            m_nState = StateDragging;
            MoveLine(m_nDivider);
            return Handled;
        }
        if (type == RGM_RDOWN) {
            m_pRoot->SetCursorKind(CRGuiRoot::CursorArrow);
            return NotHandledEnd;
        }
        return Handled;
    }
    if (m_nState == StateDragging) {
        if (type == RGM_MOVE) {
            MoveLine(along + m_nOffset);
            return Handled;
        }
        if (type == RGM_LUP) {
            MoveLine(-1);
            m_pRoot->SetCursorKind(CRGuiRoot::CursorArrow);
            // The state is done before the container is told, so an event arriving during OnNotify
            // cannot report a second drop.
            m_nState = StateDone;
            m_pContainer->OnNotify(m_nCode, along + m_nOffset);
            return HandledEnd;
        }
    }
    return Handled;
}

CRGuiMsHndlrHDrag::CRGuiMsHndlrHDrag(CRGui* container, const RECT& zone, int code)
    : CRGuiMsHndlrDrag(container, zone, code, true)
{
}

void CRGuiMsHndlrHDrag::MoveLine(int x)
{
    if (m_bZoneLine)
        m_pRoot->DrawVTrackLine(x, m_rcZone.top, m_rcZone.bottom);
    else
        m_pRoot->DrawVTrackLine(x, -1, -1);
}

CRGuiMsHndlrVDrag::CRGuiMsHndlrVDrag(CRGui* container, const RECT& zone, int code)
    : CRGuiMsHndlrDrag(container, zone, code, false)
{
}

void CRGuiMsHndlrVDrag::MoveLine(int y)
{
    m_pRoot->DrawHTrackLine(y, 1, -1, -1);
}

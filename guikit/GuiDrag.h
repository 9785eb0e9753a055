// Divider drags: armed while the pointer hovers over a divider's zone, they draw a tracking line
// while the divider is dragged and tell the container where it was dropped.
#pragma once

#include "guikit/GuiMsHndlr.h"

// The shared states of both directions; along is x for a vertical divider dragged sideways.
class CRGuiMsHndlrDrag : public CRGuiMsHndlr {
public:
    enum : int { StateDone = 0, StateArmed = 1, StateDragging = 2 };

    int OnMouse(int type, int flags, int x, int y) override;
    virtual void MoveLine(int along) = 0;

    int m_nOffset = 0;
    int m_nDivider;
    int m_nCode;
    RECT m_rcZone;
    int m_nState = StateArmed;
    CRGui* m_pContainer;

protected:
    CRGuiMsHndlrDrag(CRGui* container, const RECT& zone, int code, bool sideways);

private:
    bool m_bSideways;
};

// Drags a vertical divider sideways.
class CRGuiMsHndlrHDrag : public CRGuiMsHndlrDrag {
public:
    CRGuiMsHndlrHDrag(CRGui* container, const RECT& zone, int code);
    void MoveLine(int x) override;

    // Off: the tracking line spans the root's whole height; on: only the zone's.
    bool m_bZoneLine = false;
};

// Drags a horizontal divider up or down.
class CRGuiMsHndlrVDrag : public CRGuiMsHndlrDrag {
public:
    CRGuiMsHndlrVDrag(CRGui* container, const RECT& zone, int code);
    void MoveLine(int y) override;
};

// Captured mouse handlers: while one is set, the root gives it every mouse event first.
#pragma once

#include "guikit/Gui.h"

class QCursor;

class CRGuiMsHndlr {
public:
    // What a handler answers for an event.
    enum : int {
        Handled = 0,        // the handler stays
        HandledEnd = 1,     // the handler ends
        NotHandledEnd = 2,  // the handler ends and the event goes on to the tree
        NotHandled = 3,     // the handler stays and the event goes on to the tree
    };

    explicit CRGuiMsHndlr(CRGuiRoot* root) : m_pRoot(root) {}
    virtual ~CRGuiMsHndlr() = default;
    CRGuiMsHndlr(const CRGuiMsHndlr&) = delete;
    CRGuiMsHndlr& operator=(const CRGuiMsHndlr&) = delete;

    virtual int OnMouse(int type, int flags, int x, int y) = 0;
    virtual int OnNotify(int code, RGuiArg arg) { return NotHandled; }
    // Whether a left press it handled may give the root window the keyboard focus.
    virtual bool WantsWindowFocus() const { return true; }

    CRGuiRoot* m_pRoot;
};

// A right press and release over one element asks it for its context menu (code 5).
class CRGuiMsHndlrCMenu : public CRGuiMsHndlr {
public:
    CRGuiMsHndlrCMenu(CRGuiRoot* root, CRGui* element);
    int OnMouse(int type, int flags, int x, int y) override;

    CRGui* m_pElement;
    RECT m_rect;
};

// Tracks a press on an element's button: code 1 on the press, 2 on the release inside (the
// click), 3 when the pointer leaves or the press is cancelled. Captures the mouse.
class CRGuiMsHndlrBtn : public CRGuiMsHndlr {
public:
    CRGuiMsHndlrBtn(CRGui* element, const RECT& rect, const QCursor* cursor);
    int OnMouse(int type, int flags, int x, int y) override;

    const QCursor* m_pCursor;  // not owned
    RECT m_rect;
    CRGui* m_pElement;
};

// A press on an element's button: captures a button handler over it, tells the root that an
// action began, sets the pressed flag and repaints the button. False when a handler is set.
bool PressButton(CRGui* element, const RECT& button, std::int32_t& pressed);
// The button of a field with a drop-down list: closes the element's open list, else presses.
void PressDropButton(CRGui* element, const RECT& button, std::int32_t& pressed);

// What the mouse tools need of the drawing window whose tool stack they sit on: its view,
// mouse capture and cursor, repaints, timers, posted messages and the frame's open-dialog
// mask. The drawing window's side installs an implementation; tests use a widget of their own.
#pragma once

#include "platform/wintypes.h"

#include <Qt>

#include <optional>

class CRDwgVwMgr;
class CSorbelDwg;
class CSbvMsMgrX;
class QCursor;
class QRect;
class QWidget;
class RDwgScrollBars;
class RMsMgrDoxEd;

class RMsMgrWnd {
public:
    // The messages the tools post: the first user message plus 110 (the pattern-search
    // rectangles: 1 search area done, 3 pattern rectangle done) and plus 112 (the point-symbol
    // capture: 0 start, 1 cancel, 2 finish).
    enum : int { MsgPSrch = 1134, MsgPtSym = 1136 };

    virtual ~RMsMgrWnd();

    virtual QWidget* GetWidget() = 0;
    // The view of the window; its full-view flag is the fit-to-window mode.
    virtual CRDwgVwMgr& GetViewMgr() = 0;
    virtual RDwgScrollBars* GetScrollBars() = 0;
    // The drawing shown, none without one.
    virtual CSorbelDwg* GetDwg() = 0;
    // The window's document editor when it has one; never created by asking.
    virtual RMsMgrDoxEd* GetDoxEd() = 0;
    // Client area, window pixels.
    virtual RECT GetClientRect() const = 0;
    virtual POINT ClientToScreen(POINT point) const = 0;

    // The buttons held at the moment of the event, not those the event names.
    virtual Qt::MouseButtons GetMouseButtons() const = 0;
    virtual void SetCapture(bool take) = 0;
    virtual void SetMouseCursor(const QCursor& cursor) = 0;

    // Repaints the tool feedback (painted after the drawing from the tools' state).
    virtual void UpdateFeedback() = 0;
    // Repaints the feedback inside the area, window pixels; a window that cannot repaint a
    // part repaints it all.
    virtual void UpdateFeedbackIn(const QRect& area);
    // After the view scrolled or zoomed: the scroll bars follow and the whole window repaints.
    virtual void UpdateScroll() = 0;
    virtual void InvalidateAll() = 0;

    // The window's own double-click handling; a tool result.
    virtual int OnDblClkHit(int x, int y) = 0;
    // Timer ticks come back through the tool stack with the id.
    virtual void StartTimer(int id, int milliseconds) = 0;
    virtual void KillTimer(int id) = 0;
    // Queued to the window: MsgPSrch or MsgPtSym.
    virtual void PostMsg(int message, int arg) = 0;
    // Bits of the frame's open-dialog mask.
    virtual void SetDlgOpen(bool set, int bits) = 0;

    // The crosshair magnifier: shown for a tool, moved with the mouse, hidden; while shown it
    // maps window points to image pixels with its own zoom. A window without one ignores
    // the calls and maps nothing.
    virtual void ShowMagnifier(CSbvMsMgrX& tool) = 0;
    virtual void MoveMagnifier(POINT wnd, POINT img) = 0;
    virtual void HideMagnifier() = 0;
    virtual std::optional<POINT> MagnifierWndToImg(POINT wnd) const = 0;
    // The magnifier's window rectangle on the screen while it is shown.
    virtual std::optional<RECT> GetMagnifierRect() const = 0;
};

// The mouse-tool stack of a drawing window: the tool base, the dispatcher that offers each
// mouse and timer event to the top tool first, pushing, popping and the tool factory.
#pragma once

#include "drawing/window/DwgWndHooks.h"
#include "platform/wintypes.h"

#include <QCursor>
#include <QRect>

#include <memory>
#include <optional>
#include <vector>

class CSbvMsMgr;
class QPainter;
class RMsMgrWnd;

// Tool results: handled, remove this tool, pass on, remove this tool and pass on.
enum RMsMgrResult : int { MsHandled = 0, MsRemove = 1, MsPass = 2, MsRemovePass = 3 };

// The stack slot of a window. A tool removed while a dispatch runs (by its own result, by a
// nested message loop or by its owner popping it) leaves the stack at once but is deleted only
// when the outermost dispatch returns, so no handler still running works on a freed tool.
struct RMsMgrStack {
    RMsMgrStack();
    ~RMsMgrStack();
    RMsMgrStack(const RMsMgrStack&) = delete;
    RMsMgrStack& operator=(const RMsMgrStack&) = delete;

    CSbvMsMgr* Top() const { return top.get(); }
    bool IsEmpty() const { return !top; }

    std::unique_ptr<CSbvMsMgr> top;
    int dispatchDepth = 0;
    std::vector<std::unique_ptr<CSbvMsMgr>> removed;
};

class CSbvMsMgr {
public:
    // Factory types.
    enum Type : int {
        TypeDflt = 0,
        TypeXDoxEd = 1,
        TypeDragWnd = 2,
        TypeMultSelRect = 3,
        TypePSrchPat = 4,
        TypePSrchVw = 5,
        TypePtSymDrag = 6,
        TypeXDwgCmp = 8,
        TypeXExtMove = 9,
        TypeXHLnk = 10,
        TypeXPSrchRvw = 11,
        TypeXScale = 12,
        TypeZoomRect = 13,
    };

    virtual ~CSbvMsMgr();
    CSbvMsMgr(const CSbvMsMgr&) = delete;
    CSbvMsMgr& operator=(const CSbvMsMgr&) = delete;

    int GetType() const { return m_type; }
    // The drag cursor while dragging, else the normal one; without one the tool below's.
    virtual std::optional<QCursor> GetCursor() const;
    // The current point in image pixels.
    virtual POINT GetPos() const;
    virtual void BeginDrag(int x, int y);
    virtual void EndDrag();
    // Shows or hides the feedback; the window paints it from the tool's state.
    virtual void ToggleFeedback();

    virtual int OnLButtonDblClk(UINT flags, int x, int y);
    virtual int OnLButtonDown(UINT flags, int x, int y);
    virtual int OnLButtonUp(UINT flags, int x, int y);
    virtual int OnMButtonDblClk(UINT flags, int x, int y);
    virtual int OnMButtonDown(UINT flags, int x, int y);
    virtual int OnMButtonUp(UINT flags, int x, int y);
    virtual int OnMouseMove(UINT flags, int x, int y);
    virtual int OnRButtonDblClk(UINT flags, int x, int y);
    virtual int OnRButtonDown(UINT flags, int x, int y);
    virtual int OnRButtonUp(UINT flags, int x, int y);
    virtual int OnTimer(int id);
    virtual bool KeepFeedback() const { return m_keepFeedback != 0; }

    // Paints the feedback while it is shown, on the window's back buffer.
    virtual void DrawFeedback(QPainter& painter) const;

    // Events 0 to 9 take (flags, x, y), 10 the timer id in a.
    int CallEvent(int event, int a, int b, int c);
    // The tool of the type, made over this one; the dispatcher pushes it after the event.
    void QueueMsMgr(int type);
    // Both cursors; applied at once on request.
    void SetCursor(const QCursor& cursor, bool applyNow);
    // After a paint: feedback that should show is shown again.
    void RestoreFeedback();
    // The editor of the window exists and draws (its tool is neither select nor multiple select).
    bool IsEditorDrawing() const;

    bool IsDragging() const { return m_dragging != 0; }
    bool IsFeedbackShown() const { return m_feedbackShown != 0; }
    bool HasCapture() const { return m_captureHeld != 0; }
    POINT GetDragStart() const { return {m_startX, m_startY}; }
    POINT GetCurPt() const { return {m_curX, m_curY}; }
    CSbvMsMgr* GetNext() const { return m_next.get(); }
    RMsMgrWnd& GetWnd() const { return m_wnd; }
    // Set when the tool has left its stack (its deletion may still wait for the dispatch).
    bool IsRemoved() const { return m_removed; }

protected:
    // A tool over another: it shares that tool's window.
    CSbvMsMgr(int type, CSbvMsMgr& over);
    // The bottom tool of a window.
    CSbvMsMgr(int type, RMsMgrWnd& wnd);

    bool IsButtonHeld(Qt::MouseButton button) const;
    bool IsFitToWindow() const;
    // Flips the shown flag and repaints the feedback inside the area (window pixels; empty:
    // the whole window).
    void FlipFeedback(const QRect& area = {});
    RECT NormalDragRect() const;

    int m_type;
    int m_dragging = 0;
    int m_captureHeld = 0;
    int m_keepFeedback = 0;
    int m_feedbackShown = 0;
    std::optional<QCursor> m_dragCursor;
    std::optional<QCursor> m_normalCursor;
    int m_startX = 0;
    int m_startY = 0;
    int m_curX = 0;
    int m_curY = 0;
    RMsMgrWnd& m_wnd;

private:
    friend int DispatchMsMgr(RMsMgrStack&, int, int, int, int);
    friend CSbvMsMgr* PushMsMgr(RMsMgrStack&, std::unique_ptr<CSbvMsMgr>);
    friend std::unique_ptr<CSbvMsMgr> UnlinkMsMgr(RMsMgrStack&, CSbvMsMgr*);

    std::unique_ptr<CSbvMsMgr> m_queued;
    std::unique_ptr<CSbvMsMgr> m_next;
    bool m_removed = false;
};

// The tool of a type over the next tool; none for an unknown type (7, or outside 1 to 13).
std::unique_ptr<CSbvMsMgr> CreateMsMgr(int type, CSbvMsMgr& next);
// The window's bottom tool.
std::unique_ptr<CSbvMsMgr> CreateMsMgrDflt(RMsMgrWnd& wnd);

// Puts a tool made over the present top on the stack; the new top.
CSbvMsMgr* PushMsMgr(RMsMgrStack& stack, std::unique_ptr<CSbvMsMgr> tool);
// A new tool of the type over the top; the new top, none for an unknown type or an empty stack.
CSbvMsMgr* PushMsMgrTo(int type, RMsMgrStack& stack);
// Removes the top tool; the cursor becomes the new top's. Nothing on an empty stack.
void PopMsMgrFrom(RMsMgrStack& stack);
void ClearMsMgrStack(RMsMgrStack& stack);
// Takes the tool out of the stack wherever it lies; none when it is not in it.
std::unique_ptr<CSbvMsMgr> UnlinkMsMgr(RMsMgrStack& stack, CSbvMsMgr* tool);
// Offers the event to the top tool first; the results decide where it goes next.
int DispatchMsMgr(RMsMgrStack& stack, int event, int a, int b, int c);
// The feedback of every tool that shows some, bottom first.
void PaintMsMgrFeedback(const RMsMgrStack& stack, QPainter& painter);

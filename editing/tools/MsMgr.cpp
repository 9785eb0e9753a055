// The tool base and the stack operations of the mouse tools.
#include "editing/tools/MsMgr.h"

#include "drawing/display/DwgVwMap.h"
#include "editing/editor/MsMgrDoxEd.h"
#include "editing/tools/MsMgrWnd.h"
#include "foundation/MsgBox.h"

#include <QPainter>

#include <algorithm>

// Runs a window's mouse tools as a linked stack in which the stack owns the top tool and each tool
// owns the one below through m_next. DispatchMsMgr gives an event to the top and walks down while
// tools pass it, pushing a tool that a handler queued once the handler is back. A tool unlinked
// meanwhile waits in the stack's removed list. Feedback is only a flag here: tools flip it, the
// window is asked to repaint, and PaintMsMgrFeedback draws the flagged tools.
RMsMgrWnd::~RMsMgrWnd() = default;

void RMsMgrWnd::UpdateFeedbackIn(const QRect&) { UpdateFeedback(); }

RMsMgrStack::RMsMgrStack() = default;

RMsMgrStack::~RMsMgrStack() { ClearMsMgrStack(*this); }

CSbvMsMgr::CSbvMsMgr(int type, CSbvMsMgr& over) : m_type(type), m_wnd(over.m_wnd) {}

CSbvMsMgr::CSbvMsMgr(int type, RMsMgrWnd& wnd) : m_type(type), m_wnd(wnd) {}

CSbvMsMgr::~CSbvMsMgr()
{
    // Tools below are freed one by one, not by recursion through the chain.
    while (m_next) {
        // With tools B and C below, C is moved out of B first, so the assignment deletes B with an
        // empty m_next and its own loop does nothing.
        std::unique_ptr<CSbvMsMgr> below = std::move(m_next->m_next);
        m_next = std::move(below);
    }
}

std::optional<QCursor> CSbvMsMgr::GetCursor() const
{
    const std::optional<QCursor>& own = m_dragging ? m_dragCursor : m_normalCursor;
    if (own)
        return own;
    for (const CSbvMsMgr* below = m_next.get(); below; below = below->m_next.get()) {
        if (std::optional<QCursor> c = below->GetCursor())
            return c;
    }
    return std::nullopt;
}

POINT CSbvMsMgr::GetPos() const { return m_wnd.GetViewMgr().WndToImg(m_curX, m_curY); }

void CSbvMsMgr::BeginDrag(int x, int y)
{
    m_startX = m_curX = x;
    m_startY = m_curY = y;
    m_dragging = 1;
    m_wnd.SetCapture(true);
    m_captureHeld = 1;
    if (!KeepFeedback()) {
        // Cleared first so that an override that flips the flag turns the feedback on whatever it
        // was before; start and current point are already equal, so it begins at the press.
        m_feedbackShown = 0;
        ToggleFeedback();
    }
}

void CSbvMsMgr::EndDrag()
{
    if (!KeepFeedback() && m_feedbackShown)
        ToggleFeedback();
    // Capture is given back only if BeginDrag took it, so a second call does not release it again.
    if (m_captureHeld) {
        m_wnd.SetCapture(false);
        m_captureHeld = 0;
    }
    m_dragging = 0;
}

void CSbvMsMgr::ToggleFeedback() { m_feedbackShown = 0; }

void CSbvMsMgr::FlipFeedback(const QRect& area)
{
    m_feedbackShown = !m_feedbackShown;
    if (area.isEmpty())
        m_wnd.UpdateFeedback();
    else
        m_wnd.UpdateFeedbackIn(area);
}

void CSbvMsMgr::DrawFeedback(QPainter&) const {}

int CSbvMsMgr::OnLButtonDblClk(UINT, int, int) { return MsPass; }
int CSbvMsMgr::OnLButtonDown(UINT, int, int) { return MsPass; }
int CSbvMsMgr::OnLButtonUp(UINT, int, int) { return MsPass; }
int CSbvMsMgr::OnMButtonDblClk(UINT, int, int) { return MsPass; }
int CSbvMsMgr::OnMButtonDown(UINT, int, int) { return MsPass; }
int CSbvMsMgr::OnMButtonUp(UINT, int, int) { return MsPass; }
int CSbvMsMgr::OnRButtonDblClk(UINT, int, int) { return MsPass; }
int CSbvMsMgr::OnRButtonDown(UINT, int, int) { return MsPass; }
int CSbvMsMgr::OnRButtonUp(UINT, int, int) { return MsPass; }
int CSbvMsMgr::OnTimer(int) { return MsPass; }

int CSbvMsMgr::OnMouseMove(UINT, int x, int y)
{
    if (!KeepFeedback() && !m_dragging)
        return MsPass;
    // The old feedback goes while m_curX and m_curY still hold the old point, so an override that
    // works out its area from them covers what was shown.
    if (m_feedbackShown)
        ToggleFeedback();
    m_curX = x;
    m_curY = y;
    ToggleFeedback();
    return MsHandled;
}

int CSbvMsMgr::CallEvent(int event, int a, int b, int c)
{
    const UINT flags = UINT(a);
    switch (event) {
    case EvLButtonDblClk: return OnLButtonDblClk(flags, b, c);
    case EvLButtonDown: return OnLButtonDown(flags, b, c);
    case EvLButtonUp: return OnLButtonUp(flags, b, c);
    case EvMButtonDblClk: return OnMButtonDblClk(flags, b, c);
    case EvMButtonDown: return OnMButtonDown(flags, b, c);
    case EvMButtonUp: return OnMButtonUp(flags, b, c);
    case EvMouseMove: return OnMouseMove(flags, b, c);
    case EvRButtonDblClk: return OnRButtonDblClk(flags, b, c);
    case EvRButtonDown: return OnRButtonDown(flags, b, c);
    case EvRButtonUp: return OnRButtonUp(flags, b, c);
    case EvTimer: return OnTimer(a);
    default: return MsPass;
    }
}

// Only stored here, since the handler is still running; a second call before it returns replaces
// the first tool.
void CSbvMsMgr::QueueMsMgr(int type) { m_queued = CreateMsMgr(type, *this); }

void CSbvMsMgr::SetCursor(const QCursor& cursor, bool applyNow)
{
    m_dragCursor = cursor;
    m_normalCursor = cursor;
    if (applyNow) {
        if (std::optional<QCursor> c = GetCursor())
            m_wnd.SetMouseCursor(*c);
    }
}

void CSbvMsMgr::RestoreFeedback()
{
    if ((KeepFeedback() || m_dragging) && !m_feedbackShown)
        ToggleFeedback();
}

bool CSbvMsMgr::IsEditorDrawing() const
{
    const RMsMgrDoxEd* editor = m_wnd.GetDoxEd();
    if (!editor)
        return false;
    const int tool = editor->GetCurTool();
    return tool != 0 && tool != 1;
}

bool CSbvMsMgr::IsButtonHeld(Qt::MouseButton button) const { return m_wnd.GetMouseButtons().testFlag(button); }

bool CSbvMsMgr::IsFitToWindow() const { return m_wnd.GetViewMgr().IsFullView(); }

RECT CSbvMsMgr::NormalDragRect() const
{
    // A drag from (50, 40) to (10, 90) gives left 10, top 40, right 50, bottom 90.
    return {std::min(m_startX, m_curX), std::min(m_startY, m_curY), std::max(m_startX, m_curX),
            std::max(m_startY, m_curY)};
}

namespace {

void ApplyTopCursor(RMsMgrStack& stack)
{
    if (CSbvMsMgr* top = stack.Top()) {
        if (std::optional<QCursor> c = top->GetCursor())
            top->GetWnd().SetMouseCursor(*c);
    }
}

// Deleted now, or when the outermost dispatch returns.
void Dispose(RMsMgrStack& stack, std::unique_ptr<CSbvMsMgr> tool)
{
    if (tool && stack.dispatchDepth > 0)
        stack.removed.push_back(std::move(tool));
}

}  // namespace

std::unique_ptr<CSbvMsMgr> UnlinkMsMgr(RMsMgrStack& stack, CSbvMsMgr* tool)
{
    // link points at the owning pointer itself, the stack's top or some m_next, so one assignment
    // closes the gap: taking B out of A, B, C makes A own C.
    std::unique_ptr<CSbvMsMgr>* link = &stack.top;
    while (*link && link->get() != tool)
        link = &(*link)->m_next;
    if (!*link)
        return nullptr;
    std::unique_ptr<CSbvMsMgr> out = std::move(*link);
    *link = std::move(out->m_next);
    out->m_removed = true;
    return out;
}

CSbvMsMgr* PushMsMgr(RMsMgrStack& stack, std::unique_ptr<CSbvMsMgr> tool)
{
    if (!tool)
        return nullptr;
    // The old chain must move under the new tool first; assigning stack.top straight away would
    // delete it.
    tool->m_next = std::move(stack.top);
    stack.top = std::move(tool);
    return stack.top.get();
}

CSbvMsMgr* PushMsMgrTo(int type, RMsMgrStack& stack)
{
    if (!stack.top)
        return nullptr;
    return PushMsMgr(stack, CreateMsMgr(type, *stack.top));
}

void PopMsMgrFrom(RMsMgrStack& stack)
{
    if (!stack.top)
        return;
    // Unlinked first so that the cursor is taken from the tool that is now on top.
    std::unique_ptr<CSbvMsMgr> old = UnlinkMsMgr(stack, stack.top.get());
    ApplyTopCursor(stack);
    Dispose(stack, std::move(old));
}

void ClearMsMgrStack(RMsMgrStack& stack)
{
    while (stack.top)
        Dispose(stack, UnlinkMsMgr(stack, stack.top.get()));
    if (stack.dispatchDepth == 0)
        stack.removed.clear();
}

int DispatchMsMgr(RMsMgrStack& stack, int event, int a, int b, int c)
{
    if (!stack.top) {
        RMessageBox(QStringLiteral("Internal Error:  No Mouse Manager"), MB_OK);
        return MsPass;
    }
    ++stack.dispatchDepth;
    int result = MsPass;
    CSbvMsMgr* current = stack.top.get();
    while (current) {
        result = current->CallEvent(event, a, b, c);
        // Taken out before the check below, so a tool queued by a handler whose own tool was
        // removed is dropped.
        std::unique_ptr<CSbvMsMgr> queued = std::move(current->m_queued);
        // A tool taken off the stack while its handler ran (its owner popped it, or a nested
        // message loop ended it) has no place left to pass the event from.
        if (current->m_removed)
            break;
        CSbvMsMgr* pushed = PushMsMgr(stack, std::move(queued));
        if (result == MsHandled)
            break;
        if (result == MsRemove) {
            Dispose(stack, UnlinkMsMgr(stack, current));
            break;
        }
        // A tool just pushed gets the same event, which is how a middle press that makes the
        // bottom tool queue the pan tool also starts the pan. The pointer is read before the
        // unlinking, which empties current->m_next.
        CSbvMsMgr* next = pushed ? pushed : current->m_next.get();
        if (result == MsRemovePass)
            Dispose(stack, UnlinkMsMgr(stack, current));
        current = next;
    }
    ApplyTopCursor(stack);
    // A handler may run a nested dispatch; that one ends here at depth 1 or more and leaves the
    // removed tools for the outer one.
    if (--stack.dispatchDepth == 0)
        stack.removed.clear();
    return result;
}

void PaintMsMgrFeedback(const RMsMgrStack& stack, QPainter& painter)
{
    std::vector<const CSbvMsMgr*> tools;
    // The chain links only downwards, so the tools are collected and then walked in reverse; the
    // top tool paints last, over the others.
    for (const CSbvMsMgr* t = stack.Top(); t; t = t->GetNext())
        tools.push_back(t);
    for (auto it = tools.rbegin(); it != tools.rend(); ++it) {
        if ((*it)->IsFeedbackShown()) {
            painter.save();
            (*it)->DrawFeedback(painter);
            painter.restore();
        }
    }
}

// The tool stack of a drawing window and its installation in the windows' hook table.
#include "editing/tools/WndToolStack.h"

#include "drawing/display/DwgVwMap.h"
#include "drawing/window/WndDwgLt.h"
#include "drawing/xhair/WndXHair.h"
#include "editing/tools/ExtMvMgr.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/tools/DlgDltMPTko.h"
#include "editing/tools/DlgDoxDesc.h"
#include "editing/tools/DlgDoxSelect.h"
#include "editing/tools/DlgHintHLnk.h"
#include "editing/editor/MsMgrDoxEd.h"
#include "editing/tools/MsMgrRect.h"
#include "editing/tools/MsMgrX.h"
#include "editing/tools/MsMgrXDoxEd.h"
#include "model/extensions/ExtInstKinds.h"
#include "model/records/PtSymLib.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTimer>

// Holds the mouse tools of one drawing window and stands between the two. The window's events come
// in through Dispatch and go down the stack, while the tools call back for the view, cursor,
// timers, repaints and magnifier. The stack starts with a default tool that Pop leaves in place.
// Tool timers run as timers of the window, with m_timers translating the ids, and m_magnifier
// tells whether this window is using the program's one magnifier. InstallWndToolStack has to run
// before a drawing window asks for its stack, as it fills the hook tables through which windows
// and document editor reach all this.
CSbvWndToolStack::CSbvWndToolStack(CRWndDwgLt& wnd) : m_wnd(wnd) { m_stack.top = CreateMsMgrDflt(*this); }

CSbvWndToolStack::~CSbvWndToolStack()
{
    // The tools go first, while the timer table and the magnifier flag still exist for any call
    // they make on leaving. The timers still left are then stopped on the window, which must
    // outlive this object.
    ClearMsMgrStack(m_stack);
    HideMagnifier();
    for (const auto& [qtId, id] : m_timers)
        m_wnd.killTimer(qtId);
}

void CSbvWndToolStack::Dispatch(int event, int keys, int x, int y)
{
    // For a timer event x carries Qt's timer id. If StartTimer(7, 200) got id 31 from Qt, an event
    // with x = 31 reaches the tools as timer 7.
    if (event == EvTimer) {
        // The window hands on its own timer ids: only the tools' timers go down the stack.
        for (const auto& [qtId, id] : m_timers) {
            if (qtId == x) {
                DispatchMsMgr(m_stack, EvTimer, id, 0, 0);
                // Leave at once: the tool may have started or stopped timers, which changes the
                // map this loop walks over.
                return;
            }
        }
        return;
    }
    DispatchMsMgr(m_stack, event, keys, x, y);
}

bool CSbvWndToolStack::Push(int type)
{
    CSbvMsMgr* tool = PushMsMgrTo(type, m_stack);
    // The cast gives null for a failed push as well as for another kind of tool, so only a scale
    // tool gets the owner.
    if (auto* scale = dynamic_cast<CSbvMsMgrXScale*>(tool))
        scale->SetOwner(m_wnd.GetPickOwner());
    return tool != nullptr;
}

void CSbvWndToolStack::Pop()
{
    // The bottom tool stays for as long as the window.
    if (m_stack.Top() && m_stack.Top()->GetNext())
        PopMsMgrFrom(m_stack);
}

int CSbvWndToolStack::TopType() const { return m_stack.Top() ? m_stack.Top()->GetType() : 0; }

QCursor CSbvWndToolStack::TopCursor() const
{
    // A tool may have no cursor of its own; the arrow then stands in, as it does for an empty
    // stack.
    if (m_stack.Top()) {
        if (std::optional<QCursor> c = m_stack.Top()->GetCursor())
            return *c;
    }
    return QCursor(Qt::ArrowCursor);
}

bool CSbvWndToolStack::IsFeedbackShown() const { return m_stack.Top() && m_stack.Top()->IsFeedbackShown(); }

void CSbvWndToolStack::HideFeedback()
{
    // ToggleFeedback flips the state, so calling it on hidden feedback would show it.
    if (CSbvMsMgr* top = m_stack.Top(); top && top->IsFeedbackShown())
        top->ToggleFeedback();
}

void CSbvWndToolStack::PaintFeedback(QPainter& dc)
{
    // Comes before the painting, so that what the top tool restores is part of this same paint.
    if (CSbvMsMgr* top = m_stack.Top())
        top->RestoreFeedback();
    PaintMsMgrFeedback(m_stack, dc);
}

QWidget* CSbvWndToolStack::GetWidget() { return &m_wnd; }

CRDwgVwMgr& CSbvWndToolStack::GetViewMgr() { return m_wnd.GetVwMgr(); }

CSorbelDwg* CSbvWndToolStack::GetDwg() { return m_wnd.GetDwg(); }

// Null when the window has no editor or one of another type.
RMsMgrDoxEd* CSbvWndToolStack::GetDoxEd() { return dynamic_cast<RMsMgrDoxEd*>(m_wnd.PeekDoxEd()); }

RECT CSbvWndToolStack::GetClientRect() const
{
    // The viewport leaves out frame and scroll bars. Right and bottom are exclusive: a viewport
    // 800 wide gives right = 800.
    const QSize size = m_wnd.viewport()->size();
    return {0, 0, size.width(), size.height()};
}

POINT CSbvWndToolStack::ClientToScreen(POINT point) const
{
    const QPoint g = m_wnd.viewport()->mapToGlobal(QPoint(point.x, point.y));
    return {g.x(), g.y()};
}

Qt::MouseButtons CSbvWndToolStack::GetMouseButtons() const { return QGuiApplication::mouseButtons(); }

// The press's own grab keeps the mouse with the viewport for the whole drag.
void CSbvWndToolStack::SetCapture(bool) {}

void CSbvWndToolStack::SetMouseCursor(const QCursor& cursor) { m_wnd.viewport()->setCursor(cursor); }

void CSbvWndToolStack::UpdateFeedback() { m_wnd.viewport()->update(); }

void CSbvWndToolStack::UpdateFeedbackIn(const QRect& area) { m_wnd.viewport()->update(area); }

void CSbvWndToolStack::UpdateScroll() { m_wnd.UpdateScroll(); }

void CSbvWndToolStack::InvalidateAll() { m_wnd.viewport()->update(); }

int CSbvWndToolStack::OnDblClkHit(int x, int y) { return m_wnd.OnDblClk(x, y); }

void CSbvWndToolStack::StartTimer(int id, int milliseconds)
{
    // Stops a running timer of the same id, so a second start restarts it and no tool id ever has
    // two entries.
    KillTimer(id);
    m_timers[m_wnd.startTimer(milliseconds)] = id;
}

void CSbvWndToolStack::KillTimer(int id)
{
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->second == id) {
            m_wnd.killTimer(it->first);
            m_timers.erase(it);
            // One entry per tool id is all there can be, and the erased iterator must not be
            // advanced. An unknown id changes nothing.
            return;
        }
    }
}

void CSbvWndToolStack::PostMsg(int message, int arg)
{
    // Run on the window's message loop, after the tool that posted it has left the stack.
    QTimer::singleShot(0, &m_wnd, [message, arg] {
        if (message == MsgPtSym)
            CSbvPtSymLib::Get().OnCaptureMsg(arg);
        else if (message == MsgPSrch && GetPSrchRects())
            GetPSrchRects()->OnRectDone(arg);
    });
}

void CSbvWndToolStack::SetDlgOpen(bool set, int bits)
{
    // The hook may be unset, and then nothing happens. WORD keeps the low 16 bits: 0x12345 arrives
    // as 0x2345.
    if (const auto& hook = GetDwgWndHooks().setDlgOpen)
        hook(set, WORD(bits));
}

void CSbvWndToolStack::ShowMagnifier(CSbvMsMgrX& tool)
{
    const std::optional<QCursor> cursor = tool.GetCursor();
    // The flag takes the result of Show, so after a failure the other magnifier calls do nothing.
    // A tool without a cursor gets the cross.
    m_magnifier = CWndXHair::Get().Show(m_wnd, m_wnd.GetDwg(), cursor ? *cursor : QCursor(Qt::CrossCursor), &tool);
}

void CSbvWndToolStack::MoveMagnifier(POINT wnd, POINT img)
{
    if (m_magnifier)
        CWndXHair::Get().Follow(wnd.x, wnd.y, img.x, img.y);
}

void CSbvWndToolStack::HideMagnifier()
{
    // The magnifier is shared by the program, so only a stack that has shown it may hide it.
    // Repeated calls, such as the one in the destructor, do no harm.
    if (m_magnifier)
        CWndXHair::Get().Hide();
    m_magnifier = false;
}

std::optional<POINT> CSbvWndToolStack::MagnifierWndToImg(POINT wnd) const
{
    // Both are tested because the magnifier can have gone away without this stack's flag being
    // cleared.
    if (!m_magnifier || !CWndXHair::Get().IsShown())
        return std::nullopt;
    return CWndXHair::Get().WndToImg(wnd.x, wnd.y);
}

std::optional<RECT> CSbvWndToolStack::GetMagnifierRect() const
{
    const QWidget* window = m_magnifier ? CWndXHair::Get().GetWindow() : nullptr;
    if (!window)
        return std::nullopt;
    const QRect r = window->frameGeometry();
    // Built from the width, as QRect::right() is one less: left 100 and width 50 give 150, not
    // 149.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void InstallWndToolStack()
{
    GetDwgWndHooks().createToolStack = [](CRWndDwgLt& wnd) -> std::unique_ptr<RDwgToolStack> {
        return std::make_unique<CSbvWndToolStack>(wnd);
    };
    // The document editor's measuring tool: pushed when the editor attaches, linked to it.
    GetDoxEdTrackerHooks().push = [](CRWndDwgLt& wnd, RMsMgrDoxEd& editor) -> RDoxEdTracker* {
        // A window without a stack, or with one of another class, gives no tracker, and the caller
        // gets null.
        auto* stack = dynamic_cast<CSbvWndToolStack*>(wnd.GetToolStack());
        if (!stack)
            return nullptr;
        // Pushed through the free function because the hook needs the tool itself, where Push only
        // tells whether it worked.
        auto* tool = dynamic_cast<CSbvMsMgrXDoxEd*>(PushMsMgrTo(CSbvMsMgr::TypeXDoxEd, stack->GetStack()));
        if (tool)
            tool->SetEditor(&editor);
        return tool;
    };
    GetDoxEdTrackerHooks().pop = [](CRWndDwgLt& wnd, RDoxEdTracker* tracker) {
        auto* stack = dynamic_cast<CSbvWndToolStack*>(wnd.GetToolStack());
        auto* tool = dynamic_cast<CSbvMsMgrXDoxEd*>(tracker);
        if (!stack || !tool)
            return;
        // The link to the editor is cut before the tool leaves, so the tool cannot reach the
        // editor on its way out. UnlinkMsMgr is given the tool, so it need not be on top.
        tool->SetEditor(nullptr);
        UnlinkMsMgr(stack->GetStack(), tool);
    };
    GetDoxEdTrackerHooks().askDeleteMultiPage = [](QWidget* parent) {
        CDlgDltMPTko dlg(parent);
        // Cancelling counts as no choice, even if an option was marked before.
        return dlg.exec() == QDialog::Accepted ? dlg.GetChoice() : int(CDlgDltMPTko::ChoiceNone);
    };
    GetDoxEdTrackerHooks().editDesc = &CDlgDoxDesc::Run;
    GetDoxEdTrackerHooks().startExtMove = [](CRWndDwgLt& wnd, CSbvExtInstMvRt& inst) -> std::unique_ptr<RExtMoveTool> {
        if (!wnd.GetToolStack())
            return nullptr;
        // The joist case is tested first, since the general tool accepts any instance.
        if (dynamic_cast<CSbvExtInstJoist*>(&inst))
            return std::make_unique<CSbvExtMvMgrJoist>(inst, wnd);
        return std::make_unique<CSbvExtMvMgr>(inst, wnd);
    };
    GetDoxEdTrackerHooks().openLinkHint = [](CRWndDwgLt& wnd, const CSbvDoxAnoHLnk& link) {
        CDlgHintHLnk::Begin(wnd, link);
    };
    GetDoxEdTrackerHooks().chooseDox = [](const std::vector<CSbvDox*>& doxels, bool annotationsOnly, POINT screen,
                                          QWidget* parent) -> CSbvDox* {
        CDlgDoxSelect dlg(parent);
        dlg.SetCandidates(doxels, annotationsOnly);
        dlg.SetPos(screen.x, screen.y);
        // The result is one of the caller's own doxels, or null after a cancel.
        return dlg.exec() == QDialog::Accepted ? dlg.GetChosen() : nullptr;
    };
}

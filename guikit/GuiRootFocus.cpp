// The root's focus element and path, the tab walk, and the dispatch of mouse events to the
// captured handler or down the tree.
#include "guikit/GuiRoot.h"

#include "guikit/GuiCtrlEdit.h"
#include "guikit/GuiMsHndlr.h"

#include <QApplication>
#include <QCursor>

namespace {

// Focus requests made while elements hear of a change are applied after it; a cap keeps two
// elements that keep asking for the focus from spinning forever.
constexpr int kMaxFocusRounds = 16;

}  // namespace

// Changes the focus at once, or only records the wish when a change is already running;
// ApplyFocusLoop then picks it up in its next round. Of several wishes made in one round the last
// one wins, and true then means recorded, not applied.
bool CRGuiRoot::SetFocusElem(CRGui* element, bool force)
{
    if (m_nFocusChanging) {
        m_pPendingFocus = element;
        m_bFocusAsked = true;
        return true;
    }
    // CanLeave runs for a forced change too; force only overrides a refusal.
    const bool canLeave = CanLeave();
    if (!canLeave && !force)
        return false;
    ApplyFocusLoop(element);
    return true;
}

void CRGuiRoot::ApplyFocusLoop(CRGui* element)
{
    m_pPendingFocus = element;
    for (int round = 0; round < kMaxFocusRounds; ++round) {
        CRGui* next = m_pPendingFocus;
        m_pPendingFocus = nullptr;
        m_bFocusAsked = false;
        ++m_nFocusChanging;
        ApplyFocus(next);
        --m_nFocusChanging;
        // The flag is needed beside the pointer because a request for no focus at all leaves a
        // null pending element, which would otherwise look like no request.
        if (!m_bFocusAsked && !m_pPendingFocus)
            break;
    }
}

void CRGuiRoot::PostFocus(CRGui* element)
{
    m_pPendingFocus = element;
    PostSelf(RGuiCode::TakeFocus, 0);
}

// Stores the new focus and path first and tells the elements afterwards, so a handler that asks
// the root already sees the new state. A null element, or one of another root, clears the focus.
void CRGuiRoot::ApplyFocus(CRGui* element)
{
    if (element && element->m_pRoot != this)
        element = nullptr;
    const RGuiPath old = m_path;
    m_pFocus = element;
    if (!m_path.SetPathTo(element)) {
        // Deeper than the focus path holds: such an element cannot take the focus.
        m_pFocus = nullptr;
        m_path.SetPathTo(nullptr);
    }
    if (m_pFocus)
        m_bFocusNeverSet = 0;
    for (int d = RGuiPath::MaxDepth; d >= 1; --d) {
        CRGui* e = old.GetPathElement(d);
        if (!e)
            continue;
        // The old path is told from the deepest element up to the first one both paths share.
        // Going from A > B > C to A > B > D, this loop tells C and stops at B; the loop further
        // down then tells A, B and D, so shared ancestors hear of the change once.
        if (e == m_path.GetPathElement(d))
            break;
        e->OnFocusChange(old, m_path);
    }
    OnFocusChange(old, m_path);
    for (int d = 1; d <= RGuiPath::MaxDepth; ++d) {
        CRGui* e = m_path.GetPathElement(d);
        if (!e)
            break;
        e->OnFocusChange(old, m_path);
    }
    KeepFocusInView(true);
    PostNotify(RGuiCode::FocusChanged, reinterpret_cast<RGuiArg>(m_pFocus));
}

bool CRGuiRoot::MoveFocus(int direction)
{
    RGuiPath path(this);
    if (m_pFocus) {
        // A refusal to leave also returns true: the focus stays, and the caller sees the move as
        // dealt with.
        if (!m_pFocus->CanLeave())
            return true;
        EndInPlaceEdit();
        path.SetPathTo(m_pFocus);
    } else {
        path.StepPath(direction == RGuiPath::StepNext ? RGuiPath::StepReset : RGuiPath::StepEnd);
    }
    while (CRGui* e = path.StepPath(direction)) {
        if (e != this && e->IsTabStop()) {
            ApplyFocusLoop(e);
            return true;
        }
    }
    // The walk ran off the end after the in-place editor was closed, so the old focus element is
    // applied again before false is returned.
    if (m_pFocus)
        ApplyFocusLoop(m_pFocus);
    return false;
}

// Takes the focus away from anything inside the container and returns whether there was something
// to take. The index receives the position of the container's direct child that holds the focus,
// however deep the focus element lies below it, or -1.
bool CRGuiRoot::ReleaseFocusIn(CRGuiCont* container, bool clear, int* index)
{
    CRGui* held = m_pFocus ? m_pFocus : m_pPendingFocus;
    if (index)
        *index = -1;
    if (!held || !container->IsAncestorOf(held))
        return false;
    if (index) {
        for (CRGui* e = held; e; e = e->m_pParent) {
            if (e->m_pParent == container) {
                *index = e->m_nIndex;
                break;
            }
        }
    }
    // With clear set, the focus goes through SetFocusElem and the elements are told. Without it,
    // focus and path are simply dropped and no element hears of it.
    if (clear) {
        if (m_pPendingFocus && container->IsAncestorOf(m_pPendingFocus))
            m_pPendingFocus = nullptr;
        if (m_pFocus && container->IsAncestorOf(m_pFocus))
            SetFocusElem(nullptr, true);
        return true;
    }
    EndInPlaceEdit();
    if (m_pPendingFocus && container->IsAncestorOf(m_pPendingFocus))
        m_pPendingFocus = nullptr;
    if (m_pFocus && container->IsAncestorOf(m_pFocus)) {
        m_pFocus = nullptr;
        m_path.SetPathTo(nullptr);
    }
    return true;
}

CRGui* CRGuiRoot::GetFocusAt(int depth) const
{
    if (!m_pFocus || m_pFocus->m_nDepth < depth)
        return nullptr;
    return m_path.GetPathElement(depth);
}

bool CRGuiRoot::IsFocusVisible() const
{
    return m_pFocus ? m_pFocus->IsRectVisible(nullptr) : false;
}

void CRGuiRoot::KeepFocusInView(bool scroll)
{
    if (!m_pFocus)
        return;
    if (scroll) {
        m_pFocus->ScrollIntoView(nullptr);
        PlaceCtrl(true);
    } else if (m_pFocus->IsRectVisible(nullptr)) {
        PlaceCtrl(true);
    } else if (m_pActiveCtrl) {
        // The control is hidden but stays active, so a forced PlaceCtrl can place it again once
        // the element is back in view.
        m_pActiveCtrl->Hide();
    }
}

void CRGuiRoot::FocusWindow()
{
    if (!hasFocus() && !m_bKeepWndFocus)
        setFocus(Qt::OtherFocusReason);
}

// Sets the flag that stops FocusWindow and EndInPlaceEdit from pulling the keyboard focus to this
// window, but only while the focus is elsewhere. The earlier value is returned so that a caller
// can put it back.
bool CRGuiRoot::KeepWindowFocus()
{
    const bool previous = m_bKeepWndFocus != 0;
    if (!HasKeyboardFocus())
        m_bKeepWndFocus = 1;
    return previous;
}

bool CRGuiRoot::HasKeyboardFocus() const
{
    const QWidget* f = QApplication::focusWidget();
    return f && (f == this || isAncestorOf(f));
}

// --- mouse ----------------------------------------------------------------------------------

void CRGuiRoot::OnMouseEvent(int type, int flags, int x, int y)
{
    ++m_nDispatching;
    bool allowFocus = true;
    bool toTree = true;
    if (CRGuiMsHndlr* handler = m_pMsHndlr.get()) {
        // Asked before the event is passed on, since the handler may end or be replaced while it
        // handles it.
        allowFocus = handler->WantsWindowFocus();
        const int d = handler->OnMouse(type, flags, x, y);
        toTree = d == CRGuiMsHndlr::NotHandledEnd || d == CRGuiMsHndlr::NotHandled;
        if (d == CRGuiMsHndlr::HandledEnd || d == CRGuiMsHndlr::NotHandledEnd)
            EndMouseHandler(handler);
    }
    if (toTree && type != RGM_TIMER)
        OnMouse(type, flags, x, y);
    if (type == RGM_LDOWN && allowFocus && !m_pActiveCtrl && !hasFocus())
        FocusWindow();
    // Events can nest, so a retired handler is freed only when the outermost one is done; until
    // then its code may still be running.
    if (--m_nDispatching == 0)
        m_pRetired.reset();
}

void CRGuiRoot::EndMouseHandler(CRGuiMsHndlr* handler)
{
    // A handler that has already ended or been replaced during its own event is no longer the
    // current one, and must not end its successor.
    if (m_pMsHndlr.get() != handler)
        return;
    if (m_nDispatching)
        m_pRetired = std::move(m_pMsHndlr);
    else
        m_pMsHndlr.reset();
    CaptureMouse(false);
}

void CRGuiRoot::SetMouseHandler(std::unique_ptr<CRGuiMsHndlr> handler)
{
    // A handler replaced while it runs is kept until its event is done.
    if (m_pMsHndlr && m_nDispatching)
        m_pRetired = std::move(m_pMsHndlr);
    m_pMsHndlr = std::move(handler);
}

void CRGuiRoot::CaptureMouse(bool on)
{
    if (on) {
        if (isVisible() && QWidget::mouseGrabber() != this)
            grabMouse();
        m_bMouseCaptured = 1;
    } else if (m_bMouseCaptured) {
        // Released only if this window is the grabber, as the flag is also set when no grab was
        // taken, for instance while the window is hidden.
        if (QWidget::mouseGrabber() == this)
            releaseMouse();
        m_bMouseCaptured = 0;
    }
}

void CRGuiRoot::SetTimer(int milliseconds)
{
    m_timer.start(milliseconds, this);
}

void CRGuiRoot::KillTimer()
{
    m_timer.stop();
}

void CRGuiRoot::SetCursorKind(int kind)
{
    m_nCursorKind = kind;
    SetElementCursor(nullptr);
}

void CRGuiRoot::SetElementCursor(const QCursor* cursor)
{
    if (cursor) {
        setCursor(*cursor);
        return;
    }
    switch (m_nCursorKind) {
    case CursorSizeWE: setCursor(Qt::SizeHorCursor); break;
    case CursorSizeNS: setCursor(Qt::SizeVerCursor); break;
    default: setCursor(Qt::ArrowCursor); break;
    }
}

bool CRGuiRoot::IsShiftDown() const
{
    return (m_modifiers & Qt::ShiftModifier) != 0;
}

bool CRGuiRoot::IsCtrlDown() const
{
    return (m_modifiers & Qt::ControlModifier) != 0;
}

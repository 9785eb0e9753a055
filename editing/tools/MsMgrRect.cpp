// The rectangle tools: selection, pattern, search area and point-symbol capture.
#include "editing/tools/MsMgrRect.h"

#include "drawing/display/DwgVwMap.h"
#include "drawing/window/DwgWndHooks.h"
#include "editing/editor/MsMgrDoxEd.h"
#include "editing/tools/MsMgrWnd.h"
#include "foundation/MsgBox.h"
#include "foundation/PaintFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ObjSlot.h"
#include "guikit/GuiSkin.h"
#include "model/records/PtSymLib.h"

namespace {

// The pattern search's side of its rectangles.
struct RPSrchRectServices {
    RObjSlot<RPSrchRects> rects{"RPSrchRectServices.rects"};
};

RObjSlot<RPSrchRects>& RectsSlot() { return RSlotTableOf<RPSrchRectServices>::Get().rects; }

}  // namespace

RPSrchRects::~RPSrchRects() = default;

void SetPSrchRects(RPSrchRects* rects) { RectsSlot().Set(rects); }

RPSrchRects* GetPSrchRects() { return RectsSlot().Get(); }

// The public form hands over to the protected one and then sets the diagonal drag cursor. Derived
// tools call the protected form directly and so don't get this cursor.
CSbvMsMgrMultSelRect::CSbvMsMgrMultSelRect(CSbvMsMgr& over) : CSbvMsMgrMultSelRect(TypeMultSelRect, over)
{
    m_dragCursor = QCursor(Qt::SizeFDiagCursor);
}

CSbvMsMgrMultSelRect::CSbvMsMgrMultSelRect(int type, CSbvMsMgr& over) : CSbvMsMgr(type, over), m_editor(m_wnd.GetDoxEd())
{
    // The mask bit is held for the life of the tool, not just during a drag; the destructor gives
    // it back. Derived rectangle tools inherit the pair and need no call of their own.
    m_wnd.SetDlgOpen(true, RDlgMaskBits::RectMode);
}

CSbvMsMgrMultSelRect::~CSbvMsMgrMultSelRect() { m_wnd.SetDlgOpen(false, RDlgMaskBits::RectMode); }

int CSbvMsMgrMultSelRect::OnLButtonDown(UINT, int x, int y)
{
    BeginDrag(x, y);
    return MsHandled;
}

// The current point is set after the drag has ended, so the rectangle reaches to the release point
// even when no mouse move reported it.
RECT CSbvMsMgrMultSelRect::EndRect(int x, int y)
{
    EndDrag();
    m_curX = x;
    m_curY = y;
    return NormalDragRect();
}

int CSbvMsMgrMultSelRect::OnLButtonUp(UINT, int x, int y)
{
    RECT r = EndRect(x, y);
    // Converts the rectangle in place from window to drawing pixels, the units handed to the
    // editor.
    m_wnd.GetViewMgr().WndToDwgRect(r);
    if (m_editor)
        m_editor->SelectInRect(r);
    return MsRemove;
}

int CSbvMsMgrMultSelRect::OnRButtonDown(UINT, int, int)
{
    // In fit-to-window mode no pan is queued: the press is passed on and a running drag goes on.
    if (IsFitToWindow())
        return MsPass;
    EndDrag();
    QueueMsMgr(TypeDragWnd);
    return MsRemovePass;
}

void CSbvMsMgrMultSelRect::ToggleFeedback() { FlipFeedback(); }

void CSbvMsMgrMultSelRect::DrawFeedback(QPainter& painter) const { DrawXorRect(painter, NormalDragRect()); }

// A left press while the right button is held asks for the pan tool instead of starting a
// rectangle. In fit-to-window mode the rectangle starts regardless of the right button.
int CSbvMsMgrMultSelRect::PressWithPan(int x, int y)
{
    if (IsButtonHeld(Qt::RightButton) && !IsFitToWindow()) {
        QueueMsMgr(TypeDragWnd);
        return MsPass;
    }
    BeginDrag(x, y);
    return MsHandled;
}

// The counterpart of PressWithPan for the other order of buttons. A rectangle in progress is
// dropped before the pan is queued, but the result is MsPass and not MsRemovePass as in the
// selection tool, so this tool does not ask to be removed.
int CSbvMsMgrMultSelRect::RightPressWithPan()
{
    if (IsButtonHeld(Qt::LeftButton) && !IsFitToWindow()) {
        if (m_dragging)
            EndDrag();
        QueueMsMgr(TypeDragWnd);
    }
    return MsPass;
}

CSbvMsMgrPSrchPat::CSbvMsMgrPSrchPat(CSbvMsMgr& over) : CSbvMsMgrPSrchPat(TypePSrchPat, over) {}

CSbvMsMgrPSrchPat::CSbvMsMgrPSrchPat(int type, CSbvMsMgr& over) : CSbvMsMgrMultSelRect(type, over)
{
    SetCursor(GetGuiSkin().GetCursor(CRGuiSkin::CursorRect), true);
}

int CSbvMsMgrPSrchPat::OnLButtonDown(UINT, int x, int y) { return PressWithPan(x, y); }

int CSbvMsMgrPSrchPat::OnRButtonDown(UINT, int, int) { return RightPressWithPan(); }

std::optional<RECT> CSbvMsMgrPSrchPat::ImgRectOfAtLeast(int x, int y, int minimum, const QString& message)
{
    RECT r = EndRect(x, y);
    m_wnd.GetViewMgr().WndToImgRect(r);
    // Both sides are tested in image pixels, so the view's zoom doesn't change the limit: with a
    // minimum of 8, a rectangle of 20 by 7 is refused. The drag is over by then, and the callers
    // answer MsHandled, which leaves the tool ready for another try.
    if (r.Width() < minimum || r.Height() < minimum) {
        RMessageBox(message, MB_OK);
        return std::nullopt;
    }
    return r;
}

int CSbvMsMgrPSrchPat::OnLButtonUp(UINT, int x, int y)
{
    const std::optional<RECT> r = ImgRectOfAtLeast(
        x, y, 8,
        QStringLiteral("Click down and drag a rectangle around the pattern.\n\n"
                       "Pattern rectangle must be at least 8 by 8 pixels"));
    if (!r)
        return MsHandled;
    if (RPSrchRects* rects = GetPSrchRects())
        rects->SetPatternRect(*r);
    // Posted after the rectangle has been stored, so whoever handles the message finds it in
    // place.
    m_wnd.PostMsg(RMsMgrWnd::MsgPSrch, 3);
    return MsRemove;
}

CSbvMsMgrPtSymDrag::CSbvMsMgrPtSymDrag(CSbvMsMgr& over) : CSbvMsMgrPSrchPat(TypePtSymDrag, over) {}

int CSbvMsMgrPtSymDrag::OnLButtonUp(UINT, int x, int y)
{
    const std::optional<RECT> r = ImgRectOfAtLeast(
        x, y, 16,
        QStringLiteral("Click down and drag a rectangle around the point symbol.\n\n"
                       "Point symbol rectangle must be at least 16 by 16 pixels"));
    if (!r)
        return MsHandled;
    // The capture reads its rectangle from the library, so it must be stored before the finish
    // message is posted.
    CSbvPtSymLib::Get().CaptureRect = *r;
    m_wnd.PostMsg(RMsMgrWnd::MsgPtSym, CSbvPtSymLib::CaptureFinish);
    return MsRemove;
}

CSbvMsMgrPSrchVw::CSbvMsMgrPSrchVw(CSbvMsMgr& over) : CSbvMsMgrMultSelRect(TypePSrchVw, over)
{
    SetCursor(GetGuiSkin().GetCursor(CRGuiSkin::CursorRect), true);
}

CSbvMsMgrPSrchVw::~CSbvMsMgrPSrchVw() { CloseHint(); }

void CSbvMsMgrPSrchVw::CloseHint()
{
    // The flag is tested so that a hint which closed by itself, and reported that through
    // ClearHint, is not closed a second time.
    if (RPSrchRects* rects = GetPSrchRects(); m_hint && rects)
        rects->CloseSearchAreaHint();
    m_hint = false;
}

void CSbvMsMgrPSrchVw::SetMinSize(int size)
{
    m_minSize = size;
    // The hint is on unless the preference says otherwise, also when there are no preferences to
    // read.
    BOOL use = TRUE;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(RPref::HintUse_PSrchVw, use);
    // With the hint already up, a further call changes just the size.
    if (RPSrchRects* rects = GetPSrchRects(); use && rects && !m_hint) {
        rects->ShowSearchAreaHint(*this);
        m_hint = true;
    }
}

int CSbvMsMgrPSrchVw::OnLButtonDown(UINT, int x, int y) { return PressWithPan(x, y); }

int CSbvMsMgrPSrchVw::OnRButtonDown(UINT, int, int) { return RightPressWithPan(); }

int CSbvMsMgrPSrchVw::OnLButtonUp(UINT, int x, int y)
{
    RECT r = EndRect(x, y);
    m_wnd.GetViewMgr().WndToDwgRect(r);
    // The sum of the sides must exceed the minimum: with 20, an area of 12 by 8 is refused and one
    // of 12 by 9 is taken. A refusal shows no message and keeps both the tool and its hint.
    if (r.Width() + r.Height() <= m_minSize)
        return MsHandled;
    if (RPSrchRects* rects = GetPSrchRects())
        rects->SetSearchRect(r);
    CloseHint();
    m_wnd.PostMsg(RMsMgrWnd::MsgPSrch, 1);
    return MsRemove;
}

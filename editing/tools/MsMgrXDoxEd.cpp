// The measuring tool of the document editor.
#include "editing/tools/MsMgrXDoxEd.h"

#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "editing/snap/SnapDraw.h"
#include "editing/snap/SnapMgr.h"
#include "editing/editor/MsMgrDoxEd.h"
#include "editing/tools/MsMgrWnd.h"
#include "guikit/GuiSkin.h"

#include <QCursor>
#include <QWidget>

#include <cstdlib>

// Carries the document editor's mouse input: a window point is snapped, run through the crosshair
// drag and handed to the editor in drawing pixels. The editor decides whether a press starts a
// drag and what a release results in. Two owned helpers supply the figure, a drawer for the shape
// and a snap manager for the candidates, and feedback is enabled while either exists. Changes to
// them follow one order: hide the shown figure, swap the helper, then let RedrawIfTracking bring
// the figure back. The editor may be absent, and the queries then give neutral answers.
CSbvMsMgrXDoxEd::CSbvMsMgrXDoxEd(CSbvMsMgr& over) : CSbvMsMgrX(TypeXDoxEd, over), m_editor(m_wnd.GetDoxEd()) {}

// The managers and drawer hold this tool as their host: they go first.
CSbvMsMgrXDoxEd::~CSbvMsMgrXDoxEd()
{
    m_snap.reset();
    m_drawer.reset();
}

POINT CSbvMsMgrXDoxEd::PosInDwg() const
{
    if (const CSorbelDwg* dwg = m_wnd.GetDwg())
        return dwg->ImgToDwg(m_imgX, m_imgY);
    // Without a drawing the image position is returned unconverted.
    return {m_imgX, m_imgY};
}

void CSbvMsMgrXDoxEd::RedrawIfTracking()
{
    // The flag is set first because ToggleFeedback does nothing while it is 0. The toggle runs
    // only for a hidden figure, as it would otherwise take a shown one away.
    m_feedbackEnabled = (m_drawer || m_snap) ? 1 : 0;
    if ((KeepFeedback() || m_dragging) && !m_feedbackShown)
        ToggleFeedback();
}

void CSbvMsMgrXDoxEd::UpdateSnapMgr()
{
    bool edTracks = false;
    const int edMode = m_editor ? SnapModeOfEditor(m_editor->GetSnapMode(), *this, edTracks) : SnapNone;
    bool mgrTracks = false;
    const int mgrMode = SnapModeOfMgr(m_snap.get(), *this, mgrTracks);
    // This runs on each press, on moves and on release, so an unchanged mode and tracking state
    // must leave the manager and the figure alone.
    if (edMode == mgrMode && edTracks == mgrTracks)
        return;
    if (m_feedbackShown)
        ToggleFeedback();
    // When the mode is the same and just the tracking state differs, the present manager is kept
    // and only the feedback is refreshed.
    if (edMode == SnapNone)
        m_snap.reset();
    else if (edMode != mgrMode)
        m_snap = CreateSnapMgr(edMode, *this);
    RedrawIfTracking();
}

POINT CSbvMsMgrXDoxEd::SnapPoint(POINT wnd, bool press)
{
    // The editor's snap mode may have changed since the last event, so the manager is brought up
    // to date before it is used. With none, the point comes back as it was.
    UpdateSnapMgr();
    if (!m_snap)
        return wnd;
    return m_snap->Snap(wnd.x, wnd.y, press);
}

void CSbvMsMgrXDoxEd::ResetTracking()
{
    // The figure must go first, while the helpers still exist and feedback is still enabled; once
    // the enabled flag is 0, ToggleFeedback could no longer remove it.
    SetKeepFeedback(false);
    if (m_feedbackShown)
        ToggleFeedback();
    m_drawer.reset();
    m_snap.reset();
    m_feedbackEnabled = 0;
    m_anchorSet = 0;
}

std::unique_ptr<CSbvSnapDrawPts> CSbvMsMgrXDoxEd::MakeDrawer(int kind, bool moving)
{
    return CreateSnapDraw(*this, kind, moving);
}

std::unique_ptr<CSbvSnapDrawItems> CSbvMsMgrXDoxEd::MakeItemDrawer() { return std::make_unique<CSbvSnapDrawItems>(*this); }

void CSbvMsMgrXDoxEd::SetCursorSlot(int slot)
{
    // A slot outside the skin's range leaves the cursor as it is.
    if (slot >= 0 && slot < CRGuiSkin::CursorCount)
        SetCursor(GetGuiSkin().GetCursor(slot), true);
}

POINT CSbvMsMgrXDoxEd::GetCursorDwg() const
{
    // Asks for the pointer's present place, not that of the last mouse event, so it can be used
    // outside a mouse handler.
    const QPoint at = m_wnd.GetWidget()->mapFromGlobal(QCursor::pos());
    return m_wnd.GetViewMgr().WndToDwg(at.x(), at.y());
}

void CSbvMsMgrXDoxEd::SetDrawer(std::unique_ptr<CSbvSnapDraw> drawer)
{
    if (m_feedbackShown)
        ToggleFeedback();
    // The tool takes ownership. A null drawer is accepted and turns feedback off unless a snap
    // manager remains.
    m_drawer = std::move(drawer);
    RedrawIfTracking();
}

void CSbvMsMgrXDoxEd::SetKeepFeedback(bool flag)
{
    // Compares with the effective state: while a snap manager exists, KeepFeedback answers from it
    // and not from the stored flag.
    if (flag == KeepFeedback())
        return;
    if (flag && !m_feedbackShown)
        ToggleFeedback();
    else if (!flag && m_feedbackShown)
        ToggleFeedback();
    m_keepFeedback = flag ? 1 : 0;
}

void CSbvMsMgrXDoxEd::SetAnchor(int x, int y)
{
    m_anchorX = x;
    m_anchorY = y;
    m_anchorSet = 1;
}

bool CSbvMsMgrXDoxEd::GetAnchor(POINT& out) const
{
    // Written even when no anchor is set, so the caller must go by the return value.
    out = {m_anchorX, m_anchorY};
    return m_anchorSet != 0;
}

void CSbvMsMgrXDoxEd::SetSnapAlternate(int flag)
{
    auto* multi = dynamic_cast<CSbvSnapMgrMultiPt*>(m_snap.get());
    // Reversing needs at least two candidates; with fewer, or with another kind of snap manager,
    // nothing changes.
    if (!multi || multi->GetCandidates().size() < 2)
        return;
    const bool shown = m_feedbackShown != 0;
    if (shown)
        ToggleFeedback();
    multi->SetReversed(flag != 0);
    // Read after the reversal: the candidate now in front becomes the current point, and the image
    // position follows it.
    const POINT first = multi->GetCandidates().front();
    m_curX = first.x;
    m_curY = first.y;
    UpdateImagePos(first.x, first.y);
    if (shown)
        ToggleFeedback();
}

void CSbvMsMgrXDoxEd::ShowRubberFrom(POINT dwg)
{
    ResetTracking();
    SetAnchor(dwg.x, dwg.y);
    std::unique_ptr<CSbvSnapDrawPts> drawer = CreateSnapDraw(*this, 0, false);
    drawer->AddPt(dwg.x, dwg.y, false);
    SetDrawer(std::move(drawer));
    // Comes after SetDrawer, which enables feedback; before that a toggle would draw nothing.
    SetKeepFeedback(GetRBand());
}

bool CSbvMsMgrXDoxEd::KeepFeedback() const { return m_snap ? m_snap->IsActive() : m_keepFeedback != 0; }

void CSbvMsMgrXDoxEd::DrawTracking(QPainter& painter, const CRDwgVwMap& view, int lengthMode, const RECT* clip)
{
    if (m_drawer) {
        // Length labels are drawn only in the magnifier, which hands its clip rectangle.
        RSnapMagnifier magnifier;
        m_drawer->Draw(painter, view, clip ? &magnifier : nullptr, lengthMode == 2, clip);
    }
    if (m_snap)
        m_snap->DrawCandidates(painter, view);
}

COLORREF CSbvMsMgrXDoxEd::GetTrackPen(int& width)
{
    COLORREF colour = CSbvMsMgrX::GetTrackPen(width);
    // The editor may replace the preference colour; the width stays as read. Both are remembered
    // in the tool.
    if (m_editor)
        colour = m_editor->GetRubberColor(colour);
    m_penColor = colour;
    m_penWidth = width;
    return colour;
}

int CSbvMsMgrXDoxEd::OnLButtonDown(UINT, int x, int y)
{
    if (IsButtonHeld(Qt::RightButton) && !IsFitToWindow()) {
        // The pan takes over both buttons, so the coming right release must not open the context
        // menu.
        m_contextPending = 0;
        QueueMsMgr(TypeDragWnd);
        return MsPass;
    }
    m_thresholdPassed = 0;
    const POINT snapped = SnapPoint({x, y}, true);
    int result = MsPass;
    // The editor receives the snapped point and fills in the result returned when it wants no
    // drag. Without an editor the press is passed on.
    const bool track =
        m_editor && m_editor->OnLButtonDown(m_wnd.GetViewMgr().WndToDwg(snapped.x, snapped.y), result);
    if (!track)
        return result;
    BeginDrag(snapped.x, snapped.y);
    return MsHandled;
}

int CSbvMsMgrXDoxEd::OnMouseMove(UINT flags, int x, int y)
{
    if (m_dragging && m_dragThreshold && m_editor && !m_thresholdPassed) {
        const CRDwgVwMgr& view = m_wnd.GetViewMgr();
        const POINT from = view.WndToDwg(m_startX, m_startY);
        const POINT to = view.WndToDwg(x, y);
        // The distance is the sum of both directions in drawing pixels: with a threshold of 10, a
        // move by 6 and 3 is held back and one by 6 and 4 goes through. Once passed, the test is
        // skipped until the next press, so moving back near the start still drags.
        if (std::abs(to.x - from.x) + std::abs(to.y - from.y) < m_dragThreshold)
            return MsHandled;
        m_thresholdPassed = 1;
    }
    // Has to come before KeepFeedback, whose answer depends on the current snap manager.
    UpdateSnapMgr();
    if (!m_dragging && !KeepFeedback())
        return MsPass;
    if (m_dragging && m_magShown && !IsButtonHeld(Qt::LeftButton)) {
        // The release was lost: end the drag as a release would, and stay on the stack, since
        // the editor keeps this tool until it closes.
        OnLButtonUp(flags, x, y);
        return MsHandled;
    }
    const POINT snapped = SnapPoint({x, y}, false);
    // The base gets the snapped point and stores its image position, which PosInDwg then converts
    // for the editor.
    const int result = CSbvMsMgrX::OnMouseMove(flags, snapped.x, snapped.y);
    if (m_editor && m_dragging)
        return m_editor->OnDrag(PosInDwg());
    return result;
}

int CSbvMsMgrXDoxEd::OnLButtonUp(UINT flags, int x, int y)
{
    int result = MsPass;
    if (m_dragging) {
        // A drag that never passed its threshold was a click at the press.
        if (m_dragThreshold && !m_thresholdPassed) {
            x = m_startX;
            y = m_startY;
        }
        const POINT snapped = SnapPoint({x, y}, false);
        // Ends the drag and settles the image position, so PosInDwg gives the final point
        // afterwards. The base's MsRemove stands only without an editor.
        result = CSbvMsMgrX::OnLButtonUp(flags, snapped.x, snapped.y);
        if (m_editor) {
            // A manager of several points delivers all its candidates at once in place of the
            // single release point.
            if (const auto* multi = dynamic_cast<const CSbvSnapMgrMultiPt*>(m_snap.get())) {
                std::vector<POINT> points;
                multi->GetCandidatesDwg(points);
                result = m_editor->AddPoints(points);
            } else {
                result = m_editor->OnLButtonUp(PosInDwg());
            }
        }
    }
    // The threshold and the ban on the magnifier hold for one press; they are cleared even when no
    // drag was running.
    m_dragThreshold = 0;
    m_thresholdPassed = 0;
    CSbvMsMgrX::SetNoMagnifier(false);
    return result;
}

int CSbvMsMgrXDoxEd::OnRButtonDown(UINT flags, int x, int y)
{
    if (IsButtonHeld(Qt::LeftButton) && !IsFitToWindow()) {
        if (m_dragging)
            EndDrag();
        m_contextPending = 0;
        QueueMsMgr(TypeDragWnd);
        return MsPass;
    }
    // The menu waits for the release, so that a pan begun in between can still cancel it.
    m_contextPending = 1;
    return CSbvMsMgrX::OnRButtonDown(flags, x, y);
}

int CSbvMsMgrXDoxEd::OnRButtonUp(UINT, int x, int y)
{
    if (m_contextPending) {
        m_contextPending = 0;
        if (m_editor)
            m_editor->OnContextMenu(m_wnd.ClientToScreen({x, y}));
    }
    return MsHandled;
}

const RDoxViewMap* CSbvMsMgrXDoxEd::GetViewMap() const { return &m_wnd.GetViewMgr(); }

std::optional<POINT> CSbvMsMgrXDoxEd::GetAnchorPt() const
{
    if (!m_anchorSet)
        return std::nullopt;
    return POINT{m_anchorX, m_anchorY};
}

bool CSbvMsMgrXDoxEd::IsPolarActive() const { return m_editor && m_editor->IsPolarActive(); }
bool CSbvMsMgrXDoxEd::IsCtrlDown() const { return m_editor && m_editor->IsCtrlDown(); }

void CSbvMsMgrXDoxEd::GetAngSnap(int flags[5]) const
{
    // Cleared first so that the caller gets five zeros when there is no editor.
    for (int i = 0; i < 5; ++i)
        flags[i] = 0;
    if (m_editor)
        m_editor->GetAngSnap(flags);
}

bool CSbvMsMgrXDoxEd::GetRBand() const { return m_editor && m_editor->GetRBand(); }
int CSbvMsMgrXDoxEd::GetSnapTol() const { return m_editor ? m_editor->GetSnapTol() : 0; }
bool CSbvMsMgrXDoxEd::GetMultiPtSnapRev() const { return m_editor && m_editor->GetMultiPtSnapRev(); }
CSorbelImgPdf* CSbvMsMgrXDoxEd::GetPdfImage() const { return m_editor ? m_editor->GetPdfImage() : nullptr; }
const CSbvDoxTko* CSbvMsMgrXDoxEd::GetEditTko() const { return m_editor ? m_editor->GetEditTko() : nullptr; }
const CSbvDoxAnoDim* CSbvMsMgrXDoxEd::GetEditDim() const { return m_editor ? m_editor->GetEditDim() : nullptr; }

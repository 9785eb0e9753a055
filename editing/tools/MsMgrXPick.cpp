// The comparison alignment, extension move, drawing-link and pattern-search review tools.
#include "editing/tools/MsMgrXPick.h"

#include "drawing/display/DwgVwMap.h"
#include "editing/tools/MsMgrWnd.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

// Each tool turns mouse events into calls on an interface its owner sets: image pixels for the
// comparison, drawing pixels for the extension move and the review, window pixels for the link.
// The pointers are not owned and are tested before use, so a tool without its owner still takes
// events but reports nothing. Where a position is reported from the image fields, the base handler
// runs first. The comparison and review tools stay after a release, the link tool asks to be
// removed, and the extension tool lets its manager decide.
RDwgCmpAlign::~RDwgCmpAlign() = default;
RExtMoveMgr::~RExtMoveMgr() = default;
RHLnkPick::~RHLnkPick() = default;
RPSrchReview::~RPSrchReview() = default;

CSbvMsMgrXDwgCmp::CSbvMsMgrXDwgCmp(CSbvMsMgr& over) : CSbvMsMgrX(TypeXDwgCmp, over) { m_feedbackEnabled = 1; }

// DrawTracking reads the anchor fields, so a line on show is toggled off before they change;
// toggled later, it would be drawn from the new anchor, or not at all once m_anchorSet is 0.
void CSbvMsMgrXDwgCmp::SetAnchor(const POINT* img)
{
    if (!img) {
        if (m_feedbackShown)
            ToggleFeedback();
        m_keepFeedback = 0;
        m_anchorSet = 0;
        return;
    }
    // A line from an earlier anchor goes before the new one is drawn.
    if (m_feedbackShown)
        ToggleFeedback();
    m_anchorX = img->x;
    m_anchorY = img->y;
    m_anchorSet = 1;
    ToggleFeedback();
    m_keepFeedback = 1;
}

void CSbvMsMgrXDwgCmp::DrawTracking(QPainter& painter, const CRDwgVwMap& view, int, const RECT* clip)
{
    if (!m_anchorSet)
        return;
    const POINT a = view.ImgToWnd(m_anchorX, m_anchorY);
    // In the magnifier the mouse stands at the image position under its own mapping.
    const POINT c = clip ? view.ImgToWnd(m_imgX, m_imgY) : GetCurPt();
    painter.setPen(QPen(QColor(GetRValue(kAnchorColor), GetGValue(kAnchorColor), GetBValue(kAnchorColor)), 3));
    painter.drawLine(a.x, a.y, c.x, c.y);
}

int CSbvMsMgrXDwgCmp::OnLButtonDown(UINT flags, int x, int y)
{
    const int result = CSbvMsMgrX::OnLButtonDown(flags, x, y);
    m_lastX = m_imgX;
    m_lastY = m_imgY;
    return result;
}

// Drag gets steps, not the whole way from the press: a press at x 100 and moves to 105 and 112
// report 100 to 105, then 105 to 112. In pick mode moves report nothing.
int CSbvMsMgrXDwgCmp::OnMouseMove(UINT flags, int x, int y)
{
    const int result = CSbvMsMgrX::OnMouseMove(flags, x, y);
    if (m_dragging && IsButtonHeld(Qt::LeftButton) && m_dialog && !m_dialog->IsPickMode()) {
        m_dialog->Drag({m_lastX, m_lastY}, GetPos(), (flags & MK_SHIFT) != 0);
        m_lastX = m_imgX;
        m_lastY = m_imgY;
    }
    return result;
}

// In pick mode the release is the click; otherwise it reports the last step, from the latest move
// to here. A release without a drag is swallowed unreported.
int CSbvMsMgrXDwgCmp::OnLButtonUp(UINT flags, int x, int y)
{
    if (!m_dragging)
        return MsHandled;
    CSbvMsMgrX::OnLButtonUp(flags, x, y);
    if (m_dialog) {
        if (m_dialog->IsPickMode())
            m_dialog->TwoPointClick(GetPos());
        else
            m_dialog->Drag({m_lastX, m_lastY}, GetPos(), (flags & MK_SHIFT) != 0);
        m_lastX = m_imgX;
        m_lastY = m_imgY;
    }
    // The tool stays until the dialog ends.
    return MsHandled;
}

CSbvMsMgrXExtMove::CSbvMsMgrXExtMove(CSbvMsMgr& over) : CSbvMsMgrX(TypeXExtMove, over) { m_feedbackEnabled = 1; }

POINT CSbvMsMgrXExtMove::ToDwg(int x, int y) const { return m_wnd.GetViewMgr().WndToDwg(x, y); }

namespace {

int Answer(int result, int own) { return result < 0 ? own : result; }

// The manager's answer to an event, or the tool's own handling when it asks for that.
template <class Ask, class Own>
int AskMgr(Ask ask, Own own)
{
    // Whether the own handling runs and whose answer counts are separate: when ask returns true
    // but leaves result at MsPass, own runs and its answer is dropped. Only a negative result lets
    // the own answer through, and that is MsPass when own did not run.
    int result = MsPass;
    int ownResult = MsPass;
    if (ask(result))
        ownResult = own();
    return Answer(result, ownResult);
}

}  // namespace

int CSbvMsMgrXExtMove::OnLButtonDown(UINT flags, int x, int y)
{
    // The second button pressed while the other is held starts a pan, in either order;
    // OnRButtonDown has the opposite case.
    if (IsButtonHeld(Qt::RightButton) && !IsFitToWindow()) {
        QueueMsMgr(TypeDragWnd);
        return MsPass;
    }
    if (!m_mgr)
        return MsPass;
    return AskMgr(
        [&](int& result) {
            // Starts at 0 for each press, so a manager that leaves it alone clears the choice of
            // the press before. It reaches m_noMag before the base press handling runs.
            int noMag = 0;
            const bool own = m_mgr->OnLButtonDown(ToDwg(x, y), result, noMag);
            m_noMag = noMag;
            return own;
        },
        [&] { return CSbvMsMgrX::OnLButtonDown(flags, x, y); });
}

int CSbvMsMgrXExtMove::OnLButtonUp(UINT flags, int x, int y)
{
    if (!m_dragging)
        return MsPass;
    if (!m_mgr) {
        EndDrag();
        return MsPass;
    }
    // Set inside the lambda to remember whether the base release handling ran. If the manager kept
    // the release to itself, EndDrag has to be called here to close the drag.
    bool own = false;
    const int answer = AskMgr([&](int& result) { return own = m_mgr->OnLButtonUp(ToDwg(x, y), result); },
                              [&] { return CSbvMsMgrX::OnLButtonUp(flags, x, y); });
    if (!own)
        EndDrag();
    return answer;
}

int CSbvMsMgrXExtMove::OnMouseMove(UINT flags, int x, int y)
{
    // Without a manager moves still get the base handling, unlike the button events, which answer
    // MsPass.
    if (!m_mgr)
        return CSbvMsMgrX::OnMouseMove(flags, x, y);
    return AskMgr([&](int& result) { return m_mgr->OnMouseMove(ToDwg(x, y), result); },
                  [&] { return CSbvMsMgrX::OnMouseMove(flags, x, y); });
}

int CSbvMsMgrXExtMove::OnRButtonDown(UINT flags, int x, int y)
{
    if (IsButtonHeld(Qt::LeftButton) && !IsFitToWindow()) {
        // The left button may already have begun a move, so the manager gives it up and the drag
        // ends before the pan is queued.
        if (m_dragging) {
            if (m_mgr)
                m_mgr->Cancel();
            EndDrag();
        }
        QueueMsMgr(TypeDragWnd);
        return MsPass;
    }
    if (!m_mgr)
        return MsPass;
    return AskMgr([&](int& result) { return m_mgr->OnRButtonDown(ToDwg(x, y), result); },
                  [&] { return CSbvMsMgrX::OnRButtonDown(flags, x, y); });
}

int CSbvMsMgrXExtMove::OnRButtonUp(UINT flags, int x, int y)
{
    if (!m_mgr)
        return MsPass;
    return AskMgr([&](int& result) { return m_mgr->OnRButtonUp(ToDwg(x, y), result); },
                  [&] { return CSbvMsMgrX::OnRButtonUp(flags, x, y); });
}

void CSbvMsMgrXExtMove::DrawTracking(QPainter& painter, const CRDwgVwMap&, int, const RECT* clip)
{
    // The tip shows in the magnifier only; in the window the manager draws its own bar.
    QString text;
    if (!clip || !m_mgr || !m_mgr->GetTipText(text) || text.isEmpty())
        return;
    static const QFont font = [] {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(9);
        return f;
    }();
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.boundingRect(QStringLiteral("1")).height() + 1;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Near the screen's left or top edge the text keeps to the part of the magnifier that
    // stays on the screen.
    const std::optional<RECT> mag = m_wnd.GetMagnifierRect();
    const bool right = mag && mag->left < 0;
    const bool bottom = mag && mag->top < 0;
    // The caller's painter gets its mode, font and pen back at the end; the tip itself needs plain
    // painting, whatever mode was set for the feedback.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setFont(font);
    painter.setPen(QColor(GetRValue(kTipColor), GetGValue(kTipColor), GetBValue(kTipColor)));
    // At the bottom the block is placed so that its last row ends at the clip edge: three lines of
    // 12 pixels above a bottom of 200 start at 164.
    int y = bottom ? clip->bottom - lineHeight * int(lines.size()) : clip->top;
    for (const QString& line : lines) {
        const QRect row(clip->left, y, clip->right - clip->left, lineHeight);
        painter.drawText(row, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine, line);
        y += lineHeight;
    }
    painter.restore();
}

CSbvMsMgrXHLnk::CSbvMsMgrXHLnk(CSbvMsMgr& over) : CSbvMsMgrX(TypeXHLnk, over) {}

// One release ends the tool, whether or not a point was picked; only the release of a drag reports
// one.
int CSbvMsMgrXHLnk::OnLButtonUp(UINT flags, int x, int y)
{
    if (m_dragging) {
        CSbvMsMgrX::OnLButtonUp(flags, x, y);
        if (m_hint)
            m_hint->PlaceBackLink(ImgPosToWnd());
    }
    return MsRemove;
}

CSbvMsMgrXPSrchRvw::CSbvMsMgrXPSrchRvw(CSbvMsMgr& over) : CSbvMsMgrX(TypeXPSrchRvw, over) {}

// A double click that hits no match is passed on, and the base handling is not called.
int CSbvMsMgrXPSrchRvw::OnLButtonDblClk(UINT, int x, int y)
{
    if (m_review && m_review->ClickOnDrawing(m_wnd.GetViewMgr().WndToDwg(x, y)))
        return MsHandled;
    return MsPass;
}

int CSbvMsMgrXPSrchRvw::OnLButtonUp(UINT flags, int x, int y)
{
    CSbvMsMgrX::OnLButtonUp(flags, x, y);
    // The tool stays until the review ends.
    return MsHandled;
}

// Scroll records: thumb geometry, hit testing, thumb drags and painting, and the handlers of a
// press on a bar.
#include "guikit/GuiScroll.h"

#include "guikit/GuiRoot.h"

namespace {

// The cast drops the fraction, so callers add 0.5 first to round non-negative pixel and unit
// values: 12.5 becomes 13.
int Trunc(double v)
{
    return int(v);
}

struct Axis {
    int s;
    int e;
    int a;
};

Axis VAxis(CRGuiRoot* root, const RECT& bar)
{
    return {bar.top, bar.bottom, root->m_nVScrollArrow};
}

Axis HAxis(CRGuiRoot* root, const RECT& bar)
{
    return {bar.left, bar.right, root->m_nHScrollArrow};
}

RECT VSpan(const RECT& bar, int from, int to)
{
    return {bar.left, from, bar.right, to};
}

RECT HSpan(const RECT& bar, int from, int to)
{
    return {from, bar.top, to, bar.bottom};
}

// Geometry is worked out once from the record, and the five areas are cut from it so that they
// meet edge to edge: each span ends where the next begins. On a bar too short for a track,
// trackStart equals s and trackEnd equals e, which leaves both arrow spans empty.
void PaintBar(CRGuiRoot* root, const RECT& bar, const CRGuiScrollAxis& record, bool horizontal)
{
    const Axis ax = horizontal ? HAxis(root, bar) : VAxis(root, bar);
    const RScrollGeometry g = record.Geometry(ax.s, ax.e, ax.a);
    auto span = [&](int from, int to) { return horizontal ? HSpan(bar, from, to) : VSpan(bar, from, to); };
    CRGuiRoot::ScrollBarPaint data;
    data.horizontal = horizontal;
    data.pressed = record.part != SB_PART_NONE;
    data.hover = record.part;  // the paint record numbers its areas as the parts are numbered
    data.bar = bar;
    data.backArrow = span(ax.s, g.trackStart);
    data.fwdArrow = span(g.trackEnd, ax.e);
    data.thumb = span(g.thumbStart, g.thumbEnd);
    data.backPage = span(g.trackStart, g.thumbStart);
    data.fwdPage = span(g.thumbEnd, g.trackEnd);
    root->PaintScrollBar(data);
}

}  // namespace

// Maps units to pixels. With s 0, e 100, arrow 10, total 20, page 5 and position 3, the track is
// 10 to 90, the scale is 4 and the thumb runs from 22 to 42. Without room between the arrows, or
// with total at 0 or below, the track takes the whole bar and scale 0 collapses the thumb to zero
// length; the test on total also keeps the division from a zero divisor.
RScrollGeometry CRGuiScrollAxis::Geometry(int s, int e, int arrow) const
{
    RScrollGeometry g;
    if (s + arrow < e - arrow && total > 0) {
        g.trackStart = s + arrow;
        g.trackEnd = e - arrow;
        g.scale = double(g.trackEnd - g.trackStart) / total;
    } else {
        g.trackStart = s;
        g.trackEnd = e;
        g.scale = 0.0;
    }
    // Both ends carry thumbOffset, so a drag moves the drawn thumb by pixels that the whole-number
    // position cannot express.
    g.thumbStart = Trunc(position * g.scale + 0.5) + thumbOffset + g.trackStart;
    g.thumbEnd = Trunc((position + page) * g.scale + 0.5) + thumbOffset + g.trackStart;
    return g;
}

// The areas are tested from start to end, so each comparison needs just the area's far edge, and a
// boundary pixel belongs to the area that begins there. The result stays in part, where painting
// reads it as the highlighted area.
int CRGuiScrollAxis::HitTest(int s, int e, int arrow, int c, bool inside, int* grip)
{
    const RScrollGeometry g = Geometry(s, e, arrow);
    if (!inside)
        part = SB_PART_NONE;
    else if (c < g.trackStart)
        part = SB_PART_BACK_ARROW;
    else if (c >= g.trackEnd)
        part = SB_PART_FWD_ARROW;
    else if (c < g.thumbStart)
        part = SB_PART_BACK_PAGE;
    else if (c >= g.thumbEnd)
        part = SB_PART_FWD_PAGE;
    else {
        part = SB_PART_THUMB;
        // Written for a thumb hit alone; on other parts the caller's value is left as it was.
        if (grip)
            *grip = c - g.thumbStart;
    }
    return part;
}

void CRGuiScrollAxis::DragThumb(int s, int e, int arrow, int t)
{
    const RScrollGeometry g = Geometry(s, e, arrow);
    // This test comes first because the next branch divides by scale, which is 0 on a bar without
    // a track.
    if (t <= g.trackStart || g.scale <= 0.0) {
        position = 0;
        thumbOffset = 0;
    } else if (t + Trunc(page * g.scale + 0.5) < g.trackEnd) {
        // With a track of 10 to 90, scale 4 and page 5, dragging the thumb's start to 25 gives 15
        // / 4 + 0.5, so position 4. That position alone would draw the thumb at 26, and
        // thumbOffset becomes -1 to bring it back to 25.
        position = Trunc((t - g.trackStart) / g.scale + 0.5);
        // The thumb follows the pointer to the pixel, not to the rounded position.
        thumbOffset = t - Trunc(position * g.scale + 0.5) - g.trackStart;
    } else {
        position = total - page;
        thumbOffset = 0;
    }
}

void CRGuiScrollAxis::PartSpan(int s, int e, int arrow, int which, int& from, int& to) const
{
    const RScrollGeometry g = Geometry(s, e, arrow);
    switch (which) {
    case SB_PART_BACK_ARROW: from = s; to = g.trackStart; break;
    case SB_PART_BACK_PAGE: from = g.trackStart; to = g.thumbStart; break;
    case SB_PART_THUMB: from = g.thumbStart; to = g.thumbEnd; break;
    case SB_PART_FWD_PAGE: from = g.thumbEnd; to = g.trackEnd; break;
    case SB_PART_FWD_ARROW: from = g.trackEnd; to = e; break;
    // SB_PART_NONE and unknown numbers give the whole bar.
    default: from = s; to = e; break;
    }
}

void CRGuiScrollAxis::Step(int delta)
{
    position += delta;
    // The upper limit is applied before the lower one: when page exceeds total, total - page is
    // negative and the second test brings the position to 0.
    if (position > total - page)
        position = total - page;
    if (position < 0)
        position = 0;
}

// --- the two directions ---------------------------------------------------------------------

void CRGuiScrollAxis::Set(int t, int p, int pos, int step)
{
    // The position is stored as given, without clamping, and thumbOffset and part keep their
    // values.
    total = t;
    page = p;
    position = pos;
    backStep = fwdStep = step;
}

namespace {

Axis AxisOf(bool horizontal, CRGuiRoot* root, const RECT& bar)
{
    return horizontal ? HAxis(root, bar) : VAxis(root, bar);
}

}  // namespace

template <bool Horizontal>
RScrollGeometry CRGuiScrollBar<Horizontal>::GetGeometry(CRGuiRoot* root, const RECT& bar) const
{
    const Axis ax = AxisOf(Horizontal, root, bar);
    return Geometry(ax.s, ax.e, ax.a);
}

template <bool Horizontal>
int CRGuiScrollBar<Horizontal>::HitTest(CRGuiRoot* root, const RECT& bar, int x, int y, int* grip)
{
    const Axis ax = AxisOf(Horizontal, root, bar);
    // The base must be named here: this HitTest hides the one in CRGuiScrollAxis, so an
    // unqualified call would not find the version that takes an axis.
    return CRGuiScrollAxis::HitTest(ax.s, ax.e, ax.a, Horizontal ? x : y, bar.Contains(POINT{x, y}), grip);
}

template <bool Horizontal>
RECT CRGuiScrollBar<Horizontal>::GetPartRect(CRGuiRoot* root, const RECT& bar) const
{
    const Axis ax = AxisOf(Horizontal, root, bar);
    int from = 0;
    int to = 0;
    PartSpan(ax.s, ax.e, ax.a, part, from, to);
    return Horizontal ? HSpan(bar, from, to) : VSpan(bar, from, to);
}

template <bool Horizontal>
void CRGuiScrollBar<Horizontal>::DragThumb(CRGuiRoot* root, const RECT& bar, int thumbStart)
{
    const Axis ax = AxisOf(Horizontal, root, bar);
    CRGuiScrollAxis::DragThumb(ax.s, ax.e, ax.a, thumbStart);
}

template <bool Horizontal>
void CRGuiScrollBar<Horizontal>::Paint(CRGuiRoot* root, const RECT& bar) const
{
    PaintBar(root, bar, *this, Horizontal);
}

// The template bodies live in this source file and the header declares both instantiations extern,
// so these two lines supply the code that other sources link against.
template class CRGuiScrollBar<false>;
template class CRGuiScrollBar<true>;

void CRGuiHScroll::SetSteps(int backward, int forward)
{
    // Set gives both directions one step again, so unequal steps have to be set after it. GetStep
    // reports the backward one.
    backStep = backward;
    fwdStep = forward;
}

// --- handlers -------------------------------------------------------------------------------

CRGuiMsHndlrSB::CRGuiMsHndlrSB(CRGui* container, const RECT& bar, CRGuiScrollAxis* record, bool horizontal,
                               int x, int y)
    : CRGuiMsHndlr(container->m_pRoot), m_bar(bar), m_pContainer(container), m_pRecord(record),
      m_saved(*record), m_bHorizontal(horizontal)
{
    // The press is classified with the record as it was drawn, including a thumbOffset still in
    // it, which is why the offset is cleared afterwards. m_nPart keeps the pressed part for the
    // handler's life, while the record's part can change; m_saved was copied earlier, so it holds
    // the part from before the press.
    m_nPart = m_pRecord->HitTest(Start(), End(), Arrow(), Along(x, y), bar.Contains(POINT{x, y}), &m_nGrip);
    m_pRecord->thumbOffset = 0;
    if (!horizontal)
        m_pRoot->CaptureMouse(true);
    if (m_nPart == SB_PART_BACK_ARROW || m_nPart == SB_PART_FWD_ARROW) {
        // A press does not step by itself. The first repeat waits 500 ms, and OnMouse then sets
        // the shorter period: a vertical arrow held for 750 ms steps at 500, 600 and 700, and once
        // more if released on the arrow.
        m_pRoot->SetTimer(500);
        m_bTimer = true;
    }
}

CRGuiMsHndlrSB::~CRGuiMsHndlrSB()
{
    // Covers a handler destroyed while an arrow is still held, so its timer does not outlive it.
    StopTimer();
}

int CRGuiMsHndlrSB::Start() const
{
    return m_bHorizontal ? m_bar.left : m_bar.top;
}

int CRGuiMsHndlrSB::End() const
{
    return m_bHorizontal ? m_bar.right : m_bar.bottom;
}

int CRGuiMsHndlrSB::Arrow() const
{
    return m_bHorizontal ? m_pRoot->m_nHScrollArrow : m_pRoot->m_nVScrollArrow;
}

int CRGuiMsHndlrSB::Along(int x, int y) const
{
    return m_bHorizontal ? x : y;
}

void CRGuiMsHndlrSB::StopTimer()
{
    // The flag ensures that the root's timer is killed just when this handler started it, and that
    // repeated calls do nothing.
    if (m_bTimer) {
        m_pRoot->KillTimer();
        m_bTimer = false;
    }
}

// A thumb press is dealt with entirely in the first branch; arrows and pages go on to the release,
// timer and move cases below. HandledEnd is returned on RGM_LUP alone, after the record's part has
// been cleared and the container notified.
int CRGuiMsHndlrSB::OnMouse(int type, int flags, int x, int y)
{
    const int code = m_bHorizontal ? RGuiCode::HScrolled : RGuiCode::VScrolled;
    if (m_nPart == SB_PART_THUMB) {
        StopTimer();
        if (type != RGM_MOVE && type != RGM_LUP)
            return Handled;
        // The thumb follows within the bar grown by its thickness; further away it snaps back.
        const int thick = m_bHorizontal ? m_bar.bottom - m_bar.top : m_bar.right - m_bar.left;
        // For a vertical bar from x 100 to 116 the thickness is 16, so the zone reaches from 84 to
        // 132 across, and 16 pixels past each end.
        const RECT zone{m_bar.left - thick, m_bar.top - thick, m_bar.right + thick, m_bar.bottom + thick};
        if (zone.Contains(POINT{x, y})) {
            // Taking off the grip turns the pointer into the thumb's start: a pointer at 28 with
            // grip 3 asks for 25, so the thumb does not jump under the pointer.
            m_pRecord->DragThumb(Start(), End(), Arrow(), Along(x, y) - m_nGrip);
            // Set again on each move, because an earlier trip outside the zone restored the whole
            // saved record, with the part it had before the press.
            m_pRecord->part = SB_PART_THUMB;
        } else {
            *m_pRecord = m_saved;
        }
        if (type == RGM_LUP) {
            m_pRecord->part = SB_PART_NONE;
            // Drops the pixel correction, so the released thumb settles where its rounded position
            // belongs.
            m_pRecord->thumbOffset = 0;
            m_pContainer->OnNotify(code, 0);
            return HandledEnd;
        }
        m_pContainer->OnNotify(code, 0);
        return Handled;
    }
    // Steps are read from the record at the time of the call, so changed values take effect during
    // a press. Other parts give 0, which makes Step a mere clamp.
    auto stepOf = [this](int part) {
        switch (part) {
        case SB_PART_BACK_ARROW: return -m_pRecord->backStep;
        case SB_PART_BACK_PAGE: return -m_pRecord->page;
        case SB_PART_FWD_PAGE: return m_pRecord->page;
        case SB_PART_FWD_ARROW: return m_pRecord->fwdStep;
        default: return 0;
        }
    };
    if (type == RGM_LUP) {
        StopTimer();
        // The step is taken if the pointer is released on the part that was pressed, so sliding
        // off cancels it. HitTest also writes the record's part, hence the reset below before the
        // container is notified.
        const int released = m_pRecord->HitTest(Start(), End(), Arrow(), Along(x, y), m_bar.Contains(POINT{x, y}),
                                                nullptr);
        if (released == m_nPart)
            m_pRecord->Step(stepOf(m_nPart));
        m_pRecord->part = SB_PART_NONE;
        m_pContainer->OnNotify(code, 0);
        return HandledEnd;
    }
    if (type == RGM_TIMER && m_bTimer) {
        if (m_nPart == SB_PART_BACK_ARROW || m_nPart == SB_PART_FWD_ARROW)
            m_pRecord->Step(stepOf(m_nPart));
        m_pContainer->OnNotify(code, 0);
        // Replaces the initial 500 ms delay with the repeat period.
        m_pRoot->SetTimer(m_bHorizontal ? 200 : 100);
        return Handled;
    }
    // While the pointer stays on the held arrow the repeat goes on. Leaving it falls through to
    // StopTimer, and coming back does not start the timer again, though a release there still
    // steps once.
    if (type == RGM_MOVE && m_bTimer) {
        int from = 0;
        int to = 0;
        m_pRecord->PartSpan(Start(), End(), Arrow(), m_nPart, from, to);
        const int c = Along(x, y);
        const int across = m_bHorizontal ? y : x;
        const int acrossFrom = m_bHorizontal ? m_bar.top : m_bar.left;
        const int acrossTo = m_bHorizontal ? m_bar.bottom : m_bar.right;
        if (c >= from && c < to && across >= acrossFrom && across < acrossTo)
            return Handled;
    }
    StopTimer();
    return Handled;
}

CRGuiMsHndlrVSB::CRGuiMsHndlrVSB(CRGui* container, const RECT& bar, CRGuiVScroll* record, int x, int y)
    : CRGuiMsHndlrSB(container, bar, record, false, x, y)
{
}

CRGuiMsHndlrHSB::CRGuiMsHndlrHSB(CRGui* container, const RECT& bar, CRGuiHScroll* record, int x, int y)
    : CRGuiMsHndlrSB(container, bar, record, true, x, y)
{
}

// The vertically scrolling container.
#include "guikit/GuiContVSB.h"

#include "guikit/GuiRoot.h"
#include "guikit/GuiScroll.h"

namespace {

// Stacks its children vertically and shows the part starting at m_nTopOffset. SetSize does the
// layout: it measures the children, decides whether to scroll, corrects the offset and sets the
// child offsets. Wheel and bar change the position in m_pScroll and send VScrolled, upon which
// OnNotify copies it to m_nTopOffset and lays out again. Paint records the bar's rectangle, which
// OnMouse then uses to recognise a press on it.
bool Overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

CRGuiContVSB::CRGuiContVSB(bool tabStop)
{
    m_strType = QStringLiteral("ContVSB");
    m_bTabStop = tabStop;
}

CRGuiContVSB::~CRGuiContVSB() = default;

RECT CRGuiContVSB::BarRect() const
{
    const int f = (m_bActive && m_pRoot) ? m_pRoot->m_nFrameWidth : 0;
    // Without a root there are no measured sizes, so fixed defaults stand in, here and in SetSize.
    const int w = m_pRoot ? m_pRoot->m_nVScrollWidth : 16;
    return {m_x + m_cx - f - w, m_y + f + 1, m_x + m_cx - f, m_y + m_cy - f};
}

void CRGuiContVSB::SetSize(int width, int height)
{
    const int f = (m_bActive && m_pRoot) ? m_pRoot->m_nFrameWidth : 0;
    const int inset = (m_bActive && m_pRoot) ? m_pRoot->m_nHInset : 0;
    const int s = m_bActive ? 1 : 0;
    const int gap = m_pRoot ? m_pRoot->m_nScrollGap : 2;
    const int bar = m_pRoot ? m_pRoot->m_nVScrollWidth : 16;
    // Room for the bar is taken off even when nothing scrolls, so child widths do not jump when it
    // appears. Inactive and without a root, a width of 300 leaves 300 - 2 - 16 = 282.
    m_nChildWidth = width - 2 * inset - gap - bar - s;
    int content = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CRGui* child = GetChild(i);
        child->SetSize(m_nChildWidth, 0);
        // Read after SetSize, because the child settles its own height for the given width. An
        // active container adds one pixel between neighbours for the separating line.
        content += child->m_cy + (i > 0 ? s : 0);
    }
    const int visible = height - 2 * f;
    if (content > visible) {
        if (!m_pScroll)
            m_pScroll = std::make_unique<CRGuiVScroll>();
        // Pulls the offset back when content shrank or the view grew: with content 500, visible
        // 200 and offset 350 it becomes 300, so no blank space shows below the end. It precedes
        // Set, which passes the corrected offset to the bar.
        if (content < visible + m_nTopOffset)
            m_nTopOffset = content - visible;
        m_pScroll->Set(content, visible, m_nTopOffset, m_pRoot ? m_pRoot->GetLineHeight() : 20);
        m_bScrolling = 1;
    } else {
        // m_pScroll is kept for later use, so a non-null pointer does not mean that the container
        // scrolls; m_bScrolling has to be tested too.
        m_bScrolling = 0;
        m_nTopOffset = 0;
    }
    // Children scrolled off the top get negative offsets.
    int y = f - m_nTopOffset;
    for (int i = 0; i < GetCount(); ++i) {
        CRGuiContItem& item = GetItem(i);
        item.m_nX = inset;
        item.m_nY = y;
        y += item.m_pChild->m_cy + s;
    }
    m_cx = width;
    m_cy = height;
}

void CRGuiContVSB::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    CRGuiRoot* root = m_pRoot;
    int state = (m_bHasFocus ? GS_FOCUS : 0) | (m_bActive ? GS_STANDALONE : 0);
    RECT r = GetRect();
    if (m_bActive)
        root->DrawContainerFrame(r, state);
    r.top += 1;
    if (r.top >= clip.bottom)
        return;
    RECT bar{r.right - root->m_nVScrollWidth, r.top, r.right, r.bottom};
    m_rcBar = bar;
    if (m_bScrolling && m_pScroll) {
        if (bar.left < clip.right)
            m_pScroll->Paint(root, bar);
    } else {
        root->DrawEmptyScrollArea(bar, false, state);
    }
    // Only the bar's area needs painting, so the children are skipped.
    if (bar.left <= clip.left)
        return;
    const RECT gapRect{bar.left - root->m_nScrollGap, r.top, bar.left, r.bottom};
    root->FillBackground(gapRect);
    RECT content{r.left, r.top, gapRect.left, r.bottom};
    if (m_bActive) {
        root->DrawLine(content.right - 1, content.top, content.right - 1, content.bottom, false, false);
        content.right -= 1;
    }
    CRGuiRoot::ClipState saved;
    // Scrolled children can stick out above and below the content area; clipping keeps them off
    // the surroundings. PopClip below depends on the same flag, which pairs the two calls.
    if (m_bScrolling)
        root->PushClip(content, saved);
    for (int i = 0; i < GetCount(); ++i) {
        CRGui* child = GetChild(i);
        const RECT cr = child->GetRect();
        if (!Overlaps(cr, content))
            continue;
        if (Overlaps(cr, clip))
            child->Paint(clip);
        int below = cr.bottom;
        if (m_bActive) {
            root->DrawLine(content.left, cr.bottom, content.right, cr.bottom, false, false);
            ++below;
        }
        // The top edge moves down past each child, so what is left after the loop is the empty
        // area to fill.
        content.top = std::max(content.top, below);
    }
    if (content.top < content.bottom)
        root->FillBackground(content);
    if (m_bScrolling)
        root->PopClip(saved);
}

void CRGuiContVSB::ScrollIntoView(const RECT* rect)
{
    if (!rect || !m_bScrolling) {
        CRGui::ScrollIntoView(rect);
        return;
    }
    const int f = (m_bActive && m_pRoot) ? m_pRoot->m_nFrameWidth : 0;
    const int innerTop = m_y + f;
    const int innerBottom = m_y + m_cy;
    int shift = rect->bottom - innerBottom > 0 ? rect->bottom - innerBottom : 0;
    if (rect->top + shift < innerTop)
        shift += rect->top - innerTop;
    if (shift == 0) {
        CRGui::ScrollIntoView(rect);
        return;
    }
    m_nTopOffset += shift;
    Relayout();
    // The content has moved by shift, so outer containers are asked about the new place: with a
    // shift of 20, a rectangle from 380 to 420 is passed on as 360 to 400.
    RECT moved = *rect;
    moved.top -= shift;
    moved.bottom -= shift;
    CRGui::ScrollIntoView(&moved);
    Invalidate();
}

int CRGuiContVSB::OnNotify(int code, RGuiArg arg)
{
    if (code != RGuiCode::VScrolled || !m_pScroll)
        return CRGuiCont::OnNotify(code, arg);
    // The content stays put, so redrawing the bar is enough.
    if (m_pScroll->position == m_nTopOffset) {
        if (m_pRoot)
            m_pRoot->InvalidateRect(m_rcBar);
        return 1;
    }
    m_nTopOffset = m_pScroll->position;
    Relayout();
    if (m_pRoot)
        m_pRoot->KeepFocusInView(m_pRoot->IsFocusVisible());
    Invalidate();
    return 1;
}

bool CRGuiContVSB::OnMouse(int type, int flags, int x, int y)
{
    if (CRGuiCont::OnMouse(type, flags, x, y))
        return true;
    // m_rcBar is empty until the first paint gets that far; until then the rectangle is computed.
    const RECT bar = m_rcBar.IsEmpty() ? BarRect() : m_rcBar;
    if (type == RGM_LDOWN && m_bScrolling && m_pScroll && m_pRoot && bar.Contains(POINT{x, y}) &&
        !m_pRoot->GetMouseHandler()) {
        m_pRoot->InvalidateRect(bar);
        // The handler holds a plain pointer to the scroll object. SetSize creates that object once
        // and does not replace it, so a layout during the drag leaves the pointer valid.
        m_pRoot->SetMouseHandler(std::make_unique<CRGuiMsHndlrVSB>(this, bar, m_pScroll.get(), x, y));
        return true;
    }
    return false;
}

bool CRGuiContVSB::OnWheel(int x, int y, int lines)
{
    if (CRGuiCont::OnWheel(x, y, lines))
        return true;
    if (!m_bScrolling || !m_pScroll)
        return false;
    // Multiplied as long long so that a large line count cannot overflow.
    const long long raw = static_cast<long long>(lines) * m_pScroll->GetStep();
    // One wheel event moves at most a page: 3 lines of 20 on a page of 50 give 50, not 60.
    const int delta = int(std::clamp<long long>(raw, -m_pScroll->page, m_pScroll->page));
    m_pScroll->Step(delta);
    OnNotify(RGuiCode::VScrolled, lines);
    // Also true at either end of the range, so an outer container does not start scrolling
    // instead.
    return true;
}

// The plain list: row layout, painting, scrolling by rows and the focus notification.
#include "guikit/GuiList.h"

#include "guikit/GuiLRow.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiScroll.h"

namespace {

bool Overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

CRGuiList::CRGuiList()
{
    m_strType = QStringLiteral("List");
}

CRGuiList::~CRGuiList() = default;

// The bar's width is taken off even when nothing scrolls, so the text width stays the same when
// scrolling starts. The last 1 is the line between rows and gap. Without a root, a width of 200
// gives 200 - 0 - 2 - 16 - 1 = 181.
void CRGuiList::SetTextWidth(int width)
{
    const int inset = m_pRoot ? m_pRoot->m_nHInset : 0;
    const int gap = m_pRoot ? m_pRoot->m_nScrollGap : 2;
    const int bar = m_pRoot ? m_pRoot->m_nVScrollWidth : 16;
    m_nTextWidth = width - 2 * inset - gap - bar - 1;
}

int CRGuiList::GetHeadingHeight() const
{
    return m_bShowHeading ? (m_pRoot ? m_pRoot->GetTextHeight() : 20) : 0;
}

RECT CRGuiList::BodyRect() const
{
    const int f = m_pRoot ? m_pRoot->m_nFrameWidth : 0;
    const int heading = m_bShowHeading ? GetHeadingHeight() + 1 : 0;
    return {m_x + f, m_y + f + heading, m_x + m_cx - f, m_y + m_cy - f};
}

// Rows are sized first, because their tallest height fixes the shared row height, and that decides
// how many whole rows fit. With height 205, frame 2, heading 20 and rows 19 tall, the row height
// is 20 and (205 - 4 - 20) / 20 gives 9 rows.
void CRGuiList::SetSize(int width, int height)
{
    SetTextWidth(width);
    int tallest = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CRGui* row = GetChild(i);
        row->SetSize(m_nTextWidth, 0);
        tallest = std::max(tallest, int(row->m_cy));
    }
    // The extra pixel holds the separator line. As tallest starts at 0, the result is at least 1,
    // so the division below also works for an empty list.
    m_nRowHeight = tallest + 1;
    const int f = m_pRoot ? m_pRoot->m_nFrameWidth : 0;
    const int heading = GetHeadingHeight();
    m_nVisRows = std::max(0, (height - 2 * f - heading) / m_nRowHeight);
    const int count = GetCount();
    if (m_nVisRows < count) {
        if (!m_pScroll)
            m_pScroll = std::make_unique<CRGuiVScroll>();
        // Pulls the top back so the last page stays full: 12 rows, 9 visible and a top of 5 give a
        // top of 3.
        if (count < m_nTopRow + m_nVisRows)
            m_nTopRow = count - m_nVisRows;
        m_nTopRow = std::max(0, m_nTopRow);
        m_pScroll->Set(count, m_nVisRows, m_nTopRow, 1);
        m_bScrolling = 1;
    } else {
        m_bScrolling = 0;
        m_nTopRow = 0;
    }
    const int inset = m_pRoot ? m_pRoot->m_nHInset : 0;
    for (int i = 0; i < count; ++i) {
        CRGuiContItem& item = GetItem(i);
        item.m_nX = inset;
        // Rows scrolled away still get positions, outside the body. With frame 2, heading 20, row
        // height 20 and top row 3, row 0 lands at -37 and row 3 at 23.
        item.m_nY = f + heading - m_nRowHeight * m_nTopRow + 1 + i * m_nRowHeight;
    }
    m_cx = width;
    m_cy = height;
}

void CRGuiList::PaintHeading()
{
    if (m_pRoot)
        DrawText(m_rcHeading, JUSTIFY_LEFT, m_strHeading, false);
}

// The heading and scroll bar rectangles stored here are what the mouse handling tests later, so
// hits follow the last paint that set them.
void CRGuiList::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    CRGuiRoot* root = m_pRoot;
    RECT r = GetRect();
    root->DrawContainerFrame(r, m_bHasFocus ? GS_FOCUS : 0);
    int bodyTop = r.top;
    if (m_bShowHeading) {
        m_rcHeading = {r.left, r.top, r.right, r.top + root->GetTextHeight()};
        PaintHeading();
        root->DrawLine(r.left - 1, m_rcHeading.bottom, r.right + 1, m_rcHeading.bottom, true, false);
        bodyTop = m_rcHeading.bottom + 1;
    }
    if (bodyTop >= clip.bottom)
        return;
    const int barWidth = root->m_nVScrollWidth;
    root->FillBackground({r.right - barWidth, bodyTop, r.right, bodyTop + 1});
    m_rcScrollBar = {r.right - barWidth, bodyTop + 1, r.right, r.bottom};
    if (!m_bScrolling || !m_pScroll)
        root->DrawEmptyScrollArea(m_rcScrollBar, false, 0);
    else if (Overlaps(m_rcScrollBar, clip))
        m_pScroll->Paint(root, m_rcScrollBar);
    const int gapLeft = m_rcScrollBar.left - root->m_nScrollGap;
    if (clip.left >= gapLeft)
        return;
    root->FillBackground({gapLeft, bodyTop, m_rcScrollBar.left, r.bottom});
    const int bodyRight = gapLeft - 1;
    root->DrawLine(bodyRight, bodyTop, bodyRight, r.bottom, true, false);
    CRGuiLRow* focusRow = nullptr;
    int y = bodyTop;
    const int last = std::min(GetCount(), m_nTopRow + m_nVisRows);
    for (int i = m_nTopRow; i < last; ++i) {
        CRGui* row = GetChild(i);
        const RECT strip{r.left, y, bodyRight, y + m_nRowHeight - 1};
        const RECT rr = row->GetRect();
        if (Overlaps(strip, clip)) {
            // The part of the strip covered by the row's own rectangle. Filling just the rest
            // spares the row's area from being cleared before the row draws.
            const RECT inner{std::max(rr.left, strip.left), std::max(rr.top, strip.top),
                             std::min(rr.right, strip.right), std::min(rr.bottom, strip.bottom)};
            if (inner.IsEmpty())
                root->FillBackground(strip);
            else
                root->FillAround(strip, inner);
            row->Paint(clip);
        }
        root->DrawLine(r.left, strip.bottom, bodyRight, strip.bottom, false, false);
        // The focus is drawn after the loop, or later rows and separator lines could paint over
        // it.
        if (row->GetState() & GS_HASFOCUS)
            focusRow = dynamic_cast<CRGuiLRow*>(row);
        y += m_nRowHeight;
    }
    if (y < r.bottom)
        root->FillBackground({r.left, y, bodyRight, r.bottom});
    if (focusRow)
        focusRow->PaintFocus();
}

// A rectangle that is partly outside the body counts as not visible. The question then goes up
// through the parents, with the list's own rectangle standing in when none was given.
bool CRGuiList::IsRectVisible(const RECT* rect) const
{
    if (rect) {
        RECT body = GetRect();
        if (m_bShowHeading)
            body.top += GetHeadingHeight() + 1;
        if (rect->left < body.left || rect->top < body.top || rect->right > body.right || rect->bottom > body.bottom)
            return false;
    }
    const RECT own = GetRect();
    return m_pParent ? m_pParent->IsRectVisible(rect ? rect : &own) : true;
}

// The row is found from the rectangle's centre, and the top moves just far enough to show it. With
// row height 20, frame 2, heading 20, m_y 0, top 3 and 9 visible rows, a centre of 212 gives (212
// + 60 - 22) / 20 = row 12, so the top becomes 4.
void CRGuiList::ScrollIntoView(const RECT* rect)
{
    if (!rect || !m_bScrolling || m_nRowHeight <= 0) {
        CRGui::ScrollIntoView(rect);
        return;
    }
    const int f = m_pRoot ? m_pRoot->m_nFrameWidth : 0;
    const int centre = (rect->top + rect->bottom) / 2;
    int row = (centre + m_nTopRow * m_nRowHeight - f - m_y - GetHeadingHeight()) / m_nRowHeight;
    row = std::clamp(row, 0, std::max(0, GetCount() - 1));
    const int oldTop = m_nTopRow;
    if (row < m_nTopRow)
        m_nTopRow = row;
    else if (row >= m_nTopRow + m_nVisRows)
        m_nTopRow = row - m_nVisRows + 1;
    if (m_nTopRow == oldTop) {
        CRGui::ScrollIntoView(rect);
        return;
    }
    Relayout();
    // The caller's rectangle predates the scroll. It is shifted by the rows moved, here 20 * (3 -
    // 4) = -20, so the base call works with the place the element has now.
    RECT moved = *rect;
    moved.top += m_nRowHeight * (oldTop - m_nTopRow);
    moved.bottom += m_nRowHeight * (oldTop - m_nTopRow);
    CRGui::ScrollIntoView(&moved);
    Invalidate();
}

void CRGuiList::RelayoutKeepingFocus()
{
    Relayout();
    // The editor follows a focus element still in view and hides when it scrolled away.
    if (m_pRoot)
        m_pRoot->KeepFocusInView(m_pRoot->IsFocusVisible());
    Invalidate();
}

int CRGuiList::OnNotify(int code, RGuiArg arg)
{
    if (code != RGuiCode::VScrolled || !m_pScroll)
        return CRGuiCont::OnNotify(code, arg);
    // With the top row unchanged, a repaint of the bar is enough and the layout is left alone.
    if (m_pScroll->position == m_nTopRow) {
        if (m_pRoot)
            m_pRoot->InvalidateRect(m_rcScrollBar);
        return 1;
    }
    m_nTopRow = m_pScroll->position;
    RelayoutKeepingFocus();
    return 1;
}

void CRGuiList::OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath)
{
    CRGuiCont::OnFocusChange(oldPath, newPath);
    if (m_pRoot)
        m_pRoot->PostNotify(RGuiCode::ListFocus, 0);
}

bool CRGuiList::OnMouse(int type, int flags, int x, int y)
{
    // Only the rows shown take events: rows scrolled away lie under the heading or below.
    const int i = ChildAt(x, y);
    if (i >= m_nTopRow && i < m_nTopRow + m_nVisRows && BodyRect().Contains(POINT{x, y}) &&
        GetChild(i)->OnMouse(type, flags, x, y))
        return true;
    if (m_bShowHeading && m_rcHeading.Contains(POINT{x, y}) && OnHeadingMouse(type, flags, x, y))
        return true;
    if (type == RGM_LDOWN && m_bScrolling && m_pScroll && m_pRoot && m_rcScrollBar.Contains(POINT{x, y}) &&
        !m_pRoot->GetMouseHandler()) {
        m_pRoot->InvalidateRect(m_rcScrollBar);
        // The handler gets a plain pointer while the list keeps ownership. SetSize creates the bar
        // once and keeps it when scrolling stops, so the pointer holds as long as the list lives.
        m_pRoot->SetMouseHandler(std::make_unique<CRGuiMsHndlrVSB>(this, m_rcScrollBar, m_pScroll.get(), x, y));
        return true;
    }
    return CRGui::OnMouse(type, flags, x, y);
}

bool CRGuiList::OnWheel(int x, int y, int lines)
{
    const int i = ChildAt(x, y);
    if (i >= m_nTopRow && i < m_nTopRow + m_nVisRows && GetChild(i)->OnWheel(x, y, lines))
        return true;
    if (!m_bScrolling || !m_pScroll)
        return false;
    // The product is formed in 64 bits so it can't overflow, then limited to one page: 15 lines at
    // step 1 with a page of 9 move 9 rows.
    const long long raw = static_cast<long long>(lines) * m_pScroll->GetStep();
    m_pScroll->Step(int(std::clamp<long long>(raw, -m_pScroll->page, m_pScroll->page)));
    OnNotify(RGuiCode::VScrolled, lines);
    return true;
}

// Moves the top by the least that shows the row, and not at all if it is already in view. Without
// relayout the items keep their old positions until the next layout.
void CRGuiList::ScrollToRow(int index, bool relayout)
{
    if (!m_bScrolling)
        return;
    if (index < m_nTopRow)
        m_nTopRow = index;
    else if (index >= m_nTopRow + m_nVisRows)
        m_nTopRow = index - m_nVisRows + 1;
    if (relayout && m_pRoot && m_pRoot->IsReady()) {
        Relayout();
        Invalidate();
    }
}

// The index is taken as given; SetSize brings it back into range while the list scrolls.
void CRGuiList::SetTopRow(int index, bool relayout)
{
    if (!m_bScrolling || index == m_nTopRow)
        return;
    m_nTopRow = index;
    if (relayout && m_pRoot && m_pRoot->IsReady()) {
        Relayout();
        Invalidate();
    }
}

// The drop-down list window: placement below or above its element, scrolling, keys and mouse,
// and the choice it reports to the root that opened it.
#include "guikit/GuiRootDrop.h"

#include "foundation/Font.h"
#include "foundation/ScreenFns.h"
#include "guikit/GuiKeys.h"
#include "guikit/GuiScroll.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

// The highlight of the current row.
constexpr COLORREF kSelection = RGB(191, 219, 255);

}  // namespace

// Runs a drop-down list as a root window of its own, without a parent widget, on behalf of the
// root that opens it. Open stores the rows, Layout sizes and shows the window, and EnsureVisible
// brings the current row into view. Keys and mouse change m_nCurRow, and the result goes back as a
// posted DropChoice with the row, or -1 for a dismissal. The list does not close itself after a
// choice; Close ends it. While m_pOwnerElem is set the list counts as open, and m_nTopRow has to
// agree with the scroll bar's position.
CRGuiRootDrop::CRGuiRootDrop(CRGuiRoot* owner) : CRGuiRoot(nullptr), m_pOwnerRoot(owner)
{
    // The list shows in the font of the root that opens it.
    m_pFont = std::make_unique<CRFont>(owner->GetFontDesc(0));
    // The font table is emptied before the metrics are set up, so that entries made before m_pFont
    // was replaced are not used for the list.
    m_fonts.clear();
    InitMetrics();
    setAttribute(Qt::WA_ShowWithoutActivating);
}

CRGuiRootDrop::~CRGuiRootDrop() = default;

void CRGuiRootDrop::Open(CRGui* element, std::vector<QString> texts, int current, int maxRows, bool activate,
                         const std::vector<QPixmap>* images, bool closeOnFocusLoss)
{
    if (isVisible()) {
        // Hiding runs hideEvent at once; the flag stops it from posting a dismissal for the old
        // list, which would arrive when the new one is already open.
        m_bClosing = true;
        hide();
        m_bClosing = false;
    }
    // An activated list takes the keyboard and closes when the user clicks elsewhere; the
    // list of a field with an editor leaves the keyboard with the editor, so it is a window
    // of the kind that never takes the activation.
    const Qt::WindowFlags flags = activate ? Qt::Popup | Qt::FramelessWindowHint
                                           : Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
    // Changing the flags of a Qt widget hides it and can remake its native window, so this is done
    // only on a real change; show() in Layout brings the window back.
    if (windowFlags() != flags)
        setWindowFlags(flags);
    m_texts = std::move(texts);
    m_nMaxRows = maxRows;
    m_bCloseOnFocusLoss = closeOnFocusLoss;
    // Layout returns at once without an owner element, so this must be set before it is called.
    m_pOwnerElem = element;
    // With no selection the first row becomes the current one, so Return has a row to report.
    m_nCurRow = current < 0 ? 0 : current;
    m_nTopRow = 0;
    m_images.clear();
    // The pixmaps are copied, so the caller's vector need not outlive this call. A null pointer
    // means a list without images.
    if (images)
        m_images = *images;
    // EnsureVisible depends on the number of visible rows and the scrolling flag, both of which
    // Layout sets.
    Layout(activate);
    EnsureVisible();
    update();
}

// Ends the list without reporting anything: the flag silences hideEvent, and clearing the owner
// element makes the key methods and GetOpenCombo treat the list as closed. The window and its
// scroll bar object stay for the next Open.
void CRGuiRootDrop::Close()
{
    m_bClosing = true;
    hide();
    m_bClosing = false;
    m_texts.clear();
    m_images.clear();
    m_pOwnerElem = nullptr;
}

void CRGuiRootDrop::Layout(bool activate)
{
    if (!m_pOwnerElem)
        return;
    const int rowHeight = GetRowHeight();
    const int count = int(m_texts.size());
    int visible = std::min(m_nMaxRows, count);
    RECT r = m_pOwnerElem->GetRect();
    // An element that does not stand alone is widened by the border on each side, so that the list
    // lines up with the outline around its cell.
    if (!(m_pOwnerElem->GetState() & GS_STANDALONE)) {
        r.left -= m_nBorder;
        r.top -= m_nBorder;
        r.right += m_nBorder;
        r.bottom += m_nBorder;
    }
    const QPoint topLeft = m_pOwnerRoot->mapToGlobal(QPoint(r.left, r.top));
    const int width = r.right - r.left;
    const int top = topLeft.y();
    const int bottom = topLeft.y() + (r.bottom - r.top);
    // One border is counted, not two, because the edge towards the element is outside the window.
    int height = m_nBorder + rowHeight * visible;
    const RECT work = GetWorkAreaNear(topLeft.x(), topLeft.y());
    const int below = work.bottom - bottom;
    const int above = top - work.top;
    // The list opens upward only when it does not fit below and there is more room above. With
    // 20-pixel rows and a border of 1, five rows need 101 pixels: 60 below and 300 above go
    // upward, while 60 below and 50 above stay below.
    m_bUpward = below < height && below < above;
    const int room = m_bUpward ? above : below;
    // Whole rows are dropped until the list fits. In the case of 60 pixels below, 101 shrinks
    // through 81 and 61 to 41, which leaves two rows and a scroll bar.
    while (height > room && visible > 0) {
        --visible;
        height -= rowHeight;
    }
    m_nVisRows = visible;
    if (visible < count) {
        // The scroll bar object is made at the first need and kept; m_bScrolling, not the pointer,
        // tells whether this list scrolls.
        if (!m_pScroll)
            m_pScroll = std::make_unique<CRGuiVScroll>();
        m_nTopRow = std::clamp(m_nTopRow, 0, count - visible);
        m_pScroll->Set(count, visible, m_nTopRow, 1);
        m_bScrolling = 1;
    } else {
        m_nVisRows = count;
        m_bScrolling = 0;
        m_nTopRow = 0;
    }
    const int y = m_bUpward ? top - m_nBorder - height : bottom - m_nBorder;
    setGeometry(topLeft.x(), y, width, std::max(height, 1));
    show();
    raise();
    // The window is set to show without activation, so a list that takes the keyboard has to ask
    // for it here; otherwise the keyboard stays with the editor.
    if (activate) {
        activateWindow();
        setFocus(Qt::PopupFocusReason);
    }
}

// Scrolls by the least amount: with five visible rows from row 0, current row 7 moves the top to
// 3, so rows 3 to 7 show. The scroll bar's position is set as well, or the next scroll
// notification would see a difference and jump back.
void CRGuiRootDrop::EnsureVisible()
{
    if (!m_bScrolling || m_nCurRow < 0)
        return;
    if (m_nCurRow < m_nTopRow)
        m_nTopRow = m_nCurRow;
    else if (m_nCurRow >= m_nTopRow + m_nVisRows)
        m_nTopRow = m_nCurRow - m_nVisRows + 1;
    if (m_pScroll)
        m_pScroll->position = m_nTopRow;
}

int CRGuiRootDrop::RowAt(int x, int y) const
{
    const int v = (y - (m_bUpward ? m_nBorder : 1)) / GetRowHeight();
    if (v < 0)
        return m_nTopRow;
    // A point below the rows counts as the last visible one: with five rows from top row 3, a
    // computed 9 is cut to 4 and gives row 7.
    return std::min(v, m_nVisRows - 1) + m_nTopRow;
}

// The arguments are ignored; the list takes its window's size and stacks no children as the base
// class does.
void CRGuiRootDrop::SetSize(int, int)
{
    m_cx = width();
    m_cy = height();
}

void CRGuiRootDrop::Paint(const RECT& clip)
{
    RECT r{0, 0, width(), height()};
    // The list joins its element: the outline's edge towards it lies outside the window.
    if (m_bUpward)
        r.bottom += m_nBorder;
    else
        r.top -= m_nBorder;
    DrawOutline(r, m_colors[ClrBoxEdge]);
    r = {r.left + m_nBorder, r.top + m_nBorder, r.right - m_nBorder, r.bottom - m_nBorder};
    if (m_bScrolling && m_pScroll) {
        // The rectangle is kept because OnMouse and the repaints of the bar use it; it is valid
        // only after a paint with scrolling on.
        m_rcScrollBar = {r.right - m_nVScrollWidth, r.top, r.right, r.bottom};
        m_pScroll->Paint(this, m_rcScrollBar);
        r.right = m_rcScrollBar.left;
    }
    const int rowHeight = GetRowHeight();
    int y = r.top;
    for (int i = 0; i < m_nVisRows; ++i) {
        const int row = m_nTopRow + i;
        if (row >= int(m_texts.size()))
            break;
        const RECT rr{r.left, y, r.right, y + rowHeight};
        const COLORREF back = row == m_nCurRow ? kSelection : m_colors[ClrBackground];
        FillRect(rr, back);
        RECT text{rr.left + m_nTextMargin, rr.top, rr.right - m_nTextMargin, rr.bottom};
        // Images may be missing for single rows or at the end of the vector; the text of such a
        // row starts at the plain margin. With 20-pixel rows an image is 18 pixels square and
        // moves the text 24 to the right when the margin is 4.
        if (size_t(row) < m_images.size() && !m_images[size_t(row)].isNull() && m_pDC) {
            const RECT square{text.left + 1, rr.top + 1, text.left + rowHeight - 1, rr.bottom - 1};
            m_pDC->drawPixmap(QRect(square.left, square.top, square.right - square.left, square.bottom - square.top),
                              m_images[size_t(row)]);
            text.left += rowHeight + m_nTextMargin;
        }
        FillAndDrawText(text, JUSTIFY_LEFT, 0, m_colors[ClrText], back, m_texts[size_t(row)], false);
        y += rowHeight;
    }
    // The background is not erased before a paint, so the strip under the last row has to be
    // filled too.
    if (y < r.bottom)
        FillBackground({r.left, y, r.right, r.bottom});
}

void CRGuiRootDrop::ChooseRow(int row)
{
    m_nCurRow = row;
    // The choice is posted, not handled directly, so the owner acts on it after the running mouse
    // or key handler has returned.
    m_pOwnerRoot->PostSelf(RGuiCode::DropChoice, row);
}

bool CRGuiRootDrop::OnMouse(int type, int flags, int x, int y)
{
    if (m_bScrolling && m_pScroll && m_rcScrollBar.Contains(POINT{x, y})) {
        // On the bar only a press with no handler active starts a drag. Moves and releases there
        // return false, so they neither change the current row nor choose one.
        if (type != RGM_LDOWN || GetMouseHandler())
            return false;
        InvalidateRect(m_rcScrollBar);
        SetMouseHandler(std::make_unique<CRGuiMsHndlrVSB>(this, m_rcScrollBar, m_pScroll.get(), x, y));
        return true;
    }
    // RowAt needs at least one row to give a usable index.
    if (m_texts.empty())
        return false;
    const int row = RowAt(x, y);
    switch (type) {
    case RGM_LDOWN:
    case RGM_MOVE:
        // Pressing and moving only shift the highlight, and the release chooses, so the user can
        // press on one row and let go on another. The repaint is skipped while the row stays the
        // same.
        if (row != m_nCurRow) {
            m_nCurRow = row;
            update();
        }
        return true;
    case RGM_LUP:
        ChooseRow(row);
        return true;
    default:
        return false;
    }
}

int CRGuiRootDrop::OnNotify(int code, RGuiArg arg)
{
    if (code != RGuiCode::VScrolled || !m_pScroll)
        return CRGuiRoot::OnNotify(code, arg);
    // The bar's position is the source here and m_nTopRow follows it. When the top row is
    // unchanged, repainting the bar is enough. The current row may scroll out of view until a key
    // moves it.
    if (m_pScroll->position != m_nTopRow) {
        m_nTopRow = m_pScroll->position;
        update();
    } else {
        InvalidateRect(m_rcScrollBar);
    }
    return 1;
}

bool CRGuiRootDrop::OnWheel(int x, int y, int lines)
{
    if (!m_bScrolling || !m_pScroll)
        return false;
    // At most one page per event: with a step of 1 and a page of 5, the 10000 lines that stand for
    // a page become 5.
    const int delta = std::clamp(lines * m_pScroll->GetStep(), -m_pScroll->page, m_pScroll->page);
    m_pScroll->Step(delta);
    OnNotify(RGuiCode::VScrolled, lines);
    return true;
}

// Serves both ways in: keyPressEvent when the list has the keyboard, and the owner's DropDownKey
// when the editor keeps it. Tab moves down and Shift+Tab up. At the first or last row the arrows
// still return true, so the key does not go on to the element.
bool CRGuiRootDrop::HandleKey(int vk, bool shift)
{
    if (!m_pOwnerElem)
        return false;
    if (vk == VK_TAB)
        vk = shift ? VK_UP : VK_DOWN;
    switch (vk) {
    case VK_RETURN:
        ChooseRow(m_nCurRow);
        return true;
    case VK_ESCAPE:
        m_pOwnerRoot->PostSelf(RGuiCode::DropChoice, -1);
        return true;
    case VK_UP:
        if (m_nCurRow > 0) {
            --m_nCurRow;
            EnsureVisible();
            update();
        }
        return true;
    case VK_DOWN:
        if (m_nCurRow + 1 < int(m_texts.size())) {
            ++m_nCurRow;
            EnsureVisible();
            update();
        }
        return true;
    default:
        return false;
    }
}

void CRGuiRootDrop::keyPressEvent(QKeyEvent* e)
{
    const int vk = VkFromKeyEvent(e);
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, so that counts as shift as well.
    const bool shift = (e->modifiers() & Qt::ShiftModifier) != 0 || e->key() == Qt::Key_Backtab;
    const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
    if (IsTreeKey(vk, ctrl)) {
        if (HandleKey(vk, shift)) {
            e->accept();
            return;
        }
        // Keys the list does not use go to the element that opened it, so it still reacts while
        // the list has the keyboard.
        if (m_pOwnerElem && m_pOwnerElem->OnKeyDown(vk)) {
            e->accept();
            return;
        }
    }
    // Calls QWidget directly and passes over the base root's key handling, which is meant for a
    // tree of elements.
    QWidget::keyPressEvent(e);
}

void CRGuiRootDrop::hideEvent(QHideEvent* e)
{
    CRGuiRoot::hideEvent(e);
    // Hidden by the system (a click elsewhere closes an activated list): the owner hears it.
    if (!m_bClosing && m_pOwnerElem && m_bCloseOnFocusLoss)
        m_pOwnerRoot->PostSelf(RGuiCode::DropChoice, -1);
}

// --- the owner root's side ------------------------------------------------------------------

void CRGuiRoot::OpenDropDown(CRGui* element, std::vector<QString> texts, int current, int maxRows, bool activate,
                             const std::vector<QPixmap>* images, bool closeOnFocusLoss)
{
    // Made at the first use and kept by this root; later calls reuse the window, even while it is
    // still showing another element's list.
    if (!m_pDropDown)
        m_pDropDown = std::make_unique<CRGuiRootDrop>(this);
    m_pDropDown->Open(element, std::move(texts), current, maxRows, activate, images, closeOnFocusLoss);
}

void CRGuiRoot::CloseDropDown()
{
    if (m_pDropDown)
        m_pDropDown->Close();
}

CRGui* CRGuiRoot::GetOpenCombo() const
{
    // The element is returned until Close clears it, so a list hidden by the system still counts
    // as open up to then.
    return m_pDropDown ? m_pDropDown->GetOwnerElement() : nullptr;
}

bool CRGuiRoot::DropDownKey(int vk)
{
    // False tells the caller that no list took the key, so it can be handled as usual.
    if (!m_pDropDown || !m_pDropDown->GetOwnerElement())
        return false;
    return m_pDropDown->HandleKey(vk, IsShiftDown());
}

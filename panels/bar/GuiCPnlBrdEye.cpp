// The Bird's Eye View panel and its thumbnail element.
#include "panels/bar/GuiCPnlBrdEye.h"

#include "guikit/GuiRoot.h"
#include "panels/bar/CPnlHost.h"
#include "panels/bar/CPnlKinds.h"

#include <QPainter>

namespace {

// The tint over the part of the drawing the window shows: white becomes this light blue.
constexpr COLORREF kViewTint = 0xFFC0C0;

// Meant for non-negative values: 2.4 gives 2 and 2.5 gives 3.
int RoundHalfUp(double value) { return int(value + 0.5); }

RECT Shifted(const RECT& r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

}  // namespace

// Fits the largest rectangle of the given proportions into rect and centres it. Width is tried
// first: for a 200 x 100 area and a 400 x 400 drawing the height would be 200, too much, so height
// 100 is used, width becomes 100 and left is 50. A size of zero or less on either side gives an
// empty rectangle.
RECT MatchRectAspect(const RECT& rect, int width, int height)
{
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    if (width <= 0 || height <= 0 || w <= 0 || h <= 0)
        return {};
    int fw = w;
    int fh = int(double(w) * height / width);
    if (fh > h) {
        fh = h;
        fw = int(double(h) * width / height);
    }
    const int left = rect.left + (w - fw) / 2;
    const int top = rect.top + (h - fh) / 2;
    return {left, top, left + fw, top + fh};
}

// Places the picture in the element's own coordinates and drops the cached thumbnail, so the next
// Paint renders one of the new size. Without a drawing both rectangles become empty, which Paint
// and OnMouse take as having nothing to show or drag.
void CRGuiBrdEye::SetSize(int width, int height)
{
    m_cx = width;
    m_cy = height;
    RCPnlView view;
    if (GetCPnlHost().GetActiveView(view) && view.dwgWidth > 0 && view.dwgHeight > 0) {
        m_rcPicture = MatchRectAspect({0, 0, width, height}, view.dwgWidth, view.dwgHeight);
        m_thumb = QImage();
        ComputeViewRect();
    } else {
        m_rcPicture = {};
        m_rcView = {};
    }
}

void CRGuiBrdEye::ComputeViewRect()
{
    RCPnlView view;
    const int p = m_rcPicture.right - m_rcPicture.left;
    if (p <= 0 || !GetCPnlHost().GetActiveView(view)) {
        m_rcView = {};
        return;
    }
    // Drawing units per picture pixel. One factor serves both directions because the picture keeps
    // the drawing's proportions. A drawing 2000 wide in a picture 200 wide gives 10, so scroll
    // position 500 with a client width of 800 covers pixels 50 to 130.
    const double s = double(view.dwgWidth) / p;
    m_rcView = {m_rcPicture.left + RoundHalfUp(view.scrollX / s), m_rcPicture.top + RoundHalfUp(view.scrollY / s),
                m_rcPicture.left + RoundHalfUp((view.scrollX + view.clientWidth) / s),
                m_rcPicture.top + RoundHalfUp((view.scrollY + view.clientHeight) / s)};
}

// Bit 0 of flags means only the scroll position or window size matters: the view rectangle is
// recomputed and the thumbnail kept. Otherwise the picture is rebuilt too.
bool CRGuiBrdEye::Reload(int flags)
{
    if (flags & 1) {
        ComputeViewRect();
    } else {
        // SetSize drops the image only while there is a drawing, so it is dropped here for the
        // other case as well.
        m_thumb = QImage();
        // The element's origin is kept: the picture is laid out again at the current size.
        SetSize(m_cx, m_cy);
    }
    if (m_pRoot)
        Invalidate();
    return true;
}

void CRGuiBrdEye::Paint(const RECT&)
{
    if (!m_pRoot || !m_pRoot->GetPaintDC())
        return;
    m_pRoot->FillRect(GetRect(), RCPnlColors::Background());
    if (m_rcPicture.IsEmpty())
        return;
    const RECT picture = Shifted(m_rcPicture, m_x, m_y);
    m_pRoot->FillRect(picture, RGB(255, 255, 255));
    const QSize size(picture.right - picture.left, picture.bottom - picture.top);
    // Rendered on demand and kept, so scrolling repaints without rendering the drawing again. If
    // the host returns a null image, the next paint asks again.
    if (m_thumb.isNull())
        m_thumb = GetCPnlHost().RenderThumbnail(size);
    QPainter& painter = *m_pRoot->GetPaintDC();
    if (!m_thumb.isNull())
        painter.drawImage(QPoint(picture.left, picture.top), m_thumb);
    if (!m_rcView.IsEmpty()) {
        const RECT view = Shifted(m_rcView, m_x, m_y);
        const QRect r(view.left, view.top, view.right - view.left, view.bottom - view.top);
        painter.save();
        // Multiplying turns white paper into the tint and leaves black lines black, so the drawing
        // stays readable under it. The save and restore around it keep this mode from affecting
        // elements painted later.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(r, QColor(GetRValue(kViewTint), GetGValue(kViewTint), GetBValue(kViewTint)));
        painter.restore();
        m_pRoot->DrawOutline(view, RCPnlColors::ViewFrame());
    }
}

void CRGuiBrdEye::MoveViewRect(int dx, int dy)
{
    m_rcView = {m_rcView.left + dx, m_rcView.top + dy, m_rcView.right + dx, m_rcView.bottom + dy};
}

// The inverse of ComputeViewRect: at 10 units per pixel, a rectangle 50 pixels into the picture
// means scroll position 500, and with the view at 420 the host is asked to scroll by 80. The
// rectangle itself is not adjusted to where the view really ends up; ComputeViewRect does that.
void CRGuiBrdEye::ApplyViewRect()
{
    RCPnlView view;
    const int p = m_rcPicture.right - m_rcPicture.left;
    if (p <= 0 || !GetCPnlHost().GetActiveView(view))
        return;
    const double s = double(view.dwgWidth) / p;
    const int x = RoundHalfUp((m_rcView.left - m_rcPicture.left) * s);
    const int y = RoundHalfUp((m_rcView.top - m_rcPicture.top) * s);
    GetCPnlHost().ScrollViewBy(x - view.scrollX, y - view.scrollY);
    if (m_pRoot)
        Invalidate();
}

bool CRGuiBrdEye::OnMouse(int type, int flags, int x, int y)
{
    if (!m_pRoot || m_rcPicture.IsEmpty())
        return CRGui::OnMouse(type, flags, x, y);
    // The rectangles are the element's own coordinates.
    const int rootX = x;
    const int rootY = y;
    x -= m_x;
    y -= m_y;
    switch (type) {
    case RGM_LDOWN:
        m_nLastX = x;
        m_nLastY = y;
        m_bDragging = 1;
        // A press outside the view rectangle centres it on the pointer: one spanning 50 to 130
        // moves by 60 for a press at 150. A press inside leaves it in place, so a drag starts
        // without a jump.
        if (!m_rcView.Contains(POINT{x, y})) {
            MoveViewRect(x - (m_rcView.left + m_rcView.right) / 2, y - (m_rcView.top + m_rcView.bottom) / 2);
            ApplyViewRect();
        }
        m_pRoot->CaptureMouse(true);
        return true;
    case RGM_MOVE:
        if (!m_bDragging)
            break;
        // Moves by the distance since the last event, so the last position must be updated each
        // time.
        MoveViewRect(x - m_nLastX, y - m_nLastY);
        m_nLastX = x;
        m_nLastY = y;
        ApplyViewRect();
        return true;
    case RGM_LUP:
        if (!m_bDragging)
            break;
        m_pRoot->CaptureMouse(false);
        m_bDragging = 0;
        MoveViewRect(x - m_nLastX, y - m_nLastY);
        m_nLastX = x;
        m_nLastY = y;
        ApplyViewRect();
        // Sent once for each press and release, even without a move between them, and after the
        // final scroll.
        PostCPnlNotify(this, 31, 0);
        return true;
    default:
        break;
    }
    // The base class gets the untranslated coordinates.
    return CRGui::OnMouse(type, flags, rootX, rootY);
}

CRGuiCPnlBrdEye::CRGuiCPnlBrdEye(CRCPnlSet& set) : CRGuiCPnl(set, RCPnlKind::BrdEye, true, true)
{
    // The panel can be minimized, so the three title buttons are children 0 to 2 and this element
    // becomes child 3, the index SetSize passes to PlaceBody.
    AddNew<CRGuiBrdEye>();
}

bool CRGuiCPnlBrdEye::Reload(int flags) { return GetBrdEye()->Reload(flags); }

void CRGuiCPnlBrdEye::SetSize(int width, int height)
{
    // Must come first, because PlaceBody works from the size set here.
    CRGuiCPnl::SetSize(width, height);
    PlaceBody(3);
}

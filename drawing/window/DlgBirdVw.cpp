// The bird's-eye navigator: its placement and sizing at the page's aspect, the thumbnail with the
// inverted view rectangle, and the drags that scroll the drawing window.
#include "drawing/window/DlgBirdVw.h"

#include "drawing/display/DwgThumb.h"
#include "drawing/display/DwgVwMap.h"
#include "drawing/window/DwgWndHooks.h"
#include "drawing/window/WndDwg.h"
#include "foundation/Geometry.h"
#include "foundation/PrefNames.h"
#include "foundation/QtRect.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ScreenFns.h"
#include "model/drawing/SorbelDwg.h"
#include "platform/ProcessState.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <optional>

namespace {

// The thumbnail height of the dialog template, when no placement is stored.
constexpr int kTemplateHeight = 160;
// Used on both sides of the thumbnail, and above, between and below the two controls.
constexpr int kMargin = 4;

// Unset means the preference has not been read yet, which is different from a stored false.
std::optional<bool> g_show;
// The callback empties the cache, so that the next GetBirdVwShow reads the preference again.
const bool kShowKept = RProcessState::Add("BirdVw/Show", nullptr, [] { g_show.reset(); });

int Round(double v) { return int(std::lround(v)); }

QPoint CursorPos()
{
    // A hook, when set, supplies the position in place of the real pointer.
    const auto& hook = GetDwgWndHooks().cursorPos;
    return hook ? hook() : QCursor::pos();
}

}  // namespace

bool GetBirdVwShow()
{
    if (!g_show) {
        int show = 0;
        CSbvPrefs* prefs = GetAppPrefs();
        // No preferences, a failed read and a stored 0 all give false, and that answer is cached
        // too.
        g_show = prefs && prefs->ReadBool(RPref::BirdVw_Show, show) && show;
    }
    return *g_show;
}

void SetBirdVwShow(bool show)
{
    // An unset optional equals neither true nor false, so a first call gets past this test and
    // writes the preference even when show is false.
    if (g_show == show)
        return;
    g_show = show;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(RPref::BirdVw_Show, show ? 1 : 0);
}

// --- The thumbnail ---

CWndBirdVw::CWndBirdVw(CDlgBirdVw& dlg, CRWndDwg& wnd) : QWidget(&dlg), m_dlg(dlg), m_wnd(&wnd)
{
    setObjectName(QStringLiteral("1276"));
    setCursor(Qt::ArrowCursor);
}

// Takes the width as an argument because the constructor needs the rectangle before the child has
// its final geometry.
void CWndBirdVw::CalcViewRect(int thumbWidth)
{
    const CSorbelDwg* dwg = m_wnd ? m_wnd->GetDwg() : nullptr;
    const int imgW = dwg ? dwg->GetImgRect().right : 0;
    if (!dwg || thumbWidth <= 0 || imgW <= 0) {
        m_view = {};
        return;
    }
    // Image pixels per thumbnail pixel: the width alone sets the scale.
    const double k = double(imgW) / thumbWidth;
    const CRDwgVwMgr& view = m_wnd->GetVwMgr();
    const POINT origin = view.GetOrigin();
    const SIZE visible = view.GetVisibleSize();
    // With an image 4000 wide and a thumbnail of 200, k is 20; an origin of (1000, 500) and a
    // visible size of 800 by 600 give 50, 25, 90, 55. The far edges are rounded from their own
    // sums, so they match the image position and not a rounded width.
    m_view = {Round(origin.x / k), Round(origin.y / k), Round((origin.x + visible.cx) / k),
              Round((origin.y + visible.cy) / k)};
}

void CWndBirdVw::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.fillRect(rect(), Qt::white);
    CSorbelDwg* dwg = m_wnd ? m_wnd->GetDwg() : nullptr;
    if (!dwg)
        return;
    // Made on demand at the current size; DropThumbnail is therefore enough to have it redrawn,
    // and a null result is tried again on the next paint.
    if (m_thumb.isNull())
        m_thumb = MakeDwgThumbnail(*dwg, size());
    if (!m_thumb.isNull())
        dc.drawImage(0, 0, m_thumb);
    if (m_view.IsEmpty())
        return;
    // Inverted, so that the page under it stays readable: a dark yellow over the area, a
    // yellow outline.
    dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QRect r = ToQRect(m_view);
    // On white, red and green go from 255 to 255 xor 64 = 191, while blue xor 0 stays as it is.
    dc.fillRect(r, QColor(64, 64, 0));
    dc.setPen(QPen(QColor(255, 255, 0), 1));
    dc.setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so it is shrunk
    // by one to keep the outline inside the filled area.
    dc.drawRect(r.adjusted(0, 0, -1, -1));
}

// Does not clamp: during a drag the rectangle may leave the thumbnail, and the next Refresh after
// the drag sets it from the real view.
void CWndBirdVw::MoveViewRect(int dx, int dy)
{
    m_view = {m_view.left + dx, m_view.top + dy, m_view.right + dx, m_view.bottom + dy};
    update();
}

// The reverse of CalcViewRect: it scales the rectangle's corner up to image pixels and scrolls by
// the difference from the current origin. With k at 20, a left edge of 60 and an origin of 1000,
// that is 1200 - 1000 = 200 pixels to the right.
void CWndBirdVw::ScrollDrawing()
{
    CSorbelDwg* dwg = m_wnd ? m_wnd->GetDwg() : nullptr;
    if (!dwg || width() <= 0)
        return;
    const double k = double(dwg->GetImgRect().right) / width();
    // Read afresh on each call, so rounding and scrolls cut short at an edge do not add up over a
    // drag.
    const POINT origin = m_wnd->GetVwMgr().GetOrigin();
    m_wnd->ScrollViewBy(Round(m_view.left * k) - origin.x, Round(m_view.top * k) - origin.y);
    m_wnd->AfterScrollBy(false);
}

void CWndBirdVw::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    m_last = {p.x(), p.y()};
    m_dragging = true;
    // A press beside the rectangle centres it on the pointer first: for edges 50 and 90 and a
    // click at 100, it moves by 100 - 70 = 30. A press inside moves nothing until the mouse does.
    if (!m_view.Contains(m_last)) {
        MoveViewRect(p.x() - (m_view.left + m_view.right) / 2, p.y() - (m_view.top + m_view.bottom) / 2);
        ScrollDrawing();
    }
}

void CWndBirdVw::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const QPoint p = event->position().toPoint();
    MoveViewRect(p.x() - m_last.x, p.y() - m_last.y);
    // Each step is measured from the previous position, so this has to follow every move.
    m_last = {p.x(), p.y()};
    ScrollDrawing();
}

void CWndBirdVw::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    // Cleared before the last step, so that Refresh works again and changeEvent may hide the
    // window once the focus leaves.
    m_dragging = false;
    const QPoint p = event->position().toPoint();
    MoveViewRect(p.x() - m_last.x, p.y() - m_last.y);
    m_last = {p.x(), p.y()};
    ScrollDrawing();
    m_dlg.AfterDrag();
}

// --- The dialog ---

CDlgBirdVw::CDlgBirdVw(CRWndDwg& wnd) : QDialog(&wnd), m_wnd(&wnd)
{
    setObjectName(QStringLiteral("DlgBirdVw"));
    setWindowTitle(QStringLiteral("Bird's-eye View"));
    CSbvPrefs* prefs = GetAppPrefs();
    int keep = 0;
    m_keepVis = prefs && prefs->ReadBool(RPref::BirdVw_KeepVis, keep) && keep;
    // A window that stays visible is also to open again with the next drawing.
    if (m_keepVis)
        SetBirdVwShow(true);

    // The thumbnail fills the window above the check box; placed by hand, so that no layout
    // minimum keeps the window from the page's aspect.
    m_child = new CWndBirdVw(*this, wnd);
    m_keepBox = new QCheckBox(QStringLiteral("Keep Window Visible"), this);
    m_keepBox->setObjectName(QStringLiteral("1155"));
    m_keepBox->setChecked(m_keepVis);
    // Unlike toggled, clicked is not emitted by setChecked, so setting the box from code stores
    // nothing.
    connect(m_keepBox, &QCheckBox::clicked, this, [this](bool checked) { OnKeepVisClicked(checked); });
    m_frameW = 2 * kMargin;
    // Everything in the height that is not thumbnail: three margins and the check box.
    m_frameH = 3 * kMargin + m_keepBox->sizeHint().height();
    setMinimumSize(m_frameW + 8, m_frameH + 8);

    POINT at{};
    int height = kTemplateHeight;
    WINDOWPLACEMENT place;
    if (prefs && prefs->ReadWndPlace(RPref::BirdVw_WndPlace, place, TRUE)) {
        at = {place.rcNormalPosition.left, place.rcNormalPosition.top};
        // The stored height is the whole window's, so the frame comes off first, and at least 16
        // pixels are left. The stored width is not used; it follows from the page.
        height = std::max(place.rcNormalPosition.Height() - m_frameH, 16);
    } else {
        const QPoint cursor = CursorPos();
        at = {cursor.x(), cursor.y()};
    }
    const QSize size = SizeForHeight(height);
    // The child has not been laid out yet, so its coming width is passed in.
    m_child->CalcViewRect(size.width() - m_frameW);
    KeepRectOnScreen(at, size.width(), size.height());
    resize(size);
    move(at.x, at.y);
    // Set by hand, because resizeEvent returns before recording the size while m_initialised is
    // false.
    m_lastSize = size;
    show();
    // Set last, so that the resize, move and show above neither correct the size, store the
    // placement nor hide the window.
    m_initialised = true;
    if (m_keepVis)
        FocusDrawing();
}

CDlgBirdVw::~CDlgBirdVw() = default;

// Starts from a square and lets the page's aspect change the width; without a drawing the
// thumbnail stays square.
QSize CDlgBirdVw::SizeForHeight(int height) const
{
    RECT r{0, 0, height, height};
    if (const CSorbelDwg* dwg = m_wnd ? m_wnd->GetDwg() : nullptr)
        MatchRectAspect(r, dwg->GetImgRect(), 2);
    return {r.Width() + m_frameW, r.Height() + m_frameH};
}

void CDlgBirdVw::Refresh()
{
    // While a drag runs the rectangle follows the mouse, even where the view stops at the edge.
    if (m_child->IsDragging())
        return;
    m_child->CalcViewRect(m_child->width());
    m_child->update();
}

void CDlgBirdVw::ShowNav(bool show)
{
    if (!show) {
        hide();
        return;
    }
    Refresh();
    QDialog::show();
    raise();
}

void CDlgBirdVw::OnRotated()
{
    // Keeps resizeEvent from treating this size as one the user dragged and correcting it again.
    m_adjusting = true;
    resize(SizeForHeight(height() - m_frameH));
    m_adjusting = false;
    m_lastSize = size();
    // Repeated here because a page whose turn leaves the size unchanged brings no resizeEvent, yet
    // its picture is out of date.
    m_child->DropThumbnail();
    Refresh();
}

void CDlgBirdVw::PlaceControls()
{
    m_child->setGeometry(kMargin, kMargin, width() - m_frameW, height() - m_frameH);
    const QSize box = m_keepBox->sizeHint();
    m_keepBox->setGeometry(kMargin, height() - kMargin - box.height(), box.width(), box.height());
}

void CDlgBirdVw::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PlaceControls();
    if (!m_initialised)
        return;
    if (!m_adjusting) {
        if (const CSorbelDwg* dwg = m_wnd ? m_wnd->GetDwg() : nullptr) {
            // The thumbnail keeps the page's aspect: a change of the width alone (a side edge)
            // moves the height, anything else the width.
            RECT r{0, 0, width() - m_frameW, height() - m_frameH};
            // Compared with the last settled size, which is why m_lastSize must be updated after
            // every resize.
            const bool sideEdge = width() != m_lastSize.width() && height() == m_lastSize.height();
            MatchRectAspect(r, dwg->GetImgRect(), sideEdge ? 3 : 2);
            const QSize wanted(r.Width() + m_frameW, r.Height() + m_frameH);
            if (wanted != size()) {
                // The resizeEvent caused by this correction sees the flag and skips the
                // correction, which ends the recursion; it still drops the thumbnail and
                // refreshes.
                m_adjusting = true;
                resize(wanted);
                m_adjusting = false;
            }
        }
    }
    m_lastSize = size();
    m_child->DropThumbnail();
    Refresh();
    SavePlace();
}

void CDlgBirdVw::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    if (m_initialised)
        SavePlace();
}

void CDlgBirdVw::SavePlace()
{
    CSbvPrefs* prefs = GetAppPrefs();
    // While hidden, moves and resizes do not overwrite the stored placement.
    if (!prefs || !isVisible())
        return;
    WINDOWPLACEMENT place;
    place.showCmd = SW_SHOWNORMAL;
    // The frame's corner, as move() takes it, with the size the thumbnail follows from.
    place.rcNormalPosition = {x(), y(), x() + width(), y() + height()};
    prefs->WriteWndPlace(RPref::BirdVw_WndPlace, place);
}

void CDlgBirdVw::FocusDrawing()
{
    if (!m_wnd)
        return;
    // The top-level window is activated first, as keyboard focus takes effect only in the active
    // window.
    m_wnd->window()->activateWindow();
    m_wnd->setFocus(Qt::OtherFocusReason);
}

// Hiding here leaves the show preference alone, so the navigator can still open with the next
// drawing; reject is what turns that off.
void CDlgBirdVw::AfterDrag()
{
    if (m_keepVis)
        FocusDrawing();
    else
        hide();
}

void CDlgBirdVw::OnKeepVisClicked(bool checked)
{
    m_keepVis = checked;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(RPref::BirdVw_KeepVis, checked ? 1 : 0);
    // The box governs both preferences: unchecking it also stops the navigator from opening with
    // the next drawing.
    SetBirdVwShow(checked);
    if (checked)
        FocusDrawing();
    else
        hide();
}

void CDlgBirdVw::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The focus gone elsewhere: the navigator steps aside unless it is to stay visible.
    if (event->type() == QEvent::ActivationChange && m_initialised && !m_keepVis && isVisible() && !isActiveWindow() &&
        !m_child->IsDragging())
        hide();
}

// Reached by Esc and from closeEvent alike, so both ways of dismissing the window also clear the
// show preference.
void CDlgBirdVw::reject()
{
    SetBirdVwShow(false);
    hide();
}

void CDlgBirdVw::closeEvent(QCloseEvent* event)
{
    // Closed by the user it only hides; the drawing window destroys it.
    event->ignore();
    reject();
}

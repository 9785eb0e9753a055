/*
 * Turns Qt's paint, resize, wheel, scroll bar and mouse events into calls on the view mapping,
 * which holds the scale and origin. A change of zoom or turn goes to the mapping first, then to
 * UpdateScrollBars, which copies its figures into the bars, then to Changed, which repaints and
 * signals. Mouse messages run down a linked stack of modes, each owning the one below; a mode can
 * have itself removed or another pushed. Bars set from code emit signals too, so the handlers
 * ignore values the mapping already has.
 */
#include "import/widgets/ImpImgWnd.h"

#include "drawing/imaging/SorbelImg.h"
#include "foundation/Geometry.h"
#include "foundation/MsgBox.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

CVrnoImpImgWnd::CVrnoImpImgWnd(QWidget* parent)
    : QAbstractScrollArea(parent), m_top(std::make_unique<CVrnoImpMsMgrDflt>(*this))
{
    // Qt no longer clears the viewport before painting, so Paint has to cover the whole of it,
    // background included.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const bool vertical : {false, true}) {
        QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
        // Steps arrive as actions and are measured by the mapping; thumb moves arrive as values.
        connect(bar, &QScrollBar::actionTriggered, this, [this, vertical](int action) { OnScrollAction(vertical, action); });
        connect(bar, &QScrollBar::valueChanged, this, [this, vertical](int value) { OnScrollValue(vertical, value); });
    }
}

CVrnoImpImgWnd::~CVrnoImpImgWnd() = default;

void CVrnoImpImgWnd::SetImage(CSorbelImg* image, const QString& viewState)
{
    m_mgr.SetImage(image);
    // Fitting comes first, so a view state that cannot be read leaves the page fitted.
    m_mgr.ZoomFull(viewport()->width(), viewport()->height());
    if (image && !viewState.isEmpty())
        m_mgr.RestoreViewState(viewport()->width(), viewport()->height(), viewState);
    // A page of its own size may have come: the bars change the client area, and so the layout.
    UpdateScrollBars();
    m_mgr.Layout(viewport()->width(), viewport()->height());
    UpdateScrollBars();
    setFocus();
    Changed();
}

QString CVrnoImpImgWnd::SaveViewState() const
{
    // A fitted page hands on no state: the next page, of whatever size, is fitted too (its scale
    // in thousandths would leave it a pixel short of fitting).
    return m_mgr.GetImage() && !m_mgr.IsFitPage() ? m_mgr.SaveViewState(false) : QString();
}

void CVrnoImpImgWnd::Changed()
{
    viewport()->update();
    emit ViewChanged();
}

void CVrnoImpImgWnd::UpdateScrollBars()
{
    const Qt::ScrollBarPolicy policy = m_mgr.HasScrollBars() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    // Setting range and value emits valueChanged; while the flag is set, OnScrollValue does not
    // take that for the user's scrolling.
    m_settingBars = true;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    for (const bool vertical : {false, true}) {
        QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
        const RImpScrollBar figures = m_mgr.GetScrollBar(vertical);
        // Qt's bars range over the thumb's top, not its bottom.
        bar->setRange(0, std::max(figures.range - figures.page, 0));
        bar->setPageStep(std::max(figures.page, 1));
        // After the range, because setValue clamps to it: a page of 1000 with a view of 400 allows
        // 0 to 600.
        bar->setValue(figures.pos);
    }
    m_settingBars = false;
}

void CVrnoImpImgWnd::OnScrollAction(bool vertical, int action)
{
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = CVrnoImpImgMgr::LineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = CVrnoImpImgMgr::LineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = CVrnoImpImgMgr::PageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = CVrnoImpImgMgr::PageDown; break;
    case QAbstractSlider::SliderToMinimum: code = CVrnoImpImgMgr::Top; break;
    case QAbstractSlider::SliderToMaximum: code = CVrnoImpImgMgr::Bottom; break;
    default: return;  // the thumb: its value follows
    }
    if (m_mgr.Scroll(vertical, code, 0))
        viewport()->update();
    // The bar moved by its own step already: it takes the viewer's place instead.
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    // Qt emits actionTriggered before it passes the slider position on as the value, so the
    // position set here replaces Qt's own step. The valueChanged that follows finds the mapping
    // already there and does nothing.
    bar->setSliderPosition(m_mgr.GetScrollBar(vertical).pos);
}

void CVrnoImpImgWnd::OnScrollValue(bool vertical, int value)
{
    if (m_settingBars || value == m_mgr.GetScrollBar(vertical).pos)
        return;
    if (m_mgr.Scroll(vertical, CVrnoImpImgMgr::ThumbPosition, value))
        viewport()->update();
}

bool CVrnoImpImgWnd::ZoomIn()
{
    // Without a point the zoom is about the view's centre. A refused step changes nothing, so bars
    // and repaint are skipped.
    if (!m_mgr.ZoomIn(viewport()->width(), viewport()->height()))
        return false;
    UpdateScrollBars();
    Changed();
    return true;
}

bool CVrnoImpImgWnd::ZoomOut()
{
    if (!m_mgr.ZoomOut(viewport()->width(), viewport()->height()))
        return false;
    UpdateScrollBars();
    Changed();
    return true;
}

void CVrnoImpImgWnd::ZoomFull()
{
    m_mgr.ZoomFull(viewport()->width(), viewport()->height());
    UpdateScrollBars();
    Changed();
}

void CVrnoImpImgWnd::ToggleZoomRect()
{
    // Looks at the top alone: with another mode above a zoom rectangle, a second one is pushed.
    if (TopMode() == CVrnoImpMsMgr::KindZoomRect) {
        RemoveMode(m_top.get());
    } else {
        auto mode = std::make_unique<CVrnoImpMsMgrZoomRect>(*this);
        // The new mode takes over the old stack before it becomes the top; the other way round the
        // old modes would be destroyed.
        mode->m_next = std::move(m_top);
        m_top = std::move(mode);
    }
    UpdateCursor();
    Changed();
}

bool CVrnoImpImgWnd::HasZoomRect() const
{
    // Looks below the top too, since a mode pushed over the zoom rectangle hides it from TopMode.
    for (const CVrnoImpMsMgr* mode = m_top.get(); mode; mode = mode->Next()) {
        if (mode->Kind() == CVrnoImpMsMgr::KindZoomRect)
            return true;
    }
    return false;
}

void CVrnoImpImgWnd::Rotate(int degrees)
{
    // Asking for the present turn ends here without a signal, so a listener that calls back with
    // the same angle starts no loop.
    if (!m_mgr.GetImage() || m_mgr.GetRotation() == degrees)
        return;
    m_mgr.SetRotation(degrees, viewport()->width(), viewport()->height());
    UpdateScrollBars();
    Changed();
    emit Rotated(m_mgr.GetRotation());
}

void CVrnoImpImgWnd::RemoveMode(CVrnoImpMsMgr* mode)
{
    // The default mode at the bottom stays for good.
    std::unique_ptr<CVrnoImpMsMgr>* slot = &m_top;
    // Walks the owning pointers rather than the modes, so the top and a mode further down are
    // unlinked in the same way.
    while (*slot && slot->get() != mode)
        slot = &(*slot)->m_next;
    // Ends the search without a change when the mode is not on the stack or has nothing below it.
    if (!*slot || !(*slot)->m_next)
        return;
    // Holds the mode until its lower neighbour has moved into the slot; it is deleted on return.
    std::unique_ptr<CVrnoImpMsMgr> gone = std::move(*slot);
    *slot = std::move(gone->m_next);
}

void CVrnoImpImgWnd::UpdateCursor() { viewport()->setCursor(m_top ? m_top->GetCursor() : Qt::ArrowCursor); }

void CVrnoImpImgWnd::DragPage(QPoint from, QPoint to)
{
    const POINT a = m_mgr.WindowToImage(from.x(), from.y());
    const POINT b = m_mgr.WindowToImage(to.x(), to.y());
    // The origin moves against the mouse: at scale 2 a drag from x 100 to 130 gives 200 - 260 =
    // -60, and the page follows to the right.
    if (m_mgr.ScrollBy(a.x - b.x, a.y - b.y))
        UpdateScrollBars();
    viewport()->update();
}

QRect CVrnoImpImgWnd::ZoomBand(QPoint start, QPoint current) const
{
    RECT band{std::min(start.x(), current.x()), std::min(start.y(), current.y()), std::max(start.x(), current.x()),
              std::max(start.y(), current.y())};
    const LONG w = band.Width();
    const LONG h = band.Height();
    MatchRectAspect(band, RECT{0, 0, viewport()->width(), viewport()->height()}, 0);
    QRect grown(QPoint(band.left, band.top), QSize(band.Width(), band.Height()));
    // If a band dragged from x 300 to 200 grows from 100 to 160 wide, it moves by -60 and spans
    // 140 to 300, still ending at the start point.
    if (current.x() < start.x())
        grown.translate(w - grown.width(), 0);
    if (current.y() < start.y())
        grown.translate(0, h - grown.height());
    return grown;
}

void CVrnoImpImgWnd::ZoomOntoBand(const QRect& band)
{
    // Right and bottom are built from the size, as QRect's own right() and bottom() lie one pixel
    // short of it.
    m_mgr.ZoomToRect(viewport()->width(), viewport()->height(),
                     RECT{band.left(), band.top(), band.left() + band.width(), band.top() + band.height()});
    UpdateScrollBars();
    Changed();
}

void CVrnoImpImgWnd::paintEvent(QPaintEvent*)
{
    QPainter dc(viewport());
    m_mgr.Paint(dc, viewport()->width(), viewport()->height());
    // Drawn after the page, so the modes' tracks lie over it.
    for (const CVrnoImpMsMgr* mode = m_top.get(); mode; mode = mode->Next())
        mode->DrawTrack(dc);
}

void CVrnoImpImgWnd::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A fitted page is fitted to the new size; a zoomed one keeps its scale unless it now fits
    // whole.
    m_mgr.Layout(viewport()->width(), viewport()->height());
    UpdateScrollBars();
    Changed();
}

void CVrnoImpImgWnd::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (!m_mgr.GetImage())
        return;
    // One wheel notch is 120. Smaller deltas add up: three of 50 make one step and leave 30 for
    // the next event.
    m_wheelRest += event->angleDelta().y();
    const POINT at{event->position().toPoint().x(), event->position().toPoint().y()};
    // Taken before any step, to find the same page point again afterwards.
    const POINT page = m_mgr.WindowToImage(at.x, at.y);
    bool changed = false;
    for (; m_wheelRest >= 120; m_wheelRest -= 120)
        changed |= m_mgr.ZoomIn(viewport()->width(), viewport()->height(), &at);
    for (; m_wheelRest <= -120; m_wheelRest += 120)
        changed |= m_mgr.ZoomOut(viewport()->width(), viewport()->height(), &at);
    if (!changed)
        return;
    UpdateScrollBars();
    Changed();
    // Clamping at the page's edge may have moved the point away from the mouse. The cursor goes
    // after it, so the next notch zooms about the same spot.
    const POINT now = m_mgr.ImageToWindow(page.x, page.y);
    QCursor::setPos(viewport()->mapToGlobal(QPoint(now.x, now.y)));
}

void CVrnoImpImgWnd::Dispatch(int msg, const QMouseEvent& event)
{
    if (!m_mgr.GetImage())
        return;
    if (!m_top) {
        RMessageBox(QStringLiteral("Internal Error:  No Mouse Manager"));
        return;
    }
    const RImpMsEvent ev{event.position().toPoint(), event.buttons(), event.modifiers()};
    // Remembered to signal at the end if a mode came or went, as the zoom command's state depends
    // on it.
    const bool zoomRect = HasZoomRect();
    CVrnoImpMsMgr* mode = m_top.get();
    while (mode) {
        const int result = mode->Handle(msg, ev);
        CVrnoImpMsMgr* pushed = nullptr;
        // A mode asks for a push by filling m_pending. The new mode goes on top of the whole
        // stack, even when the asking mode sits further down.
        if (mode->m_pending) {
            std::unique_ptr<CVrnoImpMsMgr> top = std::move(mode->m_pending);
            top->m_next = std::move(m_top);
            pushed = top.get();
            m_top = std::move(top);
        }
        // Read before RemoveMode, which may delete the mode.
        CVrnoImpMsMgr* below = mode->Next();
        if (result == ImpMsRemove || result == ImpMsRemovePass)
            RemoveMode(mode);
        // The other results, ImpMsRemovePass among them, let the message travel on.
        if (result == ImpMsDone || result == ImpMsRemove)
            break;
        // A newly pushed mode gets the same message next, and the walk goes on down from there.
        mode = pushed ? pushed : below;
    }
    UpdateCursor();
    if (HasZoomRect() != zoomRect)
        emit ViewChanged();
}

namespace {

int ButtonMsg(Qt::MouseButton button, int left, int middle, int right)
{
    switch (button) {
    case Qt::LeftButton: return left;
    case Qt::MiddleButton: return middle;
    case Qt::RightButton: return right;
    default: return -1;
    }
}

}  // namespace

void CVrnoImpImgWnd::mousePressEvent(QMouseEvent* event)
{
    // Other buttons give -1 and are dropped.
    if (const int msg = ButtonMsg(event->button(), ImpMsLDown, ImpMsMDown, ImpMsRDown); msg >= 0)
        Dispatch(msg, *event);
}

// Unless mouse tracking is on, Qt sends moves while a button is held down.
void CVrnoImpImgWnd::mouseMoveEvent(QMouseEvent* event) { Dispatch(ImpMsMove, *event); }

void CVrnoImpImgWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (const int msg = ButtonMsg(event->button(), ImpMsLUp, ImpMsMUp, ImpMsRUp); msg >= 0)
        Dispatch(msg, *event);
}

void CVrnoImpImgWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this in place of the second press, so the modes see down, up, double click, up.
    if (const int msg = ButtonMsg(event->button(), ImpMsLDblClk, ImpMsMDblClk, ImpMsRDblClk); msg >= 0)
        Dispatch(msg, *event);
}

#include "import/widgets/ImpImgWnd.h"

#include "drawing/imaging/SorbelImg.h"
#include "foundation/Geometry.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

CVrnoImpImgWnd::CVrnoImpImgWnd(QWidget* parent) : QAbstractScrollArea(parent)
{
    m_modes.push_back({});
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const bool vertical : {false, true}) {
        QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
        connect(bar, &QScrollBar::actionTriggered, this, [this, vertical](int action) { OnScrollAction(vertical, action); });
        connect(bar, &QScrollBar::valueChanged, this, [this, vertical](int value) { OnScrollValue(vertical, value); });
    }
}

CVrnoImpImgWnd::~CVrnoImpImgWnd() = default;

void CVrnoImpImgWnd::SetImage(CSorbelImg* image, const QString& viewState)
{
    m_mgr.SetImage(image);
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
    m_settingBars = true;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    for (const bool vertical : {false, true}) {
        QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
        const RImpScrollBar figures = m_mgr.GetScrollBar(vertical);
        // Qt's bars range over the thumb's top, not its bottom.
        bar->setRange(0, std::max(figures.range - figures.page, 0));
        bar->setPageStep(std::max(figures.page, 1));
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
    if (TopMode() == ModeZoomRect)
        PopMode();
    else
        m_modes.push_back({ModeZoomRect});
    UpdateCursor();
    Changed();
}

void CVrnoImpImgWnd::Rotate(int degrees)
{
    if (!m_mgr.GetImage() || m_mgr.GetRotation() == degrees)
        return;
    m_mgr.SetRotation(degrees, viewport()->width(), viewport()->height());
    UpdateScrollBars();
    Changed();
    emit Rotated(m_mgr.GetRotation());
}

void CVrnoImpImgWnd::PopMode()
{
    if (m_modes.size() > 1)
        m_modes.pop_back();
}

void CVrnoImpImgWnd::UpdateCursor()
{
    const RModeState& top = m_modes.back();
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (top.tracking)
        shape = top.kind == ModeDrag ? Qt::SizeAllCursor : Qt::SizeFDiagCursor;
    viewport()->setCursor(shape);
}

QRect CVrnoImpImgWnd::ZoomBand(const RModeState& mode) const
{
    RECT band{std::min(mode.start.x(), mode.current.x()), std::min(mode.start.y(), mode.current.y()),
              std::max(mode.start.x(), mode.current.x()), std::max(mode.start.y(), mode.current.y())};
    const LONG w = band.Width();
    const LONG h = band.Height();
    MatchRectAspect(band, RECT{0, 0, viewport()->width(), viewport()->height()}, 0);
    // Dragged left or up: the grown side stays at the start point.
    QRect grown(QPoint(band.left, band.top), QSize(band.Width(), band.Height()));
    if (mode.current.x() < mode.start.x())
        grown.translate(w - grown.width(), 0);
    if (mode.current.y() < mode.start.y())
        grown.translate(0, h - grown.height());
    return grown;
}

void CVrnoImpImgWnd::paintEvent(QPaintEvent*)
{
    QPainter dc(viewport());
    m_mgr.Paint(dc, viewport()->width(), viewport()->height());
    const RModeState& top = m_modes.back();
    if (top.kind == ModeZoomRect && top.tracking) {
        dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        dc.setPen(QPen(Qt::white, 1, Qt::DotLine));
        dc.drawRect(ZoomBand(top));
    }
}

void CVrnoImpImgWnd::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_mgr.Layout(viewport()->width(), viewport()->height());
    UpdateScrollBars();
    Changed();
}

void CVrnoImpImgWnd::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (!m_mgr.GetImage())
        return;
    m_wheelRest += event->angleDelta().y();
    const POINT at{event->position().toPoint().x(), event->position().toPoint().y()};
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
    const POINT now = m_mgr.ImageToWindow(page.x, page.y);
    QCursor::setPos(viewport()->mapToGlobal(QPoint(now.x, now.y)));
}

void CVrnoImpImgWnd::mousePressEvent(QMouseEvent* event)
{
    if (!m_mgr.GetImage())
        return;
    const QPoint at = event->position().toPoint();
    const Qt::MouseButton button = event->button();
    const Qt::MouseButtons held = event->buttons();
    if (TopMode() == ModeDefault) {
        const bool both = (button == Qt::LeftButton && (held & Qt::RightButton)) ||
                          (button == Qt::RightButton && (held & Qt::LeftButton));
        if ((both || button == Qt::MiddleButton) && !m_mgr.IsFitPage())
            m_modes.push_back({ModeDrag});
    }
    RModeState& top = m_modes.back();
    const bool starts = (top.kind == ModeDrag && button != Qt::NoButton) || (top.kind == ModeZoomRect && button == Qt::LeftButton);
    if (starts && !top.tracking) {
        top.tracking = true;
        top.start = top.current = at;
        viewport()->update();
    }
    UpdateCursor();
}

void CVrnoImpImgWnd::mouseMoveEvent(QMouseEvent* event)
{
    RModeState& top = m_modes.back();
    if (!m_mgr.GetImage() || !top.tracking)
        return;
    top.current = event->position().toPoint();
    if (top.kind == ModeDrag) {
        // The page follows the mouse.
        const POINT a = m_mgr.WindowToImage(top.start.x(), top.start.y());
        const POINT b = m_mgr.WindowToImage(top.current.x(), top.current.y());
        if (m_mgr.ScrollBy(a.x - b.x, a.y - b.y))
            UpdateScrollBars();
        top.start = top.current;
    }
    viewport()->update();
}

void CVrnoImpImgWnd::mouseReleaseEvent(QMouseEvent* event)
{
    RModeState& top = m_modes.back();
    if (!m_mgr.GetImage() || !top.tracking)
        return;
    if (top.kind == ModeZoomRect && event->button() != Qt::LeftButton)
        return;
    mouseMoveEvent(event);
    const RModeState ended = m_modes.back();
    PopMode();
    // A click, or a drag narrower than 4 pixels, zooms nothing, grown to the window's shape or not.
    if (ended.kind == ModeZoomRect && std::abs(ended.current.x() - ended.start.x()) >= 4) {
        const QRect band = ZoomBand(ended);
        m_mgr.ZoomToRect(viewport()->width(), viewport()->height(),
                         RECT{band.left(), band.top(), band.left() + band.width(), band.top() + band.height()});
        UpdateScrollBars();
    }
    UpdateCursor();
    Changed();
}

void CVrnoImpImgWnd::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

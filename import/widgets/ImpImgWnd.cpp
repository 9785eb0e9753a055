#include "import/widgets/ImpImgWnd.h"

#include "drawing/imaging/SorbelImg.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

CVrnoImpImgWnd::CVrnoImpImgWnd(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
}

void CVrnoImpImgWnd::SetImage(CSorbelImg* image, const QString& viewState)
{
    m_image = image;
    m_zoom = 1.0;
    m_centre = image ? QPointF(image->GetWidth() / 2.0, image->GetHeight() / 2.0) : QPointF();
    const QStringList parts = viewState.split(QLatin1Char(';'));
    if (image && parts.size() >= 3) {
        bool ok[3] = {};
        const double scale = parts[0].toDouble(&ok[0]) / 1000.0;
        const double x = parts[1].toDouble(&ok[1]);
        const double y = parts[2].toDouble(&ok[2]);
        if (ok[0] && ok[1] && ok[2] && scale >= 1.0) {
            m_zoom = std::min(scale, kMaxZoom);
            m_centre = QPointF(x, y);
            ClampCentre();
        }
    }
    update();
}

QString CVrnoImpImgWnd::SaveViewState() const
{
    if (!m_image || m_zoom <= 1.0)
        return {};
    return QStringLiteral("%1;%2;%3").arg(qRound(m_zoom * 1000)).arg(qRound(m_centre.x())).arg(qRound(m_centre.y()));
}

double CVrnoImpImgWnd::PixelsPerPagePixel() const
{
    if (!m_image || m_image->GetWidth() <= 0 || m_image->GetHeight() <= 0)
        return 1.0;
    const double fit = std::min(double(width()) / m_image->GetWidth(), double(height()) / m_image->GetHeight());
    return fit * m_zoom;
}

QPointF CVrnoImpImgWnd::ToWidget(const QPointF& page) const
{
    const double s = PixelsPerPagePixel();
    return QPointF(width() / 2.0, height() / 2.0) + (page - m_centre) * s;
}

QPointF CVrnoImpImgWnd::ToPage(const QPointF& widget) const
{
    const double s = PixelsPerPagePixel();
    return m_centre + (widget - QPointF(width() / 2.0, height() / 2.0)) / s;
}

void CVrnoImpImgWnd::ClampCentre()
{
    if (!m_image)
        return;
    // Fitted, the page sits in the middle; zoomed, the view never leaves the page.
    const double s = PixelsPerPagePixel();
    const double halfW = std::min(width() / 2.0 / s, m_image->GetWidth() / 2.0);
    const double halfH = std::min(height() / 2.0 / s, m_image->GetHeight() / 2.0);
    m_centre.setX(std::clamp(m_centre.x(), halfW, m_image->GetWidth() - halfW));
    m_centre.setY(std::clamp(m_centre.y(), halfH, m_image->GetHeight() - halfH));
}

void CVrnoImpImgWnd::ZoomBy(double factor)
{
    if (!m_image)
        return;
    m_zoom = std::clamp(m_zoom * factor, 1.0, kMaxZoom);
    ClampCentre();
    update();
}

void CVrnoImpImgWnd::ZoomFull()
{
    if (!m_image)
        return;
    m_zoom = 1.0;
    m_centre = QPointF(m_image->GetWidth() / 2.0, m_image->GetHeight() / 2.0);
    update();
}

void CVrnoImpImgWnd::ZoomToRect(const QRect& area)
{
    const QRect r = area.normalized();
    if (!m_image || r.width() < 3 || r.height() < 3)
        return;
    const QPointF centre = ToPage(QRectF(r).center());
    const double factor = std::min(double(width()) / r.width(), double(height()) / r.height());
    m_zoom = std::clamp(m_zoom * factor, 1.0, kMaxZoom);
    m_centre = centre;
    ClampCentre();
    update();
}

void CVrnoImpImgWnd::Rotate(int degrees)
{
    if (!m_image)
        return;
    const int from = m_image->GetRotation();
    const int to = ((degrees % 360) + 360) % 360 / 90 * 90;
    if (from == to)
        return;
    // In shares of the page's width and height, since a turned page may round its size
    // differently: clockwise, the share (x, y) of the unturned page is at 90 (1 - y, x), at 180
    // (1 - x, 1 - y), at 270 (y, 1 - x).
    const QPointF f(m_centre.x() / std::max(m_image->GetWidth(), 1), m_centre.y() / std::max(m_image->GetHeight(), 1));
    QPointF u;
    switch (from) {
    case 90: u = QPointF(f.y(), 1 - f.x()); break;
    case 180: u = QPointF(1 - f.x(), 1 - f.y()); break;
    case 270: u = QPointF(1 - f.y(), f.x()); break;
    default: u = f; break;
    }
    QPointF p;
    switch (to) {
    case 90: p = QPointF(1 - u.y(), u.x()); break;
    case 180: p = QPointF(1 - u.x(), 1 - u.y()); break;
    case 270: p = QPointF(u.y(), 1 - u.x()); break;
    default: p = u; break;
    }
    m_image->SetRotation(to);
    m_centre = QPointF(p.x() * m_image->GetWidth(), p.y() * m_image->GetHeight());
    ClampCentre();
    update();
    emit Rotated(to);
}

void CVrnoImpImgWnd::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.fillRect(rect(), QColor(128, 128, 128));
    if (!m_image || !m_image->IsLoaded())
        return;
    const QPointF tl = ToWidget(QPointF(0, 0));
    const QPointF br = ToWidget(QPointF(m_image->GetWidth(), m_image->GetHeight()));
    const QRect page = QRectF(tl, br).toRect();
    const QRect shown = page.intersected(rect());
    if (shown.isEmpty())
        return;
    const QPointF a = ToPage(shown.topLeft());
    const QPointF b = ToPage(QPointF(shown.x() + shown.width(), shown.y() + shown.height()));
    const RECT src{LONG(std::floor(a.x())), LONG(std::floor(a.y())), LONG(std::ceil(b.x())), LONG(std::ceil(b.y()))};
    const RECT dest{shown.left(), shown.top(), shown.left() + shown.width(), shown.top() + shown.height()};
    dc.fillRect(shown, Qt::white);
    m_image->Render(dc, dest, src, 0);
    if (m_zoomRectMode && !m_zoomRect.isNull()) {
        dc.setPen(QPen(Qt::black, 1, Qt::DashLine));
        dc.drawRect(m_zoomRect.normalized());
    }
}

void CVrnoImpImgWnd::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0 || !m_image)
        return;
    // The page point under the mouse stays under it.
    const QPointF at = event->position();
    const QPointF page = ToPage(at);
    m_zoom = std::clamp(m_zoom * std::pow(kWheelStep, steps), 1.0, kMaxZoom);
    const double s = PixelsPerPagePixel();
    m_centre = page - (at - QPointF(width() / 2.0, height() / 2.0)) / s;
    ClampCentre();
    update();
    event->accept();
}

void CVrnoImpImgWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_image)
        return;
    m_dragging = true;
    m_dragFrom = event->position().toPoint();
    m_dragCentre = m_centre;
    m_zoomRect = QRect(m_dragFrom, QSize());
}

void CVrnoImpImgWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const QPoint at = event->position().toPoint();
    if (m_zoomRectMode) {
        m_zoomRect = QRect(m_dragFrom, at);
    } else {
        m_centre = m_dragCentre - QPointF(at - m_dragFrom) / PixelsPerPagePixel();
        ClampCentre();
    }
    update();
}

void CVrnoImpImgWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    if (m_zoomRectMode) {
        m_zoomRectMode = false;
        ZoomToRect(QRect(m_dragFrom, event->position().toPoint()));
        m_zoomRect = QRect();
        update();
    }
}

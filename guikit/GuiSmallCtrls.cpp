// The sizing clamp, the icon button, the select-all edit and the drag outline.
#include "guikit/GuiSmallCtrls.h"

#include "foundation/Bitmap.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

// Holds a sizing limit for windows, an icon button, an edit that selects its text on focus, and
// the outline shown during a drag. For the outline, Show and Hide go through Toggle, which edits
// the list of shown offsets and asks the overlay to repaint. The overlay keeps no copy: it reads
// shapes and offsets from its CRDragGhost by reference.
void ClampSizing(int edge, RECT& rect, int minWidth, int minHeight)
{
    if (rect.Width() < minWidth) {
        // The edge opposite the dragged one stays put: dragging the left edge with right at 300
        // and a minimum of 200 stops left at 100.
        if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
            rect.left = rect.right - minWidth;
        else
            rect.right = rect.left + minWidth;
    }
    if (rect.Height() < minHeight) {
        if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
            rect.top = rect.bottom - minHeight;
        else
            rect.bottom = rect.top + minHeight;
    }
}

CRXButtonIcon::CRXButtonIcon(QWidget* parent) : QPushButton(parent) {}

CRXButtonIcon::CRXButtonIcon(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

bool CRXButtonIcon::SetIcon(int iconId, int width, int height)
{
    QImage image = LoadBitmapResource(QStringLiteral(":/Veltrano/ICON/%1").arg(iconId));
    if (image.isNull())
        return false;
    if (height < 1)
        height = width;
    // A picture with its own alpha channel keeps it; only the others are keyed on magenta. This
    // must come before the smooth scaling, which would blend magenta into its neighbours so that
    // they no longer match.
    if (!image.hasAlphaChannel()) {
        QImage clear = image.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = qRgb(255, 0, 255);
        for (int y = 0; y < clear.height(); ++y) {
            for (int x = 0; x < clear.width(); ++x) {
                // Setting the alpha bits makes the comparison one of colour alone.
                if ((clear.pixel(x, y) | 0xFF000000) == key)
                    clear.setPixel(x, y, qRgba(0, 0, 0, 0));
            }
        }
        image = clear;
    }
    const QSize size(width, height);
    setIcon(QIcon(QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))));
    setIconSize(size);
    update();
    return true;
}

CREditSel::CREditSel(QWidget* parent) : QLineEdit(parent) {}

void CREditSel::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Posted, so that it comes after the click that gave the focus and placed the caret.
    QTimer::singleShot(0, this, [this] {
        selectAll();
    });
}

void DrawXORItem(QPainter& painter, const CRXORItem& item, int dx, int dy)
{
    const std::vector<POINT>& points = item.GetPoints();
    if (item.GetKind() == CRXORItem::KindPolyline) {
        QPolygon poly;
        for (const POINT& p : points)
            poly << QPoint(p.x + dx, p.y + dy);
        if (item.IsClosed() && !poly.isEmpty())
            poly << poly.first();
        painter.drawPolyline(poly);
        return;
    }
    if (points.size() < 2)
        return;
    // QRect includes both corner points, so one is taken off to make the second point exclusive:
    // (10, 10) and (30, 20) give a rectangle 20 wide and 10 high.
    const QRect r(QPoint(points[0].x + dx, points[0].y + dy), QPoint(points[1].x + dx - 1, points[1].y + dy - 1));
    if (item.GetKind() == CRXORItem::KindRect)
        painter.drawRect(r);
    else
        painter.drawEllipse(r);
}

namespace {

class GhostOverlay : public QWidget {
public:
    GhostOverlay(QWidget* parent, const CRDragGhost& ghost) : QWidget(parent), m_ghost(ghost)
    {
        // Lets the mouse events of the drag reach the window underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        for (const POINT& off : m_ghost.GetShownOffsets()) {
            for (const auto& shape : m_ghost.GetShapes())
                DrawXORItem(p, *shape, off.x, off.y);
        }
    }

private:
    const CRDragGhost& m_ghost;
};

}  // namespace

CRDragGhost::CRDragGhost(QWidget* window) : m_pWindow(window)
{
    if (window) {
        m_pOverlay = std::make_unique<GhostOverlay>(window, *this);
        m_pOverlay->setGeometry(window->rect());
        m_pOverlay->show();
        m_pOverlay->raise();
    }
}

CRDragGhost::~CRDragGhost()
{
    if (!m_pWindow)
        (void)m_pOverlay.release();  // the window deleted it with its children
}

void CRDragGhost::AddShape(std::unique_ptr<CRXORItem> shape)
{
    m_shapes.push_back(std::move(shape));
}

void CRDragGhost::Toggle(POINT offset)
{
    const auto same = [&](const POINT& p) { return p.x == offset.x && p.y == offset.y; };
    const auto it = std::find_if(m_shown.begin(), m_shown.end(), same);
    if (it != m_shown.end())
        m_shown.erase(it);
    else
        m_shown.push_back(offset);
    if (m_pWindow && m_pOverlay) {
        // The window may have changed size or raised another child since the last outline, so the
        // overlay is fitted and raised again.
        m_pOverlay->setGeometry(m_pWindow->rect());
        m_pOverlay->raise();
        m_pOverlay->update();
    }
}

void CRDragGhost::Show(int x, int y)
{
    m_nCurX = x;
    m_nCurY = y;
    // With the origin at (10, 10), the point (25, 12) gives the offset (15, 2). Call Hide before
    // showing at another point, or the earlier outline stays as well.
    Toggle({m_nCurX - m_nOriginX, m_nCurY - m_nOriginY});
    m_bShown = 1;
}

void CRDragGhost::Hide()
{
    // A second Hide would toggle the outline back on.
    if (!m_bShown)
        return;
    // This finds the outline only if the origin has not changed since Show.
    Toggle({m_nCurX - m_nOriginX, m_nCurY - m_nOriginY});
    m_bShown = 0;
}

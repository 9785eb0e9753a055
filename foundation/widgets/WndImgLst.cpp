// The image-and-text label: painting and the overflow tooltip.
#include "foundation/widgets/WndImgLst.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QToolTip>

namespace {

// While the tip shows, this often the label checks whether the cursor has left it.
constexpr int kTipWatchMs = 80;

COLORREF ToColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

}  // namespace

// The text colour is read from the palette once, here; afterwards only SetTextColor changes it.
CRWndImgLst::CRWndImgLst(const RImageList* images, QWidget* parent)
    : QWidget(parent), m_images(images), m_textColor(ToColorRef(palette().color(QPalette::WindowText)))
{
    // Without tracking, move events come only while a mouse button is down, and hovering would
    // show no tip.
    setMouseTracking(true);
    // Qt then leaves the background alone, so paintEvent has to cover the whole widget, as its
    // first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CRWndImgLst::~CRWndImgLst() = default;

BOOL CRWndImgLst::Create(QWidget* parent, const RECT& rect, int id)
{
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    // setParent hides a widget when its parent changes, so it has to be shown again.
    show();
    return TRUE;
}

void CRWndImgLst::SetFont(int pointTenths, const QString& face)
{
    m_font = std::make_unique<QFont>(face);
    // Tenths allow fractional sizes: 105 gives 10.5 points.
    m_font->setPointSizeF(pointTenths / 10.0);
    update();
}

void CRWndImgLst::SetSecondFont(int pointTenths, const QString& face)
{
    m_secondFont = std::make_unique<QFont>(face);
    m_secondFont->setPointSizeF(pointTenths / 10.0);
    update();
}

void CRWndImgLst::Refresh() { update(); }

RECT CRWndImgLst::GetScreenRect() const
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return RECT{origin.x(), origin.y(), origin.x() + width(), origin.y() + height()};
}

// The second font counts only while item data is set; without one the first font serves, then the
// widget's own. The reference lasts until that font is replaced.
const QFont& CRWndImgLst::PaintFont() const
{
    if (m_itemData && m_secondFont)
        return *m_secondFont;
    return m_font ? *m_font : font();
}

QRect CRWndImgLst::TextArea() const
{
    // With height 22 and width 200, an image takes 20 pixels, so the area starts at x 21 and is
    // 176 wide; without an image it starts at 1 and is 196 wide.
    const int imageWidth = m_image >= 0 ? height() - 2 : 0;
    return QRect(imageWidth + 1, 1, width() - imageWidth - 4, height() - 2);
}

bool CRWndImgLst::TextFits() const
{
    // Measures in the same font paintEvent draws with, which changes with the item data.
    return QFontMetrics(PaintFont()).horizontalAdvance(m_text) <= TextArea().width();
}

void CRWndImgLst::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const int square = height() - 2;
    if (m_images && m_image >= 0 && m_image < m_images->size()) {
        const QPixmap& image = (*m_images)[m_image];
        // Scales up or down and keeps the proportions: in a square of 20, a 16 x 8 image becomes
        // 20 x 10 and is drawn at (1, 6).
        const QSize size = image.size().scaled(square, square, Qt::KeepAspectRatio);
        painter.drawPixmap(QRect(1 + (square - size.width()) / 2, 1 + (square - size.height()) / 2, size.width(),
                                 size.height()),
                           image);
    }
    painter.setFont(PaintFont());
    painter.setPen(QColor(GetRValue(m_textColor), GetGValue(m_textColor), GetBValue(m_textColor)));
    const int left = (m_image >= 0 ? square + 1 : 0) + 4;
    painter.drawText(QRect(left, 0, width() - left, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     m_text);
}

void CRWndImgLst::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held the label keeps receiving moves from outside its area.
    if (!rect().contains(event->position().toPoint())) {
        HideTip();
        return;
    }
    if (TextFits())
        return;
    const QRect area = TextArea();
    QToolTip::showText(mapToGlobal(area.topLeft()), m_text, this, area);
    m_tipShown = true;
    // Each further move over the label restarts the interval.
    m_tipTimer.start(kTipWatchMs, this);
}

void CRWndImgLst::leaveEvent(QEvent* event) { HideTip(); }

void CRWndImgLst::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_tipTimer.timerId())
        return;
    // Asks for the real cursor position, so the tip also goes when no leave event came or the
    // label was hidden.
    if (!isVisible() || !rect().contains(mapFromGlobal(QCursor::pos())))
        HideTip();
}

void CRWndImgLst::HideTip()
{
    m_tipTimer.stop();
    // The tooltip is shared by the whole application; hiding it unasked could close another
    // widget's tip.
    if (m_tipShown)
        QToolTip::hideText();
    m_tipShown = false;
}

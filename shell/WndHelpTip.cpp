// Painting the tip window.
#include "shell/WndHelpTip.h"

#include "shell/HelpTips.h"

#include <QFont>
#include <QPainter>

namespace {

// The size comes in tenths of a point, so 140 gives 14 points and 90 gives 9. Weights from 700 up
// become bold, and lower ones such as 400 normal.
QFont TipFont(int pointTenths, int weight)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointTenths / 10.0);
    font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    return font;
}

// The tip picture: a light bulb in the band's top-left cell.
void PaintBulb(QPainter& dc, const QRect& cell)
{
    // Saved and restored so that the smoothing, pen and brush set here don't carry over to the
    // header and text painted afterwards.
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing);
    const QRectF glass(cell.left() + 10, cell.top() + 5, 20, 20);
    dc.setPen(QPen(QColor(120, 90, 0), 1.2));
    dc.setBrush(QColor(255, 230, 80));
    dc.drawEllipse(glass);
    dc.setBrush(QColor(190, 190, 190));
    // Drawn after the glass, which ends at 25 below the cell's top; the base starts at 24 and so
    // covers its lower edge.
    dc.drawRect(QRectF(cell.left() + 15, cell.top() + 24, 10, 8));
    dc.drawLine(QPointF(cell.left() + 15, cell.top() + 28), QPointF(cell.left() + 25, cell.top() + 28));
    dc.restore();
}

}  // namespace

CWndHelpTip::CWndHelpTip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("1129"));
    setAutoFillBackground(false);
    setMinimumSize(320, 160);
}

void CWndHelpTip::SetTip(const CSbvHelpTip* tip)
{
    // Only the pointer is kept, so the tip must outlive its display here or be replaced first.
    // Null is allowed and leaves just the band and header.
    m_tip = tip;
    update();
}

void CWndHelpTip::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    const QRect client = rect();
    dc.fillRect(QRect(0, 0, kBandWidth, client.height()), QColor(0x80, 0x80, 0x80));
    PaintBulb(dc, QRect(0, 0, kBandWidth, kBandWidth));
    QRect white = client.adjusted(kBandWidth, 0, 0, 0);
    dc.fillRect(white, Qt::white);
    dc.setPen(Qt::black);

    const QRect header(white.left() + kInset, 0, white.width() - 2 * kInset, kHeaderHeight);
    dc.setFont(TipFont(140, 700));
    dc.drawText(header, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("Did you know?..."));
    dc.fillRect(QRect(white.left(), kHeaderHeight, white.width(), 2), Qt::black);

    if (!m_tip)
        return;
    dc.setFont(TipFont(90, 400));
    // The text starts below the header, its 2-pixel rule and one inset.
    int top = kHeaderHeight + 2 + kInset;
    const int width = white.width() - 2 * kInset;
    for (const QString& paragraph : m_tip->paragraphs) {
        const QRect room(white.left() + kInset, top, width, client.height() - top);
        // Measured with the same font, flags and width as the drawing below, so the height used
        // matches the wrapped text and the next paragraph starts one inset beneath it.
        const QRect used = dc.boundingRect(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, paragraph);
        dc.drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, paragraph);
        top += used.height() + kInset;
    }
}

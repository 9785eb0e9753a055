// Painting of the hint text.
#include "drawing/hints/StatHint.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace {

// Measures and paints the text of a hint. SetText stores it and asks for a new layout and a
// repaint; the layout then calls sizeHint, which adds up the paragraphs through BodyHeight.
// paintEvent splits the text at the same line breaks and uses the same font, gaps and insets, so a
// change to one has to be made in the other or the text will not fit its window.
constexpr int kMarkColumn = 32;
constexpr int kHeadHeight = 31;
constexpr int kInset = 4;
constexpr int kRule = 2;
constexpr int kGap = 4;

// Made once and shared by every hint.
const QFont& HeadFont()
{
    static const QFont font = [] {
        QFont f(QStringLiteral("Arial"), 12);
        f.setBold(true);
        return f;
    }();
    return font;
}

const QFont& BodyFont()
{
    static const QFont font(QStringLiteral("Arial"), 9);
    return font;
}

const QPixmap& Mark()
{
    // Made at the first call and not at program start, because a pixmap and the style need an
    // existing QApplication.
    static const QPixmap mark = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(kMarkColumn, kMarkColumn);
    return mark;
}

}  // namespace

CStatHint::CStatHint(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("1125"));
    // Qt no longer clears the background, so paintEvent must cover the whole widget. Its grey band
    // and white area do so together.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CStatHint::SetText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

int CStatHint::BodyHeight(int width) const
{
    const QFontMetrics metrics(BodyFont());
    int height = 0;
    for (const QString& paragraph : m_text.split(QLatin1Char('\n'))) {
        // The height of 10000 leaves room for wrapping, so only the width limits the text. An
        // empty paragraph is measured as a space and so still takes a line.
        const QRect r = metrics.boundingRect(QRect(0, 0, width, 10000), Qt::AlignHCenter | Qt::TextWordWrap,
                                             paragraph.isEmpty() ? QStringLiteral(" ") : paragraph);
        height += r.height() + kGap;
    }
    return height;
}

QSize CStatHint::sizeHint() const
{
    constexpr int kWidth = 320;
    // The text gets 320 - 32 - 2 * 4 = 280 pixels of width, and the full height comes to 31 + 2 +
    // 8 = 41 more than the body.
    const int body = BodyHeight(kWidth - kMarkColumn - 2 * kInset);
    return {kWidth, kHeadHeight + kRule + body + 2 * kInset};
}

void CStatHint::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect all = rect();
    p.fillRect(QRect(all.left(), all.top(), kMarkColumn, all.height()), QColor(0x80, 0x80, 0x80));
    p.drawPixmap(all.left(), all.top(), Mark());
    const QRect white(all.left() + kMarkColumn, all.top(), all.width() - kMarkColumn, all.height());
    p.fillRect(white, Qt::white);

    // The inset takes 4 rows off the top and the intersection cuts at row 31, which leaves 27 rows
    // for the heading.
    const QRect head = white.adjusted(kInset, kInset, -kInset, 0).intersected(
        QRect(white.left(), white.top(), white.width(), kHeadHeight));
    p.setPen(Qt::black);
    p.setFont(HeadFont());
    p.drawText(head, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, QStringLiteral("Hint..."));
    p.fillRect(QRect(white.left(), white.top() + kHeadHeight, white.width(), kRule), Qt::black);

    QRect body = white.adjusted(kInset, kHeadHeight + kRule + kInset, -kInset, -kInset);
    p.setFont(BodyFont());
    for (const QString& paragraph : m_text.split(QLatin1Char('\n'))) {
        QRect used;
        p.drawText(body, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, paragraph, &used);
        // Drawing an empty paragraph gives no height to go by, so the font's line height stands in
        // and blank lines keep their space.
        const int step = (paragraph.isEmpty() ? QFontMetrics(BodyFont()).height() : used.height()) + kGap;
        // setTop leaves the bottom edge in place, so the rectangle shrinks with each paragraph.
        // Once nothing is left, the remaining paragraphs are not drawn.
        body.setTop(body.top() + step);
        if (body.top() >= body.bottom())
            break;
    }
}

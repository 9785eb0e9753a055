// The print preview window.
#include "drawing/print/WndDwgPrtPrvw.h"

#include "drawing/display/DwgPainter.h"
#include "drawing/print/PrtLayoutDwg.h"
#include "foundation/Geometry.h"
#include "model/drawing/SorbelDwg.h"

#include <QEvent>
#include <QFont>
#include <QPainter>

#include <algorithm>

CWndDwgPrtPrvw::CWndDwgPrtPrvw(QWidget* area, bool border)
    : QWidget(area), m_area(area), m_border(border)
{
    setObjectName(QStringLiteral("Preview"));
    // The preview only shows; the mouse belongs to the dialog.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A parent's resize does not resize this child by itself, so the area's events are watched and
    // eventFilter lays the preview out again.
    area->installEventFilter(this);
}

CWndDwgPrtPrvw::~CWndDwgPrtPrvw() = default;

bool CWndDwgPrtPrvw::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        UpdateLayout();
    return QWidget::eventFilter(watched, event);
}

void CWndDwgPrtPrvw::UpdateLayout()
{
    // The sheet counts are 0 until the layout has been computed, and the counts and resolutions
    // are divisors below.
    if (!m_layout || m_layout->m_nDpiX <= 0 || m_layout->m_nDpiY <= 0 || m_layout->m_nAcross <= 0 ||
        m_layout->m_nDown <= 0) {
        hide();
        return;
    }
    const CSbvPrtLayoutDwg& l = *m_layout;
    // The paper of all sheets in thousandths of an inch.
    const int w = int(double(l.m_nAcross) * l.m_nHorzRes / l.m_nDpiX * 1000 + 0.5);
    // Inches rather than pixels keep the aspect right when the two resolutions differ. Two sheets
    // of 1200 pixels at 600 dpi make 4000. The sheet a trim drops is counted too, since the
    // preview shows it greyed.
    const int h = int(double(l.m_nDown) * l.m_nVertRes / l.m_nDpiY * 1000 + 0.5);
    RECT area{0, 0, m_area->width(), m_area->height()};
    MatchRectAspect(area, {0, 0, w, h}, 1);
    setGeometry(area.left, area.top, std::max(1, int(area.Width())), std::max(1, int(area.Height())));
    show();

    const int pw = width();
    const int ph = height();
    // The drawing gets the share of the window that it takes of the paper: 1800 printer pixels on
    // two sheets of 1200, in a window 400 wide, give 300.
    const int dW = int(double(l.m_rcMapped.right) / (double(l.m_nAcross) * l.m_nHorzRes) * pw + 0.5);
    const int dH = int(double(l.m_rcMapped.bottom) / (double(l.m_nDown) * l.m_nVertRes) * ph + 0.5);
    // With 100 pixels of room, TrimFirst pushes the drawing by 100 so that its beginning lies in
    // the strip cut off, TrimBoth by 50, and the other choices by 0.
    auto start = [](int trim, int room) {
        return trim == CSbvPrtLayoutDwg::TrimFirst ? room : trim == CSbvPrtLayoutDwg::TrimBoth ? room / 2 : 0;
    };
    const int left = start(l.m_nTrimX, pw - dW);
    const int top = start(l.m_nTrimY, ph - dH);
    m_rcDwg = {left, top, left + dW, top + dH};
    update();
}

void CWndDwgPrtPrvw::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    const int cw = width();
    const int ch = height();
    dc.fillRect(rect(), Qt::white);
    if (!m_layout || m_layout->m_nAcross <= 0 || m_layout->m_nDown <= 0)
        return;
    const CSbvPrtLayoutDwg& l = *m_layout;
    if (CSorbelDwg* dwg = l.GetDwg(); dwg && m_rcDwg.Width() > 0 && m_rcDwg.Height() > 0) {
        RECT part = l.m_rcSrc;
        CRDwgPainter(*dwg).DrawImgRect(dc, m_rcDwg, &part);
    }

    // These count the sheets that print, while the cell size below divides by all sheets, trimmed
    // ones included.
    const int cols = l.Columns();
    const int rows = l.Rows();
    const int cellW = cw / l.m_nAcross;
    const int cellH = ch / l.m_nDown;
    auto start = [](int trim, int cell) {
        return trim == CSbvPrtLayoutDwg::TrimFirst ? cell : trim == CSbvPrtLayoutDwg::TrimBoth ? cell / 2 : 0;
    };
    // The width greyed at the left, which is also where the first numbered sheet begins. The left
    // and right strips together make one cell: all left for TrimFirst, all right for TrimLast,
    // half each for TrimBoth.
    const int x0 = start(l.m_nTrimX, cellW);
    const int y0 = start(l.m_nTrimY, cellH);

    // The strips a trim cuts off, greyed over what they cover.
    if (l.m_nTrimX || l.m_nTrimY) {
        dc.save();
        // The AND keeps dark pixels dark, so the drawing stays visible under the grey. The restore
        // below brings back normal painting for the lines and numbers.
        dc.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        const QBrush halftone(QColor(0xC0, 0xC0, 0xC0), Qt::Dense4Pattern);
        if (l.m_nTrimX) {
            dc.fillRect(QRect(0, 0, x0, ch), halftone);
            dc.fillRect(QRect(cw - (cellW - x0), 0, cellW - x0, ch), halftone);
        }
        if (l.m_nTrimY) {
            dc.fillRect(QRect(0, 0, cw, y0), halftone);
            dc.fillRect(QRect(0, ch - (cellH - y0), cw, cellH - y0), halftone);
        }
        dc.restore();
    }

    dc.setPen(QPen(QColor(0, 0, 255), 1));
    // Three sheets across have borders at 1 and 2 cells. Trimmed at both edges they move to 0.5,
    // 1.5 and 2.5, one line more, with two whole sheets between them.
    const int firstX = l.m_nTrimX == CSbvPrtLayoutDwg::TrimBoth ? cellW / 2 : cellW;
    const int linesX = l.m_nTrimX == CSbvPrtLayoutDwg::TrimBoth ? l.m_nAcross : l.m_nAcross - 1;
    for (int i = 0; i < linesX; ++i)
        dc.drawLine(firstX + i * cellW, 0, firstX + i * cellW, ch);
    const int firstY = l.m_nTrimY == CSbvPrtLayoutDwg::TrimBoth ? cellH / 2 : cellH;
    const int linesY = l.m_nTrimY == CSbvPrtLayoutDwg::TrimBoth ? l.m_nDown : l.m_nDown - 1;
    for (int i = 0; i < linesY; ++i)
        dc.drawLine(0, firstY + i * cellH, cw, firstY + i * cellH);

    // A single printed sheet needs no number.
    if (cols > 1 || rows > 1) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(std::clamp(cellH / 2, 12, 40));
        dc.setFont(font);
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col) {
                // The reverse of the layout's SheetCell, on the same trimmed counts, so the number
                // shown is the page PrintPage takes. With 2 rows, column 1, row 0 is sheet 3 when
                // going down first.
                const int number = l.m_nSequence == CSbvPrtLayoutDwg::SeqDownAcross ? col * rows + row + 1
                                                                                     : row * cols + col + 1;
                dc.drawText(QRect(x0 + col * cellW, y0 + row * cellH, cellW, cellH),
                            Qt::AlignCenter | Qt::TextSingleLine, QString::number(number));
            }
        }
    }
    if (m_border) {
        dc.setPen(palette().color(QPalette::WindowText));
        // An outline drawn with the full width and height would put its right and bottom edges
        // just outside the window.
        dc.drawRect(0, 0, cw - 1, ch - 1);
    }
}

// The off-screen paint context and band printing.
#include "foundation/widgets/PrtBand.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace {

int RoundHalf(double v)
{
    return int(v + 0.5);
}

}  // namespace

CRDCFlkFree::CRDCFlkFree(QPainter& target, const RECT* rect) : m_target(target)
{
    QPaintDevice* device = target.device();
    if (rect) {
        m_rect = *rect;
    } else {
        const QRect box = target.hasClipping() ? target.clipBoundingRect().toRect()
                                               : QRect(0, 0, device ? device->width() : 0, device ? device->height() : 0);
        m_rect = {box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    }
    const QColor back = target.background().color();
    if (device && device->devType() == QInternal::Printer) {
        target.fillRect(QRect(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height()), back);
        // m_pMem stays null, so DC() hands out the target itself and the destructor copies
        // nothing.
        return;
    }
    m_bMemory = 1;
    m_bitmap = QImage(std::max(1, m_rect.Width()), std::max(1, m_rect.Height()), QImage::Format_ARGB32_Premultiplied);
    m_bitmap.fill(back);
    m_pMem = std::make_unique<QPainter>(&m_bitmap);
    // The caller draws in the target's coordinates.
    m_pMem->translate(-m_rect.left, -m_rect.top);
}

CRDCFlkFree::~CRDCFlkFree()
{
    if (!m_bMemory)
        return;
    // The painter has to let go of the image before it is copied to the target, which must still
    // be open for painting at this point.
    m_pMem->end();
    m_target.drawImage(QPoint(m_rect.left, m_rect.top), m_bitmap);
}

QImage CRPrtBand::CreateBandBitmap(int width, int height)
{
    return QImage(width, height, QImage::Format_RGB32);
}

int CRPrtBand::PrintBands(QPainter& printer, const RECT& source, const RECT& dest, int dpi)
{
    const int p = printer.device() ? printer.device()->logicalDpiX() : dpi;
    int w = dest.Width();
    int h = dest.Height();
    double f = 1.0;
    // A resolution below the printer's draws a smaller bitmap and stretches it: dpi 300 on a 600
    // dpi printer gives f = 2, so a width of 6000 needs a band of only 3000.
    if (dpi > 0 && dpi < p) {
        f = double(p) / dpi;
        w = RoundHalf(w / f);
        h = RoundHalf(h / f);
    }
    m_dScale = 1.0 / f;
    int n = 23;
    QImage band;
    // Each failed bitmap raises n and so lowers the band, until h / n reaches 0. The two spare
    // rows cover rounding: h = 2310 in 23 bands gives 102 rows, while a band takes up to 101.
    for (;; ++n) {
        band = CreateBandBitmap(w, h / n + 2);
        if (!band.isNull() || h / n + 2 <= 2)
            break;
    }
    if (band.isNull())
        return 1;
    m_nBands = n;
    const QColor back = Qt::white;
    int prevRow = 0;
    int prevSrc = source.top;
    int prevDst = dest.top;
    for (int i = 0; i < n; ++i) {
        m_nBand = i;
        // Edges are taken as fractions of the whole height instead of summing band heights, so
        // rounding does not build up, neighbours meet without a gap and the last band ends exactly
        // on the bottom edge.
        const double r = double(i + 1) / n;
        const int row = RoundHalf(h * r);
        const int rows = row - prevRow;
        const RECT src{source.left, prevSrc, source.right, source.top + RoundHalf(source.Height() * r)};
        const RECT dst{dest.left, prevDst, dest.right, dest.top + RoundHalf(dest.Height() * r)};
        band.fill(back);
        {
            // The inner scope ends this painter before the band is read below.
            QPainter bp(&band);
            DrawBand(bp, src, {0, 0, w, rows}, dst);
        }
        const QRect from(0, 0, w, rows);
        if (f == 1.0)
            printer.drawImage(QPoint(dst.left, dst.top), band, from);
        else
            printer.drawImage(QRect(dst.left, dst.top, dst.Width(), dst.Height()), band, from);
        prevRow = row;
        prevSrc = src.bottom;
        prevDst = dst.bottom;
    }
    return 1;
}

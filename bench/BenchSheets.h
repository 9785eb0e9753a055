// The dense sheets the imaging and frame benchmarks show: an E-size vector page (36 × 48 inches,
// 50,000 paths) and a 400-dpi bilevel E-size scan (17600 × 13600: lines 1–4 pixels thick,
// hatching, lettering and the speckle of a scan), each made from a seed.
#pragma once

#include "model/drawing/PageDib.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <cstring>

namespace bench {

inline constexpr double kSheetW = 36 * 72;
inline constexpr double kSheetH = 48 * 72;
inline constexpr int kScanW = 17600;
inline constexpr int kScanH = 13600;

// The content stream of the vector page: 45,000 lines and 5,000 rectangles.
inline QByteArray DenseVectorContent(quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray content = "0.5 w 0 G\n";
    for (int i = 0; i < 45000; ++i) {
        const double x = rng.bounded(kSheetW);
        const double y = rng.bounded(kSheetH);
        content += QByteArray::number(x, 'f', 1) + " " + QByteArray::number(y, 'f', 1) + " m " +
                   QByteArray::number(x + rng.bounded(400.0) - 200, 'f', 1) + " " +
                   QByteArray::number(y + rng.bounded(400.0) - 200, 'f', 1) + " l S\n";
    }
    for (int i = 0; i < 5000; ++i) {
        content += QByteArray::number(rng.bounded(kSheetW), 'f', 1) + " " +
                   QByteArray::number(rng.bounded(kSheetH), 'f', 1) + " 60 40 re S\n";
    }
    return content;
}

// The scan: drawing lines 1 to 4 pixels thick, hatched areas, blocks of lettering and speckle.
inline CRPageDib BilevelSheet(quint32 seed)
{
    CRPageDib dib = NewPageDib(kScanW, kScanH, 1);
    std::memset(dib.Bits(), 0xFF, size_t(dib.ImageBytes()));
    auto black = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < kScanW && y < kScanH)
            dib.TopRow(y)[x >> 3] &= BYTE(~(0x80 >> (x & 7)));
    };
    QRandomGenerator rng(seed);
    for (int i = 0; i < 20000; ++i) {
        const int x = int(rng.bounded(kScanW));
        const int y = int(rng.bounded(kScanH));
        const int len = 100 + int(rng.bounded(2400));
        const int thick = 1 + int(rng.bounded(4));
        for (int k = 0; k < len; ++k) {
            for (int t = 0; t < thick; ++t)
                (i & 1) ? black(x + k, y + t) : black(x + t, y + k);
        }
    }
    for (int i = 0; i < 300; ++i) {
        const int x0 = int(rng.bounded(kScanW));
        const int y0 = int(rng.bounded(kScanH));
        for (int k = 0; k < 600; k += 12) {
            for (int d = 0; d < 600; ++d)
                black(x0 + k + d / 2, y0 + d);
        }
    }
    // Lettering: rows of 20 × 28 pixel glyphs drawn as strokes, in blocks of notes.
    for (int block = 0; block < 400; ++block) {
        const int bx = int(rng.bounded(kScanW));
        const int by = int(rng.bounded(kScanH));
        for (int line = 0; line < 12; ++line) {
            for (int c = 0; c < 40; ++c) {
                const int gx = bx + c * 24;
                const int gy = by + line * 40;
                const quint32 shape = rng.generate();
                for (int s = 0; s < 6; ++s) {
                    if (!(shape & (1u << s)))
                        continue;
                    for (int k = 0; k < 28; ++k)
                        (s & 1) ? black(gx + (s / 2) * 9, gy + k) : black(gx + k * 20 / 28, gy + (s / 2) * 13);
                }
            }
        }
    }
    for (int i = 0; i < 200000; ++i)
        black(int(rng.bounded(kScanW)), int(rng.bounded(kScanH)));
    dib.Header()->biXPelsPerMeter = dib.Header()->biYPelsPerMeter = 15748;  // 400 dots per inch
    return dib;
}

}  // namespace bench

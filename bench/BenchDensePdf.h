// The dense vector page of the snapping benchmarks: an E-size PDF page (36 × 48 inches) of
// 20,000 short lines, 2,000 rectangles and 1,000 five-point polylines, written once a run.
#pragma once

#include "drawing/imaging/tests/PdfFixture.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace bench {

constexpr double kDenseSheetW = 36 * 72;
constexpr double kDenseSheetH = 48 * 72;

// The page's file, in a folder of the run.
inline QString DensePdf()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    QRandomGenerator rng(7);
    auto num = [](double v) { return QByteArray::number(v, 'f', 1); };
    QByteArray content = "0.5 w 0 G\n";
    for (int i = 0; i < 20000; ++i) {
        const double x = rng.bounded(kDenseSheetW);
        const double y = rng.bounded(kDenseSheetH);
        content += num(x) + " " + num(y) + " m " + num(x + rng.bounded(120.0) - 60) + " " +
                   num(y + rng.bounded(120.0) - 60) + " l S\n";
    }
    for (int i = 0; i < 2000; ++i)
        content += num(rng.bounded(kDenseSheetW)) + " " + num(rng.bounded(kDenseSheetH)) + " 30 20 re S\n";
    for (int i = 0; i < 1000; ++i) {
        double x = rng.bounded(kDenseSheetW);
        double y = rng.bounded(kDenseSheetH);
        content += num(x) + " " + num(y) + " m";
        for (int k = 0; k < 4; ++k) {
            x += rng.bounded(40.0) - 20;
            y += rng.bounded(40.0) - 20;
            content += " " + num(x) + " " + num(y) + " l";
        }
        content += " S\n";
    }
    path = dir.path() + "/dense.pdf";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(imgtest::OnePagePdf(kDenseSheetW, kDenseSheetH, content));
    return path;
}

}  // namespace bench

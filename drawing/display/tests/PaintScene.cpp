// The drawing of the painting tests.
#include "drawing/display/DwgPainter.h"
#include "drawing/display/tests/PaintScene.h"

#include "drawing/imaging/GdipMgr.h"
#include "model/drawing/DwgHooks.h"
#include "model/drawing/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/doxdraw/DoxDraw.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

#include <QPainter>

#include <cmath>
#include <cstring>

namespace painttest {

namespace {

// Four looks, taken in turn: a solid fill with a two-pixel outline and a label, a hatched fill
// with a dashed outline, points with their symbols, an outline with its segment lengths.
CRTrace Look(int n)
{
    // The look follows n % 4 but the colours follow n itself, so measurements of one look still
    // differ: the outline is (40, 90, 160) for 1 and (200, 90, 0) for 5.
    CRTrace trace;
    trace.Unset = 0;
    trace.DataTypes[0] = CRTrace::Area;
    trace.LineWidth = 2;
    trace.LineClosed = 1;
    trace.LineColor = RGB(40 * n, 90, 200 - 40 * n);
    trace.FillColor = RGB(255, 190 - 30 * n, 120);
    trace.TextColor = RGB(0, 0, 160);
    switch (n % 4) {
    case 0:
        trace.FillStyle = CRTrace::FillSolid;
        trace.LabelDisplay = CRTrace::LabelBoth;
        break;
    case 1:
        trace.FillStyle = 3;
        trace.LineStyle = 1;
        break;
    case 2:
        trace.DataTypes[0] = CRTrace::Count;
        trace.PtStyle = 1;
        trace.LineStyle = CRTrace::LineNone;
        break;
    default:
        trace.SegLengths = 1;
        break;
    }
    return trace;
}

}  // namespace

// Installs hooks for the whole process, and the destructor leaves empty ones rather than those
// found before. Two of these objects must therefore not overlap, or the first to go would take the
// other's hooks away.
RPaintHooks::RPaintHooks()
{
    RDwgPaintHooks paint;
    paint.drawDox = [](const CSbvDox& dox, QPainter& dc, const CRDwgVwMap& view, int flags, const RECT& clip) {
        CRGdipGraphics g(dc);
        DrawDoxPlus(dox, g, view, flags, clip);
        return g.GetLooseText();
    };
    SetDwgPaintHooks(paint);
    RDwgHooks hooks;
    hooks.listLayers = [](const CSorbelDwg&, QHash<QString, int>& layers) {
        // The names match the layers that AddDoxels gives its measurements.
        layers.insert(QStringLiteral("L1"), 1);
        layers.insert(QStringLiteral("L2"), 0);
    };
    SetDwgHooks(hooks);
}

RPaintHooks::~RPaintHooks()
{
    SetDwgHooks({});
    SetDwgPaintHooks({});
}

std::unique_ptr<CSorbelImgBmp> InkedPage(int width, int height)
{
    CRPageDib dib = NewPageDib(width, height, 1);
    // All bits set is blank paper; the loop then clears bits for the ink.
    std::memset(dib.Bits(), 0xFF, size_t(dib.ImageBytes()));
    for (int y = 0; y < height; ++y) {
        BYTE* row = dib.TopRow(y);
        for (int x = 0; x < width; ++x) {
            // Lines of ink at every 97th column and row. As 97 is prime, they fall at changing
            // places within the bytes and the doxel cells, so a picture shifted a little does not
            // match by chance.
            if (x % 97 == 0 || y % 97 == 0)
                row[x >> 3] &= BYTE(~(0x80 >> (x & 7)));
        }
    }
    dib.Header()->biXPelsPerMeter = dib.Header()->biYPelsPerMeter = 7874;  // 200 dots per inch
    return std::make_unique<CSorbelImgBmp>(std::move(dib));
}

// Adds the measurements row by row and the three annotations after them. TkoAt counts on this
// order, so nothing may be put in front of the measurements.
void AddDoxels(CSorbelDwg& dwg, int columns, int rows, int cell)
{
    for (int gy = 0; gy < rows; ++gy) {
        for (int gx = 0; gx < columns; ++gx) {
            const int n = gy * columns + gx;
            auto tko = std::make_unique<CSbvDoxTko>(&dwg);
            tko->SetTrace(Look(n), nullptr);
            tko->SetDesc(QStringLiteral("M%1").arg(n));
            // Every third measurement goes to the second layer, so hiding a layer takes some away
            // and leaves their neighbours.
            tko->SetLayerID(n % 3 == 2 ? QStringLiteral("L2") : QStringLiteral("L1"));
            const double cx = gx * cell + cell / 2.0;
            const double cy = gy * cell + cell / 2.0;
            // Seven points on a circle 0.7 of a cell wide. With cells of 150 the radius is 52.5,
            // which leaves about 45 pixels between neighbouring outlines.
            const double r = cell * 0.35;
            for (int k = 0; k < 7; ++k) {
                const double a = k * 2 * 3.14159 / 7;
                tko->AddPt(int(cx + r * std::cos(a)), int(cy + r * std::sin(a)), false);
            }
            tko->SetFactors(0.1, 0.1, 2);
            // Comes after the points and factors are set, since the measured values depend on
            // both.
            tko->Recalc(1);
            dwg.AddDox(std::move(tko));
        }
    }
    auto rect = std::make_unique<CSbvDoxAnoRect>(&dwg);
    // From the corner of cell (1, 1) to two cells right and one down, so the rectangle frames two
    // measurements of the second row and the doxels overlap.
    rect->AddPoint(cell, cell, false);
    rect->AddPoint(3 * cell, 2 * cell, false);
    rect->SetLineColor(RGB(200, 0, 0));
    rect->SetLineThk(3);
    dwg.AddDox(std::move(rect));
    auto text = std::make_unique<CSbvDoxAnoText>(&dwg);
    text->AddPoint(2 * cell, 3 * cell, false);
    text->SetDesc(QStringLiteral("North wing"));
    dwg.AddDox(std::move(text));
    auto line = std::make_unique<CSbvDoxAnoLine>(&dwg);
    line->AddPoint(cell / 2, 4 * cell, true);
    line->AddPoint(5 * cell, 5 * cell, false);
    line->SetLineColor(RGB(0, 140, 0));
    dwg.AddDox(std::move(line));
}

CSbvDoxTko* TkoAt(CSorbelDwg& dwg, int columns, int column, int row)
{
    // The cast is unchecked: column and row must lie inside the grid, as the entries after it are
    // annotations. In ten columns, column 2 of row 1 is entry 12.
    return static_cast<CSbvDoxTko*>(dwg.GetDoxs()[size_t(row * columns + column)].get());
}

QImage PaintUncached(CSorbelDwg& dwg, const CRDwgVwMap& view, QSize client)
{
    QImage image(client, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter dc(&image);
    // Paints the whole client area straight through the painter and keeps nothing between calls,
    // which makes it the reference for the cache.
    CRDwgPainter(dwg).DrawImgGdip(dc, view, {0, 0, client.width(), client.height()});
    return image;
}

}  // namespace painttest

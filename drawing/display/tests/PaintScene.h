// A drawing for the painting tests: a bilevel page with ink, measurements of several looks in a
// grid (solid and hatched fills, dashed outlines, point symbols, labels) and annotations, all
// painted by the model's own drawing code, and the window painting made without any cache.
#pragma once

#include "drawing/imaging/SorbelImgBmp.h"

#include <QImage>
#include <QSize>

#include <memory>

class CRDwgVwMap;
class CSorbelDwg;
class CSbvDoxTko;

namespace painttest {

// The model's painting of doxels as the drawing's hook, for the object's lifetime.
class RPaintHooks {
public:
    RPaintHooks();
    ~RPaintHooks();
};

// A white page of width × height with a line of ink every 97 pixels across and down.
std::unique_ptr<CSorbelImgBmp> InkedPage(int width, int height);
// Columns × rows measurements one cell apart on the drawing's current page, then a rectangle,
// a text and a line annotation over them. Every third measurement is on the layer "L2".
void AddDoxels(CSorbelDwg& dwg, int columns, int rows, int cell);
// The measurement of the grid at (column, row).
CSbvDoxTko* TkoAt(CSorbelDwg& dwg, int columns, int column, int row);
// What the drawing window paints without a cache: DrawImgGdip over the whole client area.
QImage PaintUncached(CSorbelDwg& dwg, const CRDwgVwMap& view, QSize client);

}  // namespace painttest

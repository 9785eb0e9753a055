// Painting an open drawing: into a drawing window through its view map, whole or in the layers
// a window keeps, onto a printer page, the frames of its detail scales and its trace legend. The
// drawing says what is shown; the painter draws it.
#pragma once

#include "foundation/ServiceSlot.h"
#include "platform/wintypes.h"

#include <functional>

class CRDwgVwMap;
class CRScaleDet;
class CRTrace;
class CSbvDox;
class CSorbelDwg;
class QPainter;
class RDwgLegend;

struct RDwgPaintHooks {
    // Paints one doxel in window pixels with the drawing flags, clipped (the measurement
    // painting of the model); the window rectangle of text it drew beyond the doxel's bounding
    // rectangle (empty when none).
    RSlot<RECT(const CSbvDox& dox, QPainter& dc, const CRDwgVwMap& view, int flags, const RECT& clip)>
        drawDox{"RDwgPaintHooks.drawDox"};
    // Paints a trace's sample into a cell of the trace legend (window pixels).
    RSlot<void(QPainter& dc, const CRTrace& trace, const RECT& cell)> drawTraceSample{
        "RDwgPaintHooks.drawTraceSample"};
};

void SetDwgPaintHooks(RDwgPaintHooks hooks);
const RDwgPaintHooks& GetDwgPaintHooks();

// The overlay of the current tool of the window that paints (its editor's sub-tool), in window
// pixels with the drawing flags, clipped to the image.
using RDwgToolArt = std::function<void(QPainter& dc, const CRDwgVwMap& view, int flags, const RECT& clip)>;

// The page of the window painting drawn another way than by the back end: into the page's part
// of the window (the shown rectangle), as the back end would show the visible image part there;
// false leaves it to the back end.
using RDwgPageArt = std::function<bool(QPainter& dc, const RECT& shown)>;

// How the doxels of the layer are painted: besides meeting the painted rectangle, a doxel must
// be chosen when there is a choice; `stop` is asked after each painted doxel; `painted` hears of
// each with its bounding rectangle in drawing pixels and the window rectangle of the text it drew
// beyond it (empty when none).
struct RDwgLayerPass {
    std::function<bool(const CSbvDox& dox)> choose;
    std::function<bool()> stop;
    std::function<void(const CSbvDox& dox, const RECT& bounds, const RECT& looseText)> painted;
};

class CRDwgPainter {
public:
    // The tool, when given, paints over the window painting; the drawing outlives the painter.
    explicit CRDwgPainter(CSorbelDwg& dwg, const RDwgToolArt* tool = nullptr) : m_dwg(dwg), m_tool(tool) {}

    // The window: page (or comparison), frames, doxels, legend, highlights, the edited doxel,
    // the selection and the tool into the repainted window rectangle.
    void DrawImgGdip(QPainter& dc, const CRDwgVwMap& view, const RECT& wndRect);
    // The same in its parts, for a window that keeps the page layer: the layer under the edit
    // and the selection in three steps (the page with its desk and frames; the doxels of the
    // layer; the legend and highlights), then the overlay over it (the edited doxel, the
    // selection and the tool). Painted one after another into the same rectangle they give
    // what DrawImgGdip paints.
    void DrawLayerPage(QPainter& dc, const CRDwgVwMap& view, const RECT& wndRect, const RDwgPageArt* art = nullptr);
    // Doxels from the index of the array on; the index to go on from (the array's size when
    // all are done).
    int DrawLayerDoxs(QPainter& dc, const CRDwgVwMap& view, const RECT& wndRect, int from,
                      const RDwgLayerPass& pass = {});
    void DrawLayerTop(QPainter& dc, const CRDwgVwMap& view, const RECT& wndRect);
    void DrawOverlay(QPainter& dc, const CRDwgVwMap& view, const RECT& wndRect);
    // The image part (whole image for null) into the destination; white without image.
    void DrawImgRect(QPainter& dc, const RECT& dest, const RECT* part);
    // Printing and preview: the same without selection marks, or the doxels alone on white.
    void DrawOnDC(QPainter& dc, const CRDwgVwMap& view, const RECT& wndRect, bool doxelsOnly);
    static void DrawDetScaleFrame(QPainter& dc, const CRDwgVwMap& view, const CRScaleDet& entry);
    // The trace legend as the view shows it, each row's sample through the painting hooks.
    static void DrawLegend(QPainter& dc, RDwgLegend& legend, const CRDwgVwMap& view);
    static void Draw3DFrame(QPainter& dc, const RECT& rect);

private:
    CSorbelDwg& m_dwg;
    const RDwgToolArt* m_tool;
};

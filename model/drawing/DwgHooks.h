// What the open drawing asks of the program around it (the document that holds it, the change
// broadcast, the windows and the trace legend), installed by the program's composition root.
// An empty slot does nothing: programs without windows (the automation library) fill none.
#pragma once

#include "foundation/ServiceSlot.h"
#include "platform/wintypes.h"

#include <QFont>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class CRDwgVwMap;
class CRTrace;
class CSorbelDwg;
class QPaintDevice;

// The document a drawing of the main window belongs to.
class RDwgDoc {
public:
    virtual ~RDwgDoc();
    // A drawing without an ID lives in the document's file: its changes make it modified.
    virtual void SetModifiedFlag() = 0;
    virtual void SetPathName(const QString& path) = 0;
};

// One row of the trace legend's context menu: a separator (id 0, no text), the title of the
// submenu that the rows of level 1 after it fill (id -1), or a choice.
struct RDwgLegendMenuRow {
    int id = 0;
    QString text;
    bool checked = false;
    int level = 0;
    bool checkable = true;
};

// A trace legend as a view shows it: its box in window pixels with the text size and paddings
// (horizontal and vertical), the widths of the name and quantity columns, the border, and one
// row per trace, whose sample the trace gives. No rows: nothing to draw.
struct RDwgLegendArt {
    struct Row {
        const CRTrace* trace = nullptr;  // the legend's, until its rows are built again
        QString name;
        QString qty;
        QString unit;
    };
    QFont font;
    POINT at{};
    int width = 0;
    int height = 0;
    int textSize = 0;
    int padH = 0;
    int padV = 0;
    int nameWidth = 0;
    int qtyWidth = 0;
    int frame = 0;  // 0 none, 1 border, 2 border and grid
    bool transparent = false;
    bool qtyColumn = true;
    std::vector<Row> rows;
};

// The trace legend of a drawing page, as the drawing keeps it, the display draws it and the
// drawing window hit-tests, drags and offers its menu.
class RDwgLegend {
public:
    virtual ~RDwgLegend();
    virtual void SetRebuild() = 0;
    // What the view shows, with the text measured for the device; the rows are built again
    // first when marked. The window the legend belongs to (the first view it is laid out for)
    // keeps the box for GetWndRect and dragging.
    virtual RDwgLegendArt Layout(const CRDwgVwMap& view, const QPaintDevice* device) = 0;
    // The box in window pixels of the view, as last drawn in the window; empty before then.
    virtual RECT GetWndRect(const CRDwgVwMap& view) const = 0;
    // The top-left corner where the window last drew it, drawing pixels.
    virtual POINT GetCurPos() const = 0;
    // Moves it from where it was drawn by the offset (drawing pixels) and stores the place.
    virtual void MoveBy(int dx, int dy) = 0;
    // The context menu; "Hide Legend" first when the caller can take a hide answer.
    virtual std::vector<RDwgLegendMenuRow> GetMenuRows(bool withHide) const = 0;
    // Applies a choice of the menu: whether the drawing must be repainted; hide (when given)
    // is set when the legend is to go.
    virtual bool ApplyMenuChoice(int id, bool* hide) = 0;
};

struct RDwgHooks {
    // The display-filter focus the change broadcast keeps for the whole program, applied to a
    // drawing whose doxels were reloaded.
    RSlot<void(CSorbelDwg& dwg)> applyDoxFilter{"RDwgHooks.applyDoxFilter"};
    // Scales of a primary drawing changed: the command panes (event 9), the active drawing's
    // legend and the active drawing window.
    RSlot<void(CSorbelDwg& dwg)> scalesChanged{"RDwgHooks.scalesChanged"};
    // Measurements of a stored drawing were recalculated and rewritten (written: whether any
    // row changed): the worksheet items, the Quantity Worksheet and the measurement list.
    RSlot<void(CSorbelDwg& dwg, bool written)> tkosRecalculated{"RDwgHooks.tkosRecalculated"};
    // The drawing's file changed (conversion to TIFF): the drawing lists.
    RSlot<void(CSorbelDwg& dwg)> fileChanged{"RDwgHooks.fileChanged"};
    // The drawing of the record (an empty ID for a file without one) is about to open its
    // file: a password the file asks for is remembered for that drawing.
    RSlot<void(const QString& dwgId)> opening{"RDwgHooks.opening"};
    // The "Drawing Import Error" question for a drawing read from a stream whose file was
    // found nowhere: 0 import anyway, 1 the file the user picked (in chosen), 2 skip the
    // drawing, 3 cancel the import. Not set: the drawing is imported with its paths as read.
    RSlot<int(const QString& projFolder, const CSorbelDwg& dwg, QString& chosen)>
        askDwgImportError{"RDwgHooks.askDwgImportError"};
    // The main frame's status line.
    RSlot<void(const QString& text)> statusText{"RDwgHooks.statusText"};
    // The trace legend of the drawing's current page (subsystem 6): whether the page shows
    // one, storing that it does or not, and making one.
    RSlot<bool(const QString& dwgId, int page)> legendShown{"RDwgHooks.legendShown"};
    RSlot<void(const QString& dwgId, int page, bool shown)> storeLegendShown{"RDwgHooks.storeLegendShown"};
    RSlot<std::unique_ptr<RDwgLegend>(CSorbelDwg& dwg)> makeLegend{"RDwgHooks.makeLegend"};
    // The standard layers with their visibility on the drawing (1 shown, 0 hidden), for the
    // display filter's layer focus (the standards subsystem).
    RSlot<void(const CSorbelDwg& dwg, QHash<QString, int>& layers)> listLayers{"RDwgHooks.listLayers"};
};

void SetDwgHooks(RDwgHooks hooks);
const RDwgHooks& GetDwgHooks();

// The content of the program's ribbon: the File menu, the quick-access and right-hand buttons
// and the six pages with their groups, controls, captions and screen tips. Some buttons follow
// settings read at the start.
#pragma once

#include "foundation/DoxEdCmds.h"
#include "platform/wintypes.h"

#include <memory>

class RRibbonNode;

// The ribbon's own ids, and its names for the editor's commands that its controls send.
namespace RRibbonId {
enum : UINT {
    PageHome = 7500,
    PageView = 7560,
    PageDrawing = 7580,
    PageAnnotate = 7600,
    PageSettings = 7680,
    PagePlanroom = 7640,
    DwgField = 7502,
    PageField = 7513,
    ScaleDisplay = 7520,
    ScopeDisplay = 7522,
    // The editor's commands that the annotation controls send.
    TextColor = RDoxEdCmd::AnoTextColor,
    BkColor = RDoxEdCmd::AnoBkColor,
    Thickness = RDoxEdCmd::AnoLineThk,
    Layer = RDoxEdCmd::AnoLayer,
    Transparency = RDoxEdCmd::AnoTrans,
    // Handled by the ribbon: the keyboard focus goes back to the drawing window.
    BarFocus = RDoxEdCmd::BarFocus,
    RecentPlaceholder = 33450,
};
}

// What decides the layout: the control widths in pixels and the settings of the start.
struct RRibbonLayoutOpts {
    int dwgWidth = 192;
    int pageWidth = 120;
    int scaleWidth = 144;
    int thicknessWidth = 38;
    int layerWidth = 192;
    bool traceBtns = true;     // "Look/TraceBtns"
    bool twoPtLine = true;     // "Look/2PtLineBtn"
    bool twoPtRect = true;     // "Look/2PtRectBtn"
    bool onePtLine = false;    // "Look/1PtLineBtn"
    bool batchImport = false;  // "Look/BatchImpBtn"
    bool bridge = false;       // the estimating hand-off file type is registered

    // The widths for the screen's horizontal dots per inch and the settings as they are now.
    static RRibbonLayoutOpts FromSettings(int dpiX);
};

// The ribbon's tree: pages in order, then the File menu, the quick-access and the right-hand
// buttons.
std::unique_ptr<RRibbonNode> MakeRibbonTree(const RRibbonLayoutOpts& opts);

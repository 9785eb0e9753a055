// The factory of the control-panel sub-panels by kind.
#include "panels/bar/CPnlSet.h"
#include "panels/bar/GuiCPnlBrdEye.h"
#include "panels/bar/GuiCPnlDwgLst.h"
#include "panels/bar/GuiCPnlDwgTree.h"
#include "panels/bar/GuiCPnlFav.h"
#include "panels/bar/GuiCPnlLayLst.h"
#include "panels/bar/GuiCPnlPSrch.h"
#include "panels/bar/GuiCPnlRotate.h"
#include "panels/bar/GuiCPnlView.h"
#include "panels/meas/GuiCPnlBrkdn.h"
#include "panels/meas/GuiCPnlDoxFlt.h"
#include "panels/meas/GuiCPnlDoxSum.h"
#include "panels/meas/GuiCPnlMEdit.h"
#include "panels/meas/GuiCPnlQtyLst.h"
#include "panels/meas/GuiCPnlTrace.h"
#include "panels/meas/GuiCPnlWksAsn.h"

// Turns a kind number into a new sub-panel that holds a reference to its set, and passes ownership
// to the caller. It neither places nor records the panel: LoadConfig and AddPanel in the set do
// that, putting the object in the column and its raw pointer in the array by kind. Both test for
// null first, so an unknown number from a saved configuration simply adds no panel.
std::unique_ptr<CRGuiCPnl> CreateCtrlPnl(CRCPnlSet& set, int kind)
{
    switch (kind) {
    case RCPnlKind::BrdEye: return std::make_unique<CRGuiCPnlBrdEye>(set);
    case RCPnlKind::DwgLst: return std::make_unique<CRGuiCPnlDwgLst>(set);
    case RCPnlKind::DwgTree: return std::make_unique<CRGuiCPnlDwgTree>(set);
    // LoadConfig and the kind menus leave the heading out, so only a direct request for this kind
    // reaches this case.
    case RCPnlKind::Heading: return std::make_unique<CRGuiCPnlHdg>(set);
    case RCPnlKind::LayLst: return std::make_unique<CRGuiCPnlLayLst>(set);
    case RCPnlKind::PSrch: return std::make_unique<CRGuiCPnlPSrch>(set);
    case RCPnlKind::Rotate: return std::make_unique<CRGuiCPnlRotate>(set);
    case RCPnlKind::QtyLst: return std::make_unique<CRGuiCPnlQtyLst>(set);
    case RCPnlKind::Trace: return std::make_unique<CRGuiCPnlTrace>(set);
    case RCPnlKind::WksAsn: return std::make_unique<CRGuiCPnlWksAsn>(set);
    case RCPnlKind::MEdit: return std::make_unique<CRGuiCPnlMEdit>(set);
    case RCPnlKind::DoxSum: return std::make_unique<CRGuiCPnlDoxSum>(set);
    case RCPnlKind::DoxFlt: return std::make_unique<CRGuiCPnlDoxFlt>(set);
    case RCPnlKind::Brkdn: return std::make_unique<CRGuiCPnlBrkdn>(set);
    case RCPnlKind::View: return std::make_unique<CRGuiCPnlView>(set);
    case RCPnlKind::Fav: return std::make_unique<CRGuiCPnlFav>(set);
    // Configuration text can hold numbers such as -1 or 16. Callers rely on null here, because
    // they use the kind as an array index once they have a panel.
    default: return nullptr;
    }
}

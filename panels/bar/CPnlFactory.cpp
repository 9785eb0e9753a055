// The factory of the control-panel sub-panels by kind.
#include "panels/bar/CPnlSet.h"
#include "panels/bar/GuiCPnlRotate.h"

std::unique_ptr<CRGuiCPnl> CreateCtrlPnl(CRCPnlSet& set, int kind)
{
    switch (kind) {
    case RCPnlKind::Heading: return std::make_unique<CRGuiCPnlHdg>(set);
    case RCPnlKind::Rotate: return std::make_unique<CRGuiCPnlRotate>(set);
    default: return nullptr;
    }
}

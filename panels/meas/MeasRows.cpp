// Row-list helpers of the measurement panels.
#include "panels/meas/MeasRows.h"

#include "guikit/GuiRoot.h"
#include "panels/bar/GuiCPnl.h"

// Empties a row list from its end and refreshes a rebuilt one.
void ClearRows(CRGuiCont& list)
{
    if (CRGuiRoot* root = list.GetRoot())
        root->ReleaseFocusIn(&list, true, nullptr);
    while (list.GetCount() > 0)
        list.RemoveChild(list.GetCount() - 1);
}

bool ReloadPanelList(CRGuiCPnl& panel, CRGuiCont& list, int flags)
{
    // The qualified call runs the base version, so a panel's own Reload can call this without
    // recursing.
    const bool changed = panel.CRGuiCPnl::Reload(flags);
    if (CRGuiRoot* root = panel.GetRoot(); root && root->IsReady()) {
        list.Relayout();
        list.Invalidate();
    }
    return changed;
}

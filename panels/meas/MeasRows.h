// What the measurement panels do with their row lists.
#pragma once

class CRGuiCont;
class CRGuiCPnl;

// Empties a list of rows, releasing the focus first when it lies among them.
void ClearRows(CRGuiCont& list);
// After a panel rebuilt its rows: the panel's base reload, then the list laid out and
// repainted when the root is shown; whether the base reload changed what is shown.
bool ReloadPanelList(CRGuiCPnl& panel, CRGuiCont& list, int flags);

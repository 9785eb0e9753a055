// The editor of a trace made from a dropped text.
#include "standards/dialogs/EditDroppedTrace.h"

#include "model/records/Trace.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/DlgTraceEasy.h"

// Runs one of two modal editors on the caller's trace, chosen by easy. Neither trace nor newMeas
// is assigned here before the dialog is accepted. The measuring choice enters both through
// SetStartNewMeas, but returns through GetStartNewMeas from the easy editor and GetUseForAll from
// the full one.
bool EditDroppedTrace(bool easy, CRTrace& trace, bool& newMeas, QWidget* parent)
{
    if (easy) {
        CDlgTraceEasy dlg(trace, parent);
        dlg.SetNewStdMode(true);
        dlg.SetStartNewMeas(newMeas);
        dlg.SetPlaceAtCursor(true);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        trace.Copy(dlg.GetTrace());
        newMeas = dlg.GetStartNewMeas();
        return true;
    }
    CDlgTrace dlg(CDlgTrace::ModeStd, parent);
    dlg.SetTrace(&trace);
    dlg.SetStartNewMeas(true, newMeas);
    dlg.SetPlaceAtCursor(true);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    trace.Copy(dlg.GetTrace());
    newMeas = dlg.GetUseForAll();
    return true;
}

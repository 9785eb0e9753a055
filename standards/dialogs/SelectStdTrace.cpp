// Choosing a standard trace from the flat selection list.
#include "standards/dialogs/SelectStdTrace.h"

#include "model/records/Trace.h"
#include "standards/dialogs/DlgTrDoxList.h"

bool SelectStdTrace(bool placeAtCursor, CRTrace& trace, int dataType, QWidget* parent)
{
    CDlgTrDoxList dlg(parent);
    dlg.SetPreselect(trace.Desc);
    dlg.SetDataType(dataType);
    dlg.SetPlaceAtCursor(placeAtCursor);
    if (dlg.exec() != QDialog::Accepted || !dlg.GetChosen())
        return false;
    trace.Copy(*dlg.GetChosen());
    return true;
}

// Choosing a standard trace from the folder tree or the flat selection list, as the user prefers.
#include "standards/dialogs/SelectStdTrace.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/Trace.h"
#include "standards/dialogs/DlgTrDoxList.h"
#include "standards/dialogs/DlgTraceStdTree.h"
#include "standards/dialogs/TraceTreeMgr.h"

bool UseTraceTree()
{
    int useTree = 1;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(RPref::TraceUseTree, useTree);
    return useTree != 0;
}

bool SelectStdTrace(bool placeAtCursor, CRTrace& trace, int dataType, QWidget* parent)
{
    if (UseTraceTree()) {
        CDlgTraceStdTree dlg(CRTraceTreeMgr::ModeSelect, parent);
        dlg.SetPreselect(trace.Desc);
        dlg.SetDataType(dataType);
        dlg.SetPlaceAtCursor(placeAtCursor);
        if (dlg.exec() != QDialog::Accepted || !dlg.GetChosen())
            return false;
        trace.Copy(*dlg.GetChosen());
        trace.FolderNode = nullptr;
        return true;
    }
    CDlgTrDoxList dlg(parent);
    dlg.SetPreselect(trace.Desc);
    dlg.SetDataType(dataType);
    dlg.SetPlaceAtCursor(placeAtCursor);
    if (dlg.exec() != QDialog::Accepted || !dlg.GetChosen())
        return false;
    trace.Copy(*dlg.GetChosen());
    return true;
}

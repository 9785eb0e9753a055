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

namespace {

// Either chooser, set up alike; the chosen trace copied into the trace.
template <class Chooser>
bool RunChooser(Chooser& dlg, bool placeAtCursor, CRTrace& trace, int dataType)
{
    dlg.SetPreselect(trace.Desc);
    dlg.SetDataType(dataType);
    dlg.SetPlaceAtCursor(placeAtCursor);
    if (dlg.exec() != QDialog::Accepted || !dlg.GetChosen())
        return false;
    trace.Copy(*dlg.GetChosen());
    trace.FolderNode = nullptr;
    return true;
}

}  // namespace

bool SelectStdTrace(bool placeAtCursor, CRTrace& trace, int dataType, QWidget* parent)
{
    if (UseTraceTree()) {
        CDlgTraceStdTree dlg(CRTraceTreeMgr::ModeSelect, parent);
        return RunChooser(dlg, placeAtCursor, trace, dataType);
    }
    CDlgTrDoxList dlg(parent);
    return RunChooser(dlg, placeAtCursor, trace, dataType);
}

// Editing and picking a pattern's trace.
#include "search/mgr/PSrchPatTrace.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/Trace.h"
#include "model/search/PSrchPatDef.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/SelectStdTrace.h"

namespace {

// Changes a pattern's trace by parsing its stored text into a copy, handing the copy to a dialog
// and writing it back only when the dialog is confirmed.
CRTrace TraceOf(const CPSrchPatDef& pattern, int index)
{
    CRTrace trace;
    trace.FromStr(pattern.GetTraceText(index), true);
    return trace;
}

void SetTrace(CPSrchPatDef& pattern, int index, const CRTrace& trace)
{
    QString text;
    trace.ToStr(text);
    // Text and description come from the same trace, so the two stay in agreement.
    pattern.SetTraceText(index, text, trace.Desc);
}

}  // namespace

bool EditPatternTrace(CPSrchPatDef& pattern, bool placeAtCursor, QWidget* parent, int index)
{
    CRTrace trace = TraceOf(pattern, index);
    // On cancel the edited copy is dropped and the pattern keeps its trace.
    if (!EditTraceModal(2, placeAtCursor, QStringLiteral("Edit Pattern Search Trace"), trace, true, true, parent))
        return false;
    SetTrace(pattern, index, trace);
    return true;
}

bool SelectPatternTrace(CPSrchPatDef& pattern, bool placeAtCursor, QWidget* parent, int index, bool keepLast)
{
    CRTrace trace = TraceOf(pattern, index);
    if (!SelectStdTrace(placeAtCursor, trace, -1, parent))
        return false;
    // An unnamed trace leaves the last remembered name as it was.
    if (CSbvPrefs* prefs = GetAppPrefs(); keepLast && prefs && !trace.Desc.isEmpty())
        prefs->WriteStr(RPref::TraceLastPSrch, trace.Desc);
    SetTrace(pattern, index, trace);
    return true;
}

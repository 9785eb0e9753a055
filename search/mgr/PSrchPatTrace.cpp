// Editing and picking a pattern's trace.
#include "search/mgr/PSrchPatTrace.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/Trace.h"
#include "model/search/PSrchPatDef.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/SelectStdTrace.h"

namespace {

CRTrace TraceOf(const CPSrchPatDef& pattern)
{
    CRTrace trace;
    trace.FromStr(pattern.TraceText, true);
    return trace;
}

void SetTrace(CPSrchPatDef& pattern, const CRTrace& trace)
{
    trace.ToStr(pattern.TraceText);
    pattern.TraceDesc = trace.Desc;
}

}  // namespace

bool EditPatternTrace(CPSrchPatDef& pattern, bool placeAtCursor, QWidget* parent)
{
    CRTrace trace = TraceOf(pattern);
    if (!EditTraceModal(2, placeAtCursor, QStringLiteral("Edit Pattern Search Trace"), trace, true, true, parent))
        return false;
    SetTrace(pattern, trace);
    return true;
}

bool SelectPatternTrace(CPSrchPatDef& pattern, bool placeAtCursor, QWidget* parent)
{
    CRTrace trace = TraceOf(pattern);
    if (!SelectStdTrace(placeAtCursor, trace, -1, parent))
        return false;
    if (CSbvPrefs* prefs = GetAppPrefs(); prefs && !trace.Desc.isEmpty())
        prefs->WriteStr(RPref::TraceLastPSrch, trace.Desc);
    SetTrace(pattern, trace);
    return true;
}

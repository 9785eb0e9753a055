// The trace a new measurement starts with.
#include "editing/editor/SbvDoxEd.h"

#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/KindTrace.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/Trace.h"
#include "standards/SbvStdsDBMgr.h"

namespace {

bool LoadNamedTrace(const QString& name, CRTrace& trace)
{
    if (name.isEmpty())
        return false;
    CRTrace loaded;
    if (!CSbvStdsDBMgr::Get().LoadStdTrace(name, loaded))
        return false;
    trace.Copy(loaded);
    return true;
}

}  // namespace

bool LoadKindTrace(int kind, CRTrace& trace, QString* name)
{
    static const char* const names[] = {"Area", "Count", "Length", "Perimeter"};
    static const char* const quick[] = {"A", "C", "L", "P"};
    if (kind < TraceKindArea || kind > TraceKindPerimeter) {
        trace.SetDefaults();
        return false;
    }
    QString loaded = QLatin1String(names[kind]);
    bool found = LoadNamedTrace(loaded, trace);
    // Older standards keep the length trace with a trailing blank.
    if (!found && kind == TraceKindLength) {
        loaded = QStringLiteral("Length ");
        found = LoadNamedTrace(loaded, trace);
    }
    if (!found) {
        trace.SetDefaults();
        trace.SetQuickDefaults(QLatin1String(quick[kind]));
        return false;
    }
    if (name)
        *name = loaded;
    return true;
}

bool CSbvDoxEd::PickNewTrace(CRTrace& trace, bool useItemTrace)
{
    const RDoxEdHooks& hooks = GetDoxEdHooks();
    if (useItemTrace && hooks.isAutoAssign && hooks.isAutoAssign(false) && hooks.curItemTrace) {
        CRTrace item;
        if (hooks.curItemTrace(item) && !item.IsUnset()) {
            trace.Copy(item);
            return true;
        }
    }
    switch (m_newTkoCmd) {
    case 32803:
        ReloadSettings();
        if (LoadNamedTrace(m_editTrace, trace) || LoadNamedTrace(m_lastTrace, trace))
            return true;
        trace.SetDefaults();
        return false;
    case 32874:
    case 32875:
    case 32876:
    case 32877: {
        QString name;
        if (LoadKindTrace(int(m_newTkoCmd - 32874), trace, &name)) {
            if (CSbvPrefs* prefs = GetAppPrefs())
                prefs->WriteStr(RPref::TraceLastSelect, name);
            if (hooks.tracesChanged)
                hooks.tracesChanged();
        }
        return true;
    }
    default:
        trace.SetDefaults();
        return true;
    }
}

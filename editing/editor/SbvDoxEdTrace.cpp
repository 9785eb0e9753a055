// The trace a new measurement starts with.
#include "editing/editor/SbvDoxEd.h"

#include "editing/editor/DoxEdHooks.h"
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
    const char* names[] = {"Area", "Count", "Length", "Perimeter"};
    const char* quick[] = {"A", "C", "L", "P"};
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
        const int kind = int(m_newTkoCmd - 32874);
        QString name = QLatin1String(names[kind]);
        bool loaded = LoadNamedTrace(name, trace);
        // Older standards keep the length trace with a trailing blank.
        if (!loaded && m_newTkoCmd == 32876) {
            name = QStringLiteral("Length ");
            loaded = LoadNamedTrace(name, trace);
        }
        if (loaded) {
            if (CSbvPrefs* prefs = GetAppPrefs())
                prefs->WriteStr(RPref::TraceLastSelect, name);
            if (hooks.tracesChanged)
                hooks.tracesChanged();
        } else {
            trace.SetDefaults();
            trace.SetQuickDefaults(QLatin1String(quick[kind]));
        }
        return true;
    }
    default:
        trace.SetDefaults();
        return true;
    }
}

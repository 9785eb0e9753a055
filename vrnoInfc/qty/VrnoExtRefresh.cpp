// Reloading the extension templates.
#include "vrnoInfc/qty/VrnoExtRefresh.h"

#include "model/extensions/ExtStdStore.h"
#include "model/extensions/SbvExtMgr.h"

namespace {

// The change count the templates were loaded with; none before the first refresh.
int g_loadedCount = -1;

}  // namespace

void RefreshExtTemplates(bool force)
{
    RExtStdStore* store = GetExtStdStore();
    const int current = store ? store->NextStdExtChgCnt() : g_loadedCount;
    if (!force && current <= g_loadedCount)
        return;
    g_loadedCount = current;
    // The manager loads the templates again on its next use.
    CSbvExtMgr::Release();
}

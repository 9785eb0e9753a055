// The extension templates' store and project settings.
#include "vrnoInfc/qty/ExtStdServices.h"

#include "model/extensions/ExtStdStore.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/records/ProjPrefStore.h"
#include "model/doxels/DoxStoreInstall.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/ProjPrefStoreInstall.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"

// Connects the model's store look-ups and extension hooks to the standards and project databases.
// Apart from the breakdown manager, which is given the standards store itself, the model gets
// functions that find the store when called, so a database opened or closed after the installation
// is noticed.
void InstallExtStdServices()
{
    SetExtStdStoreLookup([]() -> RExtStdStore* {
        CSbvStdsDBMgr& stds = CSbvStdsDBMgr::Get();
        return stds.IsOpen() ? &stds : nullptr;
    });
    RExtHooks& hooks = GetExtHooks();
    hooks.projPref = [](const QString& projId, const QString& key, QString& value) {
        RProjPrefStore* store = GetProjPrefStore();
        // Without a project store, or with a result other than 1, the hook reports the setting as
        // not found.
        return store && store->GetProjPref(projId, key, value, false) == 1;
    };
    hooks.setProjPref = [](const QString& projId, const QString& key, const QString& value) {
        if (RProjPrefStore* store = GetProjPrefStore())
            store->SetProjPref(projId, key, value, false);
    };
}

void InstallLibServices()
{
    InstallExtStdServices();
    CSbvBrkdnMgr::SetStdsStore(&CSbvStdsDBMgr::Get());
    SetDoxStoreLookup([]() -> RDoxStore* { return CSbvProjDBMgr::Find(); });
    SetProjPrefStoreLookup([]() -> RProjPrefStore* { return CSbvProjDBMgr::Find(); });
}

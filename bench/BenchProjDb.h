// The project database of a benchmark: local files in a folder of the run, the standards
// opened beside it.
#pragma once

#include "data/DbEnv.h"
#include "foundation/SbvPrefs.h"
#include "platform/registry/Registry.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QString>

#include <cstdio>

namespace bench {

// Opens the databases with the folder as the projects' folder; null when they did not open.
// The database file's path comes back for the plain side.
inline CSbvProjDBMgr* OpenBenchProjDb(const QString& folder, QString& dbPath)
{
    const RRegKey install = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
    RReg::CreateKey(install);
    RReg::SetValue(install, RRegValue::FromText(QStringLiteral("ProjectDir"), folder));
    CSbvPrefs* prefs = GetAppPrefs();
    const CSbvDBLogin login;  // local files
    prefs->GetLogin() = login;
    if (!InitCTreeSession(login)) {
        std::fprintf(stderr, "the database session did not start\n");
        return nullptr;
    }
    dbPath = DbFilePath(QStringLiteral("Corvada50ProjData.ctr"));
    CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
    if (!mgr || !mgr->IsOpen()) {
        std::fprintf(stderr, "the project database did not open\n");
        return nullptr;
    }
    CSbvStdsDBMgr::Get();
    return mgr;
}

}  // namespace bench

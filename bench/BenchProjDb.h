// The project database of a benchmark: local files in a folder of the run, the standards
// opened beside it.
#pragma once

#include "data/DbEnv.h"
#include "foundation/SbvPrefs.h"
#include "platform/registry/Registry.h"
#include "standards/SbvStdsDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvProj.h"
#include "stores/SbvProjDBMgr.h"

#include <QDir>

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

// Says on stderr what could not be stored, and why; false for the caller to return.
inline bool StoreFailed(const char* what, const QString& error)
{
    std::fprintf(stderr, "the %s could not be stored: %s\n", what, qPrintable(error));
    return false;
}

// Stores a project with a folder of its own (made under the folder given) and one drawing of it.
inline bool AddBenchProjDwg(CSbvProjDBMgr& mgr, const QString& projId, const QString& desc, const QString& folder,
                            const QString& dwgId)
{
    CSbvProj proj;
    proj.ProjID = projId;
    proj.Desc = desc;
    proj.Folder = folder + QStringLiteral("/p") + projId;
    QDir().mkpath(proj.Folder);
    QString error;
    if (!mgr.AddProj(proj, &error))
        return StoreFailed("project", error);
    CSorbelDwg dwg(&mgr);
    dwg.SetID(dwgId);
    dwg.SetProjID(projId);
    return mgr.AddDwg(dwg, &error) || StoreFailed("drawing", error);
}

}  // namespace bench

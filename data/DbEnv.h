// Where the system's two databases live and how their schemas are read: set once at start-up
// from the application settings, used by the project and standards database managers.
#pragma once

#include "data/DCvt.h"

struct RDbEnvironment {
    bool clientServer = false;
    QString loginFolder;  // the database folder the server sees; empty: the data folder
    QString dataFolder;
    CRDCvtBaseSbv::RStreamOpener openScript;  // streams of the program's stream library
    CRDCvtProgress* progress = nullptr;  // conversion window, not owned
};

void SetDbEnvironment(const RDbEnvironment& environment);
const RDbEnvironment& GetDbEnvironment();

// The folder of the databases joined with a file name.
QString DbFilePath(const QString& fileName);

// A table the manager needs and the name its missing-table message shows.
struct RDbTableCheck {
    const char* name;
    const char* shown;
};

struct ROpenedDb {
    std::unique_ptr<CRDBaseCtr> database;
    int converted = 0;
    QString oldVersion;
};

// Opens (creating or upgrading as allowed) one of the system's databases and checks that its
// schema has the tables, in order: the first missing one gives "Data source \"%s\" not in
// schema" and no database. Every failure has been shown to the user.
ROpenedDb OpenSystemDatabase(const QString& fileName, const QString& schemaName, const QString& version,
                             const RDbTableCheck* tables, int tableCount);

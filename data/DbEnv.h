// Opening the system's two databases where the application settings put them.
#pragma once

#include "data/DCvt.h"

// The window that conversions at start-up show; set once by the window layer (not owned).
void SetDbConvertProgress(CRDCvtProgress* progress);

// The folder of the databases joined with a file name: on a server the login's folder, else
// (or when that is empty) the data folder.
QString DbFilePath(const QString& fileName);
// The same for a login and data folder of the caller's.
QString DbFilePath(const CSbvDBLogin& login, const QString& dataFolder, const QString& fileName);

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

// Opens (creating or upgrading, the latter only for local files) one of the system's
// databases and checks that its schema has the tables, in order: the first missing one gives
// "Data source \"%s\" not in schema" and no database. Every failure has been shown.
ROpenedDb OpenSystemDatabase(const QString& fileName, const QString& schemaName, const QString& version,
                             const RDbTableCheck* tables, int tableCount);
// The same for the database at the path, converted only when allowed.
ROpenedDb OpenSystemDatabaseAt(const QString& path, const QString& schemaName, const QString& version,
                               const RDbTableCheck* tables, int tableCount, bool allowConvert);

// A database of its own for a worker thread: a session of its own with the login of the
// interface thread's database, the schema read anew, the same file opened (never created or
// converted). Made on the interface thread, which owns the stream library the schema comes
// from; then handed to the worker, which alone uses it and deletes it when it ends. Null
// with the error text set; nothing is shown.
std::unique_ptr<CRDBaseCtr> OpenWorkerDatabase(const CRDBaseCtr& shared, const QString& schemaName, QString* error);

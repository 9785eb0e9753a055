// Opening the system's databases where the settings put them.
#include "data/DbEnv.h"

#include "foundation/MsgBox.h"
#include "foundation/ObjSlot.h"
#include "foundation/PathFns.h"
#include "foundation/SbvPrefs.h"

namespace {

// The window that shows the conversions of the start.
struct RDbConvertServices {
    RObjSlot<CRDCvtProgress> progress{"RDbConvertServices.progress"};
};

RObjSlot<CRDCvtProgress>& Progress() { return RSlotTableOf<RDbConvertServices>::Get().progress; }

}  // namespace

// OpenSystemDatabaseAt reads this when it starts, so a progress window has to be set before the
// database is opened.
void SetDbConvertProgress(CRDCvtProgress* progress) { Progress().Set(progress); }

QString DbFilePath(const QString& fileName)
{
    const CSbvPrefs* prefs = GetAppPrefs();
    // Without settings there is no folder to add, and the bare file name is returned.
    if (!prefs)
        return fileName;
    return DbFilePath(prefs->GetLogin(), prefs->GetProjectDir(), fileName);
}

QString DbFilePath(const CSbvDBLogin& login, const QString& dataFolder, const QString& fileName)
{
    // The login's folder counts only when the login is a server's and the folder is not empty;
    // otherwise the data folder is used.
    QString folder = login.IsServer ? login.Folder : QString();
    if (folder.isEmpty())
        folder = dataFolder;
    AppendPathPart(folder, fileName);
    return folder;
}

ROpenedDb OpenSystemDatabase(const QString& fileName, const QString& schemaName, const QString& version,
                             const RDbTableCheck* tables, int tableCount)
{
    const CSbvPrefs* prefs = GetAppPrefs();
    // Conversion is refused only when the settings say client/server. Without settings it is
    // allowed.
    return OpenSystemDatabaseAt(DbFilePath(fileName), schemaName, version, tables, tableCount,
                                !(prefs && prefs->IsClientServer()));
}

// The result tells success by its database pointer. The converted flag and old version are filled
// in before that pointer is tested, so a caller can read them after a failed open too.
ROpenedDb OpenSystemDatabaseAt(const QString& path, const QString& schemaName, const QString& version,
                               const RDbTableCheck* tables, int tableCount, bool allowConvert)
{
    CRDCvtBaseSbv converter;
    converter.SetProgress(Progress().Get());
    ROpenedDb opened;
    opened.database = converter.OpenDatabase(schemaName, path, version, allowConvert);
    opened.converted = converter.IsConverted();
    opened.oldVersion = converter.GetOldVersion();
    if (!opened.database)
        return opened;
    // The first table missing from the schema is shown to the user and the database is dropped, so
    // a caller never gets one that lacks a listed table. A conversion done by the open has already
    // happened by then.
    for (int i = 0; i < tableCount; ++i) {
        if (!opened.database->GetSource(QString::fromLatin1(tables[i].name))) {
            RMessageBox(QStringLiteral("Data source \"%1\" not in schema").arg(QLatin1String(tables[i].shown)), MB_OK);
            opened.database.reset();
            break;
        }
    }
    return opened;
}

// Opens the shared database's file a second time, through a session started from it for a worker.
// The steps build on each other: session, then database object from the schema, then file. Each
// failure returns null with the reason in *error, so error must not be null.
std::unique_ptr<CRDBaseCtr> OpenWorkerDatabase(const CRDBaseCtr& shared, const QString& schemaName, QString* error)
{
    int result = DataOk;
    QString detail;
    std::shared_ptr<CRDbSession> session = shared.StartWorkerSession(&result, &detail);
    if (!session) {
        *error = QStringLiteral("CTree error %1 opening \"%2\"").arg(result).arg(shared.GetFilePath());
        return nullptr;
    }
    // Used here only to build the database object from the schema on the worker's session; no
    // version is passed and no conversion is asked for.
    CRDCvtBaseSbv schemas(session);
    std::unique_ptr<CRDBaseCtr> db = schemas.CreateDatabase(schemaName);
    if (!db) {
        *error = QStringLiteral("Couldn't create database for schema \"%1\"").arg(schemaName);
        return nullptr;
    }
    // Open writes its own reason into error; the half-made database is deleted on return.
    if (!db->Open(shared.GetFilePath(), 0, error))
        return nullptr;
    return db;
}

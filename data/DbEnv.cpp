// Opening the system's databases where the settings put them.
#include "data/DbEnv.h"

#include "foundation/MsgBox.h"

namespace {

RDbEnvironment& Environment()
{
    static RDbEnvironment env;
    return env;
}

}  // namespace

void SetDbEnvironment(const RDbEnvironment& environment) { Environment() = environment; }

const RDbEnvironment& GetDbEnvironment() { return Environment(); }

QString DbFilePath(const QString& fileName)
{
    const RDbEnvironment& env = Environment();
    QString folder = env.clientServer && !env.loginFolder.isEmpty() ? env.loginFolder : env.dataFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder + fileName;
}

ROpenedDb OpenSystemDatabase(const QString& fileName, const QString& schemaName, const QString& version,
                             const RDbTableCheck* tables, int tableCount)
{
    const RDbEnvironment& env = Environment();
    CRDCvtBaseSbv converter(env.openScript);
    converter.SetProgress(env.progress);
    ROpenedDb opened;
    opened.database = converter.OpenDatabase(schemaName, DbFilePath(fileName), version, !env.clientServer);
    opened.converted = converter.IsConverted();
    opened.oldVersion = converter.GetOldVersion();
    if (!opened.database)
        return opened;
    for (int i = 0; i < tableCount; ++i) {
        if (!opened.database->GetSource(QString::fromLatin1(tables[i].name))) {
            RMessageBox(QStringLiteral("Data source \"%1\" not in schema").arg(QLatin1String(tables[i].shown)), MB_OK);
            opened.database.reset();
            break;
        }
    }
    return opened;
}

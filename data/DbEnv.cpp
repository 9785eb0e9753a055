// Opening the system's databases where the settings put them.
#include "data/DbEnv.h"

#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/SbvPrefs.h"

namespace {

CRDCvtProgress* g_progress = nullptr;

}  // namespace

void SetDbConvertProgress(CRDCvtProgress* progress) { g_progress = progress; }

QString DbFilePath(const QString& fileName)
{
    const CSbvPrefs* prefs = GetAppPrefs();
    QString folder;
    if (prefs) {
        folder = prefs->IsClientServer() ? prefs->GetLogin().Folder : QString();
        if (folder.isEmpty())
            folder = prefs->GetProjectDir();
    }
    AppendPathPart(folder, fileName);
    return folder;
}

ROpenedDb OpenSystemDatabase(const QString& fileName, const QString& schemaName, const QString& version,
                             const RDbTableCheck* tables, int tableCount)
{
    const CSbvPrefs* prefs = GetAppPrefs();
    CRDCvtBaseSbv converter;
    converter.SetProgress(g_progress);
    ROpenedDb opened;
    opened.database = converter.OpenDatabase(schemaName, DbFilePath(fileName), version,
                                             !(prefs && prefs->IsClientServer()));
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

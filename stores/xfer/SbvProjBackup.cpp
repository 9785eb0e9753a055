// The automatic backup of a project: its transfer stream written to the backup location the
// "Backup" settings choose.
#include "stores/xfer/SbvProjImpExp.h"

#include "stores/SbvProjDBMgr.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/projects/SbvProj.h"
#include "stores/xfer/SbvProjXfer.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

QString CSbvProjImpExp::BackupPath(const CSbvProj& proj)
{
    QString folder;
    QString fixed = QStringLiteral("AutoExport");
    int byDay = 0;
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        prefs->ReadStr(RPref::AutoExportDir, folder);
        QString text;
        if (prefs->ReadStr(RPref::AutoExportFixed, text) && !text.trimmed().isEmpty())
            fixed = text.trimmed();
        prefs->ReadBool(RPref::AutoExportDay, byDay);
    }
    fixed = MakeValidFileName(fixed);
    QString name = fixed;
    // Every project to one folder: each file also names its project.
    if (!folder.isEmpty()) {
        QString project = GetPathFileName(QDir::cleanPath(proj.Folder));
        if (project.isEmpty())
            project = proj.ProjID;
        name = MakeValidFileName(project) + QLatin1Char(' ') + fixed;
    } else {
        folder = proj.Folder;
    }
    if (folder.isEmpty())
        return {};
    if (byDay)
        name += QDate::currentDate().toString(QStringLiteral(" yyyy-MM-dd"));
    AppendPathPart(folder, name + QStringLiteral(".tpx"));
    return folder;
}

bool CSbvProjImpExp::Backup(const QString& projId)
{
    m_error.clear();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    CSbvProj proj;
    if (!db || !db->IsOpen() || !db->GetProj(projId, proj)) {
        m_error = QStringLiteral("Project \"%1\" not found").arg(projId);
        return false;
    }
    const QString path = BackupPath(proj);
    QString error;
    const auto notCreated = [&](const QString& reason) {
        m_error = QStringLiteral("Unable to create Auto-export file\n    \"%1\"\n%2").arg(path, reason);
        return false;
    };
    if (path.isEmpty())
        return notCreated(QStringLiteral("The project has no folder"));
    if (!CreateFolderPath(QFileInfo(path).absolutePath(), &error))
        return notCreated(error);
    {
        // The export is written beside the file: a folder that takes no new file is told with
        // the system's reason, and the earlier backup and its time stay.
        QTemporaryFile probe(QFileInfo(path).absolutePath() + QStringLiteral("/.ExpTpx-XXXXXX"));
        if (!probe.open())
            return notCreated(probe.errorString());
    }
    // The file is replaced only by a complete export.
    if (!CreateExportFile(projId, nullptr, path, nullptr, error)) {
        m_error = error;
        return false;
    }
    return true;
}

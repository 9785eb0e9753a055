// Files handed to the running program (a second instance or the command line): project
// transfer files are imported and their project opened.
#include "shell/CmdMgr.h"

#include "projects/records/SbvProj.h"
#include "projects/records/SbvProjXfer.h"
#include "shell/SorbelDoc.h"
#include "shell/ViewNotify.h"

#include <QFileInfo>

void CSbvCmdMgr::OpenLinkFile(const QString& path)
{
    CSorbelDoc* doc = GetSorbelDoc();
    if (path.isEmpty() || !CanLeaveItemTree() || (doc && !doc->SaveModified()))
        return;
    const QString ext = QFileInfo(path).suffix().toLower();
    // The file is the user's: it stays where it is.
    if (ext == QLatin1String("tpx") || ext == QLatin1String("tpxzip"))
        ImportProjectFile(path);
}

void CSbvCmdMgr::ImportProjectFile(const QString& path)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    CSbvProjImpExp importer;
    QString projId;
    QString guid;
    // Both readers show their own failures.
    const bool imported = file.suffix().compare(QLatin1String("tpxzip"), Qt::CaseInsensitive) == 0
                              ? ImportExportZip(importer, path, folder, projId, guid, 0)
                              : ImportExportFile(importer, path, folder, projId, guid, 0);
    if (!imported || projId.isEmpty())
        return;
    RefreshProjList();
    OpenProject(projId, true, true, true, true);
}

// Drawings by their files: finding a drawing row of a file and adding a drawing for a file
// found in a project's folder.
#include "stores/SbvProjDBMgr.h"

#include "data/DataLayer.h"
#include "foundation/DwgDesc.h"
#include "foundation/PathFns.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"

int CSbvProjDBMgr::FindDwgByFile(const QString& file, int lock, const QString* projId)
{
    int found = 0;
    Walk(
        Documents, 2, {file}, false,
        [&] {
            // The walk matches ignoring case; on this system the names must be the same.
            if (CurText(Documents_DocFile) != file || (projId && CurText(Documents_ProjID) != *projId))
                return true;
            found = 1;
            return false;
        },
        lock);
    return found;
}

int CSbvProjDBMgr::AddDwgFile(const QString& file, const CSbvProj& proj, QString& docId, const QString* desc,
                              QString* error)
{
    CSbvDwgTag dwg;
    QString relFolder;
    MakeDwgDescForFile(proj.Folder, file, dwg.Desc, relFolder);
    if (desc && !desc->isEmpty())
        dwg.Desc = *desc;
    dwg.DocFile = file;
    dwg.ProjID = proj.ProjID;
    const qsizetype ext = FindPathExt(file);
    if (ext >= 0)
        dwg.DocType = file.mid(ext);
    QString relPath;
    if (!MakeRelPath(proj.Folder, file, relPath))
        relPath.clear();
    if (!AddDwgTag(dwg, &relPath, error))
        return 0;
    docId = dwg.DocID;
    return 1;
}

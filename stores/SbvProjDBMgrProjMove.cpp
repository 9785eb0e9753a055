// What moving a project's drawing files reads and writes: the project's drawings with the
// versions of their rows, and each row's file rewritten only while it is the one read.
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjMsg.h"

#include "data/DataLayer.h"
#include "model/projects/SbvDwgTag.h"

void CSbvProjDBMgr::ListProjDwgIds(const QString& projId, QStringList& ids)
{
    Walk(Documents, 1, {projId}, false, [&] {
        ids.append(CurText(Documents_DocID));
        return true;
    });
}

int CSbvProjDBMgr::LoadDwgTagVersion(const QString& docId, CSbvDwgTag& dwg, QByteArray& version)
{
    if (!SeekKey(Documents, 0, {docId}, 0))
        return 0;
    version = CurRowVersion(Documents);
    ReadDwgTag(dwg);
    return 1;
}

int CSbvProjDBMgr::SetDwgFileRow(const QString& docId, const QString& file, const QString& relPath,
                                 QByteArray& version, QString& error)
{
    // A path cut to its column would name another file: the row keeps its old one.
    if (!Fits(Documents_DocFile, file) || !Fits(Documents_ProjRelPath, relPath)) {
        error = FormatMsg("Path too long for the project database: %s", {file});
        return 0;
    }
    return SetDwgColumnsIfVersion(
        docId,
        [&](CRDataRec& rec) {
            Put(rec, Documents_DocFile, file);
            Put(rec, Documents_ProjRelPath, relPath);
        },
        &version, error);
}

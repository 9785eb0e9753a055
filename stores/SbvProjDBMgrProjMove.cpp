// What moving a project's drawing files reads and writes: the project's drawings with the
// versions of their rows, and each row's file rewritten only while it is the one read.
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjMsg.h"

#include "data/DataLayer.h"
#include "projects/records/SbvDwgTag.h"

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
    CRDataSrc* t = T(Documents);
    if (!SeekDwg(docId, 1)) {
        t->Unlock();
        error = QStringLiteral("Drawing has been deleted by another user");
        return 0;
    }
    if (!version.isEmpty() && CurRowVersion(Documents) != version) {
        t->Unlock();
        error = QStringLiteral("Drawing has been changed by another user");
        return 0;
    }
    if (!Fits(Documents_DocFile, file) || !Fits(Documents_ProjRelPath, relPath)) {
        t->Unlock();
        error = FormatMsg("Path too long for the project database: %s", {file});
        return 0;
    }
    const int r = RewriteCur(Documents, [&](CRDataRec& rec) {
        Put(rec, Documents_DocFile, file);
        Put(rec, Documents_ProjRelPath, relPath);
    });
    if (r == DataOk)
        version = CurRowVersion(Documents);
    t->Unlock();
    if (r != DataOk) {
        error = DwgWriteFailText(r);
        return 0;
    }
    Report(docId);
    return 1;
}

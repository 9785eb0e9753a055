// Drawing operations of a project: rotations, the deletion of its drawing files, and whether
// measurements hang on an ID.
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjMsg.h"

#include "data/DataLayer.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"

#include <QFile>

int CSbvProjDBMgr::SeekDwg(const QString& docId, int lock) { return SeekKey(Documents, 0, {docId}, lock); }

void CSbvProjDBMgr::SetDwgRotation(const QString& docId, int rotation, QByteArray* version)
{
    SetDwgColumns(docId, [&](CRDataRec& rec) { PutNum(rec, Documents_Rotation, rotation); }, true, nullptr, version);
}

void CSbvProjDBMgr::SetAllDwgRotation(const QString& projId, int rotation, const QString& skipDocId,
                                      bool clearPageRotations)
{
    QStringList docs;
    WalkTexts(Documents, 1, {projId}, false, Documents_DocID, docs);
    for (const QString& docId : docs) {
        if (docId != skipDocId)
            SetDwgRotation(docId, rotation);
    }
    if (!clearPageRotations)
        return;
    // The current user's page rotations, "Dwg<id>.<page>/Rotation", sort among the keys that
    // begin with "Dwg".
    QStringList keys;
    Walk(ProjPrefs, 0, {projId, CurrentUserId()}, false, [&] {
        const QString key = CurText(ProjPrefs_PrefKey);
        if (QStringView(key).left(3).compare(QLatin1String("Dwg")) > 0)
            return false;
        if (key.startsWith(QLatin1String("Dwg")) && key.indexOf(RProjPref::Rotation, 1) > 0)
            keys.append(key);
        return true;
    });
    for (const QString& key : keys)
        DeleteProjPref(projId, key, true);
}

int CSbvProjDBMgr::DeleteProjDwgFiles(const CSbvProj& proj)
{
    int result = 1;
    QStringList files;
    Walk(Documents, 1, {proj.ProjID}, false, [&] {
        const QString file = CurText(Documents_DocFile);
        if (!file.isEmpty() && !files.contains(file))
            files.append(file);
        return true;
    });
    const QString folder = MakeCanonicalPath(proj.Folder);
    for (const QString& file : files) {
        QString user;
        Walk(Documents, 2, {file}, false, [&] {
            // The walk matches ignoring case; the file names must be the same.
            if (CurText(Documents_DocFile) != file)
                return true;
            const QString other = CurText(Documents_ProjID);
            if (other == proj.ProjID)
                return true;
            user = other;
            return false;
        });
        if (!user.isEmpty()) {
            RMessageBox(FormatMsg("Drawing file \"%s\" is in use by another project (%s)", {file, user}),
                        MB_OK);
            result = 0;
            continue;
        }
        // Only files inside the project's own folder are the project's to delete: a path from
        // an imported project may name any file of the user.
        if (!folder.isEmpty() && PathStartsWith(folder, MakeCanonicalPath(file)))
            QFile::remove(file);
    }
    return result;
}

// Doxel IDs are "<project>.<n>", not drawing-prefixed: the drawing's own index finds them.
bool CSbvProjDBMgr::HasDoxes(const QString& docId) { return AnyRow(Doxels, 1, {docId}, false); }

void CSbvProjDBMgr::CollectDoxKinds(const QString& projId, CSbvDwgPgUseMap& map)
{
    if (projId.isEmpty())
        return;
    Walk(Doxels, 0, {projId + QLatin1Char('.')}, true, [&] {
        AddDoxPageUse(map, CurText(Doxels_DocID), CurInt(Doxels_DoxPage), CurText(Doxels_DoxType));
        return true;
    });
}

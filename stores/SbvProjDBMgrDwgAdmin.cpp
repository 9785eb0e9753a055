// Drawing operations of project upkeep: renaming a drawing or one of its pages against the row
// it was read from, and what a purge of unused drawings asks and deletes.
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjMsg.h"

#include "data/DataLayer.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "model/doxels/SbvDoxAno.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The project of a drawing ID and the setting that names the page.
struct RPageDescKey {
    explicit RPageDescKey(const QString& docId, int page)
    {
        QString rest;
        SplitCompoundId(docId, &projId, &rest);
        key = FormatPrefName(RProjPref::DwgXPgDesc_N, rest, page);
    }
    QString projId;
    QString key;
};

}  // namespace

int CSbvProjDBMgr::GetDwgPageDescVersion(const QString& docId, int page, QString& text, QByteArray& version)
{
    const RPageDescKey name(docId, page);
    return GetProjPrefVersion(name.projId, name.key, text, false, version);
}

int CSbvProjDBMgr::SetDwgPageDescIfVersion(const QString& docId, int page, const QString& text, QByteArray& version,
                                           QString& error)
{
    const RPageDescKey name(docId, page);
    return SetProjPrefIfVersion(name.projId, name.key, text, false, version, error);
}

int CSbvProjDBMgr::SetDwgDescRot(const QString& docId, const QString& desc, int degrees, QByteArray* version,
                                 QString& error)
{
    return SetDwgColumnsIfVersion(
        docId,
        [&](CRDataRec& rec) {
            Put(rec, Documents_DocDesc, desc);
            if (degrees >= 0)
                PutNum(rec, Documents_Rotation, degrees);
        },
        version, error);
}

QSet<QString> CSbvProjDBMgr::CollectHLnkTargets(const QString& projId)
{
    std::vector<std::unique_ptr<CSbvDox>> links;
    ListProjDoxes(projId, links, QStringLiteral("AnoHLnk"), false);
    QSet<QString> targets;
    for (const auto& dox : links) {
        if (const auto* link = dynamic_cast<const CSbvDoxAnoHLnk*>(dox.get()); link && !link->DstDocID.isEmpty())
            targets.insert(link->DstDocID);
    }
    return targets;
}

int CSbvProjDBMgr::DeleteDwgFileIfFree(const QString& docId, const QString& file)
{
    if (file.isEmpty())
        return 1;
    // Another row may name the same file in another spelling (other separators, "..", a link):
    // every drawing of every project is compared by the canonical path.
    const QString target = MakeCanonicalPath(file);
    int result = 1;
    Walk(Documents, 0, {QString()}, true, [&] {
        const QString other = CurText(Documents_DocID);
        const QString otherFile = CurText(Documents_DocFile);
        if (other.compare(docId, Qt::CaseInsensitive) == 0 || otherFile.isEmpty() ||
            MakeCanonicalPath(otherFile) != target)
            return true;
        RMessageBox(FormatMsg("Drawing file \"%s\" is in use by another drawing (%s)", {file, other}), MB_OK);
        result = 0;
        return true;
    });
    if (!result)
        return 0;
    // Only a file inside the drawing's own project folder is the project's to delete.
    QString projId, folder;
    SplitCompoundId(docId, &projId, nullptr);
    if (projId.isEmpty() || !SeekProj(projId, 0, &folder) || folder.isEmpty() || !PathStartsWith(folder, target))
        return 0;
    return !QFileInfo::exists(target) || QFile::remove(target) ? 1 : 0;
}

// The folder stream of transfer files: the labels (drawing folders) that hold the drawings of
// a transfer, read from and written to the project database.
#include "stores/xfer/SbvLabelFolders.h"

#include "stores/SbvProjDBMgr.h"
#include "foundation/Strm.h"
#include "model/online/SbvIssue.h"
#include "online/labels/SbvLabelLink.h"

#include <QSet>

namespace {

// The drawings of the set under the container; 0 leaves nothing to write. A label chain that
// loops or runs too deep ends at the cap.
int BuildFilteredTree(CSbvProjDBMgr& db, CSbvLabelLink& link, const QString& contId, const QSet<QString>& ids,
                      QSet<QString>& seen, int depth)
{
    // Counts the entries kept directly here, not the drawings below: two kept sublabels with five
    // drawings each and one own drawing make 3.
    int count = 0;
    QStringList childIds;
    db.ListChildLabelIds(contId, childIds);
    for (const QString& childId : childIds) {
        if (seen.contains(childId) || depth >= kMaxTreeDepth)
            continue;
        // Marked before the descent, so a chain leading back here stops. A label reached through
        // two parents stays under the first.
        seen.insert(childId);
        auto child = std::make_unique<CSbvLabelLink>();
        if (BuildFilteredTree(db, *child, childId, ids, seen, depth + 1) > 0) {
            link.Children.push_back(std::move(child));
            ++count;
        }
    }
    // An ID without a separator, such as project "5" at the top, gets neither drawings nor a label
    // record.
    if (HasIdSeparator(contId)) {
        QStringList dwgs;
        db.ListDwgsOfLabel(contId, dwgs);
        for (const QString& id : dwgs) {
            if (ids.contains(id)) {
                link.DwgIds.append(id);
                ++count;
            }
        }
        // The label is read only when it is kept, and the count is updated once children and
        // drawings are in place.
        if (count > 0) {
            db.SeekLabel(contId, 0, link.GetLabel(true));
            link.UpdateDocCount();
        }
    }
    return count;
}

// The label must come before the drawings: ReadFolder assigns each drawing to the label it has
// already read at that level.
void WriteFolder(CRStrmOut& out, const CSbvLabelLink& link)
{
    out.BeginObject(QStringLiteral("LabelCont"));
    if (link.Label) {
        out.BeginObject(QStringLiteral("Label"));
        link.Label->WriteProps(out);
        out.EndObject();
    }
    for (const QString& id : link.DwgIds)
        out.WriteStr(QStringLiteral("Dwg"), id);
    for (const auto& child : link.Children)
        WriteFolder(out, *child);
    out.EndObject();
}

void ReadFolder(CSbvProjDBMgr& db, CRStrmIn& in, const std::function<QString(const QString&)>& mapId, int depth)
{
    // Each level has its own container, so drawings that follow a nested folder still go to the
    // outer label.
    QString container;
    while (in.Next()) {
        const QString& name = in.GetName();
        if (in.IsObject()) {
            if (name == QLatin1String("Label")) {
                CSbvLabel label;
                label.ReadProps(in, mapId);
                db.AddLabel(label);
                // Taken after ReadProps has run with mapId, so drawings are assigned under the ID
                // the label was added with.
                container = label.LabelID;
            } else if (name == QLatin1String("LabelCont") && depth < kMaxTreeDepth) {
                ReadFolder(db, in, mapId, depth + 1);
            } else {
                // Unknown objects and folders at the depth cap are skipped. The cap matches
                // BuildFilteredTree's, so every level that it writes is read.
                in.LeaveLevels(-1);
            }
        } else if (name == QLatin1String("Dwg")) {
            QString id = in.GetStr();
            if (!id.isEmpty() && mapId)
                id = mapId(id);
            db.AddDwgLabelAsn(container, id);
        }
    }
}

}  // namespace

void ExportFolders(CRStrmOut& out, const QString& projId, const QStringList* drawingIds)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    QStringList all;
    // A null list means all the project's drawings with a file; an empty list means none, and then
    // no folder is written.
    if (!drawingIds)
        db->ListProjDwgIdsWithFile(projId, all);
    const QStringList& ids = drawingIds ? *drawingIds : all;
    CSbvLabelLink top;
    QSet<QString> seen;
    BuildFilteredTree(*db, top, projId, QSet<QString>(ids.begin(), ids.end()), seen, 0);
    // The top link only gathers the outermost labels and is not written itself.
    for (const auto& child : top.Children)
        WriteFolder(out, *child);
}

void ImportFolders(CRStrmIn& in, const std::function<QString(const QString&)>& mapId)
{
    ReadFolder(*CSbvProjDBMgr::Get(), in, mapId, 0);
}

// Assignments of measurements to worksheet items (DoxelAsn) seen from the items: their
// measurements, which items have any, and rewriting one assignment.
#include "stores/SbvProjDBMgr.h"

#include "foundation/Units.h"
#include "model/projects/SbvDoxAsn.h"

int CSbvProjDBMgr::UpdateDoxAsn(const CSbvDoxAsn& asn, QString& error)
{
    const RUpdateTexts texts{QStringLiteral("Assignment has been deleted by another user"),
                             QStringLiteral("Assignment has been changed by another user"), QString()};
    return UpdateRow(DoxelAsn, {asn.NodeID, asn.DoxelID},
                     [&](CRDataRec& rec) {
                         Put(rec, DoxelAsn_NodeID, asn.NodeID);
                         Put(rec, DoxelAsn_DoxelID, asn.DoxelID);
                         Put(rec, DoxelAsn_UomDisplay, GetUomKey(asn.UomDisplay));
                         Put(rec, DoxelAsn_View, asn.View);
                     },
                     nullptr, asn.DoxelID, texts, error);
}

void CSbvProjDBMgr::ListItemDoxIds(const QString& nodeId, QStringList& doxIds)
{
    Walk(DoxelAsn, 0, {nodeId}, false, [&] {
        doxIds.append(CurText(DoxelAsn_DoxelID));
        return true;
    });
}

void CSbvProjDBMgr::MarkItemsWithDoxes(const QString& prefix, QMap<QString, int>& items, bool withAncestors)
{
    QStringList found;
    Walk(DoxelAsn, 0, {prefix + QLatin1Char('.')}, true, [&] {
        const QString nodeId = CurText(DoxelAsn_NodeID);
        if (found.isEmpty() || found.back() != nodeId)
            found.append(nodeId);
        return true;
    });
    // The parents are looked up after the walk: each lookup moves the item table only.
    for (const QString& nodeId : found) {
        items.insert(nodeId, 0);
        if (!withAncestors)
            continue;
        QString id = nodeId;
        QString parent;
        // A parent without '.' is the project itself; the depth bound keeps a looped tree finite.
        for (int depth = 0; depth < 64 && GetItemParentId(id, parent) && parent.contains(QLatin1Char('.')) &&
                            !items.contains(parent);
             ++depth) {
            items.insert(parent, 0);
            id = parent;
        }
    }
}

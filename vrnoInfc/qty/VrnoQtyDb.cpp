// Loading the quantity record by ID and GUID, and the drawing list.
#include "vrnoInfc/qty/VrnoQtyDb.h"

#include "data/DataItr.h"
#include "data/DataLayer.h"
#include "foundation/Var.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvMPTko.h"
#include "model/projects/SbvItemNode.h"
#include "model/qty/VrnoQty.h"
#include "stores/SbvProjDBMgr.h"

#include <vector>

namespace {

// Read levels of the manager: 0 as stored, 3 recalculated in full.
constexpr int kAsStored = 0;
constexpr int kFullRecalc = 3;
// The ItemUser index on UserID and ItemID.
constexpr int kItemUserByUser = 1;

// Takes the object over in either case: a measurement is passed on under its own type, and a
// record of another kind is destroyed on return.
std::unique_ptr<CSbvDoxTko> AsTko(std::unique_ptr<CSbvDox> dox)
{
    if (!dox || !dox->IsTko())
        return nullptr;
    return std::unique_ptr<CSbvDoxTko>(static_cast<CSbvDoxTko*>(dox.release()));
}

// Collects all the IDs before returning, so that AddDwgsOfItem, which calls itself for each of
// them, does not start a second walk of the table inside an open one. A missing table or field
// gives an empty list.
QStringList ItemsUsedBy(CSbvProjDBMgr& db, const QString& userId)
{
    QStringList ids;
    CRDataSrc* users = db.GetTable(CSbvProjDBMgr::ItemUser);
    const CRDataFld* item = users ? users->FindField(QStringLiteral("ItemID")) : nullptr;
    if (!item)
        return ids;
    CRDataItrPar walk(*users, kItemUserByUser, false);
    for (int found = walk.First(userId, 0); found; found = walk.Next(0)) {
        CRVar value;
        users->GetFieldValue(*item, value);
        value.ChangeType(CRVar::Text);
        ids.append(value.GetStr());
    }
    return ids;
}

}  // namespace

// Unlike LoadQtyFromDox, this does not look up the drawing, so the record's DFile is not set from
// the document here.
int LoadFromDoxId(CSbvProjDBMgr& db, const QString& doxId, CVrnoQty& qty)
{
    std::unique_ptr<CSbvDox> dox = db.LoadDox(doxId, 0, kFullRecalc);
    if (!dox || !dox->IsTko())
        return 0;
    return qty.FillFromTko(static_cast<const CSbvDoxTko&>(*dox), &db);
}

int LoadQtyByGuid(CSbvProjDBMgr& db, const QString& guid, CVrnoQty& qty)
{
    qty.QGuid = guid;
    QString type;
    QString id;
    if (!db.IsOpen() || !db.FindGuid(guid, &type, &id))
        return 0;
    if (type == QLatin1String("D"))
        return LoadQtyFromDox(db, id, qty);
    if (type == QLatin1String("I"))
        return LoadQtyFromItem(db, id, qty);
    return 0;
}

int LoadQtyFromDox(CSbvProjDBMgr& db, const QString& doxId, CVrnoQty& qty)
{
    std::unique_ptr<CSbvDox> dox = db.LoadDox(doxId, 0, kFullRecalc);
    if (!dox || !dox->IsTko())
        return 0;
    if (!qty.FillFromTko(static_cast<const CSbvDoxTko&>(*dox), &db))
        return 0;
    QString file;
    // A missing drawing is no failure: DFile keeps what it held and the quantity still counts as
    // loaded.
    if (db.GetDocDescAndFile(dox->GetVals().DwgID, nullptr, &file))
        qty.DFile = file;
    return 1;
}

int LoadQtyFromItem(CSbvProjDBMgr& db, const QString& itemId, CVrnoQty& qty)
{
    CSbvItemNode node;
    if (!db.GetItemNode(itemId, 0, &node))
        return 0;
    qty.FillFromItem(node, &db);
    return 1;
}

std::unique_ptr<CSbvDoxTko> FindTkoByGuid(CSbvProjDBMgr& db, const QString& guid, int lock)
{
    QString type;
    QString id;
    if (!db.IsOpen() || !db.FindGuid(guid, &type, &id) || type != QLatin1String("D"))
        return nullptr;
    std::unique_ptr<CSbvDoxTko> tko = AsTko(db.LoadDox(id, lock, kAsStored));
    // In a multi-page group the first member stands for the whole. If the GUID belongs to member
    // 12 of a group with root 10, record 10 is loaded and returned; for record 10 itself no second
    // load is needed.
    if (tko && tko->IsMPMember()) {
        const QString root = tko->FindMPTko()->GetRootID();
        if (root != tko->GetOwnID()) {
            std::unique_ptr<CSbvDoxTko> first = AsTko(db.LoadDox(root, lock, kAsStored));
            // When the root cannot be loaded as a measurement, the member that was found is
            // returned instead.
            if (first)
                return first;
        }
    }
    return tko;
}

void AddDwgsOfGuid(CSbvProjDBMgr& db, const QString& guid, CVrnoQty& qty)
{
    QString type;
    QString id;
    if (!db.IsOpen() || !db.FindGuid(guid, &type, &id))
        return;
    if (type == QLatin1String("D")) {
        AddDwgOfDox(db, id, qty);
    } else if (type == QLatin1String("I")) {
        // The set lives for one request and is shared by the whole recursion below it.
        QSet<QString> visited;
        AddDwgsOfItem(db, id, qty, visited);
    }
}

void AddDwgOfDox(CSbvProjDBMgr& db, const QString& doxId, CVrnoQty& qty)
{
    // The stored state is enough here, since only the drawing's ID is read and no quantity.
    std::unique_ptr<CSbvDox> dox = db.LoadDox(doxId, 0, kAsStored);
    if (dox)
        AddDwgOfDoc(db, dox->GetVals().DwgID, qty);
}

void AddDwgOfDoc(CSbvProjDBMgr& db, const QString& docId, CVrnoQty& qty)
{
    QString file;
    // The list is asked first, so a drawing shared by several measurements is added once and its
    // file is not looked up again. A document that cannot be found is left out without notice.
    if (qty.DwgListLookup(docId, nullptr) || !db.GetDocDescAndFile(docId, nullptr, &file))
        return;
    qty.DwgListAdd(docId, file);
}

// Walks the formula references depth first. If A refers to B and C, and both refer to D, the order
// is A, B, D, C: by the time C is handled D is in the visited set and is skipped.
void AddDwgsOfItem(CSbvProjDBMgr& db, const QString& itemId, CVrnoQty& qty, QSet<QString>& visited)
{
    std::vector<std::unique_ptr<CSbvDoxAsn>> asns;
    db.ListItemDoxAsns(itemId, asns);
    // The item's own measurements come before the node is read, so they are added even when the
    // node cannot be loaded.
    for (const auto& asn : asns)
        AddDwgOfDox(db, asn->DoxelID, qty);
    CSbvItemNode node;
    if (!db.GetItemNode(itemId, 0, &node))
        return;
    // The item is marked before its references are followed; otherwise a formula that leads back
    // to itself would recurse without end.
    visited.insert(itemId);
    if (node.DataType != ItemTypeFormula)
        return;
    // The ItemUser rows that name the formula item as their user are the items its formula
    // refers to (kept in step with the formula whenever it is stored).
    for (const QString& used : ItemsUsedBy(db, itemId))
        if (!visited.contains(used))
            AddDwgsOfItem(db, used, qty, visited);
}

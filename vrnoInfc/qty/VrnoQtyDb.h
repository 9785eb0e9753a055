// Filling a quantity record through the project database by record ID or GUID, and collecting
// the drawings behind a measurement or a worksheet item: what only the automation library reads.
#pragma once

#include <QSet>
#include <QString>

#include <memory>

class CSbvDoxTko;
class CSbvProjDBMgr;
class CVrnoQty;

// The measurement read without a lock and recalculated; 0 when it does not exist.
int LoadFromDoxId(CSbvProjDBMgr& db, const QString& doxId, CVrnoQty& qty);
// The quantity GUID is set first, also when the look-up fails; "D" and "I" GUIDs load, any
// other gives 0.
int LoadQtyByGuid(CSbvProjDBMgr& db, const QString& guid, CVrnoQty& qty);
int LoadQtyFromDox(CSbvProjDBMgr& db, const QString& doxId, CVrnoQty& qty);
int LoadQtyFromItem(CSbvProjDBMgr& db, const QString& itemId, CVrnoQty& qty);
// The measurement of a "D" GUID, without recalculation (a locked row stays locked until it is
// written); a multi-page member gives its group's first member. None for anything else.
std::unique_ptr<CSbvDoxTko> FindTkoByGuid(CSbvProjDBMgr& db, const QString& guid, int lock = 0);

void AddDwgsOfGuid(CSbvProjDBMgr& db, const QString& guid, CVrnoQty& qty);
void AddDwgOfDox(CSbvProjDBMgr& db, const QString& doxId, CVrnoQty& qty);
void AddDwgOfDoc(CSbvProjDBMgr& db, const QString& docId, CVrnoQty& qty);
// The drawings of the item's measurements, then of the items its formula refers to, each item
// once.
void AddDwgsOfItem(CSbvProjDBMgr& db, const QString& itemId, CVrnoQty& qty, QSet<QString>& visited);

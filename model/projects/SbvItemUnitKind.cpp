// The unit choice of an item's data type.
#include "model/projects/SbvItemNode.h"

#include "foundation/Units.h"
#include "model/projects/ItemStore.h"

// Tells from an item's data type whether its unit is picked from a list, typed freely or absent,
// and which kind of unit the list holds, -1 for none. An extension variable's kind comes from the
// store.
int GetDataTypeUnitKind(int type, int* unitKind, const QString& extId, const QString& varName, RItemStore* store)
{
    int kind = -1;
    int choice = UnitNone;
    switch (type) {
    case ItemTypeArea: kind = UomArea; choice = UnitFromList; break;
    case ItemTypeCount: kind = UomCount; choice = UnitFromList; break;
    case ItemTypeLength:
    case ItemTypePerim: kind = UomLength; choice = UnitFromList; break;
    case ItemTypeFormula:
    case ItemTypeNumber: choice = UnitFreeText; break;
    case ItemTypeExtVar: {
        int uom = -1;
        // If the store or the unit table lacks the unit, the choice stays UnitNone.
        if (store && !extId.isEmpty() && !varName.isEmpty() && store->ExtVariableUnit(extId, varName, uom)) {
            if (const RUomInfo* info = GetUomInfo(uom)) {
                kind = info->kind;
                choice = UnitFromList;
            }
        }
        break;
    }
    default: break;
    }
    if (unitKind)
        *unitKind = kind;
    return choice;
}

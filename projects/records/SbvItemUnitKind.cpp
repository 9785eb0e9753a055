// The unit choice of an item's data type.
#include "projects/records/SbvItemNode.h"

#include "stores/SbvProjDBMgr.h"
#include "foundation/Units.h"

// Tells how an item of a data type gets its unit: from a list of one unit kind, as free text, or
// not at all.
int GetDataTypeUnitKind(int type, int* unitKind, const QString& extId, const QString& varName)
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
        CSbvProjDBMgr* mgr = extId.isEmpty() || varName.isEmpty() ? nullptr : CSbvProjDBMgr::Get();
        const auto& unitOf = mgr ? mgr->GetHooks().extVariableUnit : nullptr;
        int uom = -1;
        // An external variable takes the kind of its own unit; without a name, a hook or a known
        // unit it stays at UnitNone.
        if (unitOf && unitOf(extId, varName, uom)) {
            if (const RUomInfo* info = GetUomInfo(uom)) {
                kind = info->kind;
                choice = UnitFromList;
            }
        }
        break;
    }
    default: break;
    }
    // The kind is -1 unless the unit comes from a list.
    if (unitKind)
        *unitKind = kind;
    return choice;
}

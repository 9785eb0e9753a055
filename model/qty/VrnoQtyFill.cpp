// Filling the quantity record from a measurement or a worksheet item.
#include "model/qty/VrnoQty.h"

#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/CNum.h"
#include "foundation/FeetInch.h"
#include "foundation/Units.h"
#include "foundation/Var.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvMPTko.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/CompoundId.h"
#include "model/records/Trace.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "model/qty/VrnoQtyStore.h"

namespace {

// The record's unit code of a length unit; 6 for any other unit.
int UnitCode(int uom)
{
    // GetAreaUom holds the reverse table, so a change here has to be made there as well.
    switch (uom) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 7: return 3;
    case 6: return 4;
    case 5: return 5;
    default: return 6;
    }
}

void FillProjTexts(CVrnoQty& qty, const QString& id, RVrnoQtyStore* store)
{
    // An id without a separator names no project. In these cases, and when the project is not
    // found, PGuid and PDesc keep the values they had.
    if (!store || !store->IsOpen() || !HasIdSeparator(id))
        return;
    CSbvProj proj;
    if (store->GetProj(ProjIdOf(id), proj)) {
        qty.PGuid = proj.Guid;
        qty.PDesc = proj.Desc;
    }
}

}  // namespace

void CVrnoExtVal::SetFromVar(const QString& text, const CRVar& value)
{
    // The given text stands for flags, numbers and unknown kinds; a text value replaces it with
    // its own string and takes the quantity from that.
    QtyText = text;
    switch (value.GetKind()) {
    case CRVar::Flag:
        Type = Flag;
        Qty = value.GetDate() ? 1.0 : 0.0;
        break;
    case CRVar::Number:
        Type = Number;
        Qty = value.GetDouble();
        break;
    case CRVar::Text:
        Type = Text;
        QtyText = value.GetStr();
        Qty = RStrToD(QtyText.toLatin1().constData());
        break;
    default:
        Type = None;
        Qty = 0.0;
        break;
    }
}

RVrnoQtyStore::~RVrnoQtyStore() = default;

int CVrnoQty::FillFromTko(const CSbvDoxTko& tko, RVrnoQtyStore* store)
{
    const bool db = store && store->IsOpen();
    const CRTrace& trace = *tko.GetTrace();
    // A member after the group's first takes its texts from the first member.
    std::unique_ptr<CSbvDox> first;
    const CSbvDoxTko* source = &tko;
    if (tko.IsMPMember() && db) {
        first = store->LoadDox(tko.FindMPTko()->GetRootID(), 0, 0);
        // The loaded member is owned by first, which lives to the end of the method because source
        // may point to it. If it cannot be loaded or is no measurement, the member's own texts
        // serve. The quantities below are read from tko either way.
        if (first && first->IsTko())
            source = static_cast<const CSbvDoxTko*>(first.get());
    }
    QGuid = source->GetVals().Guid;
    int slotCode = trace.IsUnset() ? 0 : trace.DataTypes[0];
    // A variable gets no selector here, because its place in XVals is known only when the loop
    // below reaches it.
    switch (slotCode) {
    case CRTrace::Area: Dim = DimArea; break;
    case CRTrace::Count: Dim = DimCount; break;
    case CRTrace::Length: Dim = DimLength; break;
    case CRTrace::Perimeter: Dim = DimPerim; break;
    case CRTrace::Variable: break;
    default: Dim = DimNone; break;
    }
    UoM = UnitCode(tko.GetLengthUom());
    ItemType = 0;
    Pts = tko.GetCount();
    Area = tko.GetArea();
    Len = tko.GetLength();
    Per = tko.GetPerimeter();
    All = 1;
    IsValid = tko.IsExtValid() ? 1 : 0;
    Item = 0.0;
    Ext = 0.0;
    ENoun.clear();
    XVals.clear();
    if (const CSbvExtInst* inst = tko.GetExtInst()) {
        CSbvExtStd* std = inst->GetStd();
        if (slotCode == CRTrace::Variable)
            ENoun = trace.VarNames[0];
        for (int k = 0; std && k < std->GetVarCount(); ++k) {
            const CSbvExtVarInfo info = std->GetVarInfo(k);
            QString text;
            CRVar value;
            if (info.Hide || !inst->GetVarText(info.Name, text, value) || (info.HideZero && value.IsZero()))
                continue;
            QString ctrlText;
            CRVar ctrl;
            // A variable is also left out when the one named by HideVar is zero; if that one
            // cannot be read, the variable stays.
            if (!info.HideVar.isEmpty() && inst->GetVarText(info.HideVar, ctrlText, ctrl) && ctrl.IsZero())
                continue;
            CVrnoExtVal val;
            val.Name = info.Name;
            val.Desc = info.Desc;
            val.SetFromVar(text, value);
            // Done after SetFromVar so that the total can replace the measurement's own number.
            // Formulas keep their own result, as does a variable for which no total is found.
            if (tko.IsMultiPage() && value.GetKind() == CRVar::Number && info.Type != CSbvExtVarInfo::Formula) {
                QString total;
                double number = 0.0;
                if (tko.FindMPTko()->GetVarTotal(info.Name, &total, &number)) {
                    val.QtyText = total;
                    val.Qty = number;
                }
            }
            if (const RUomInfo* unit = GetUomInfo(info.Uom))
                val.Uom = QString::fromLatin1(unit->abbrev);
            // The selector names the value's place in the record's own list, so that
            // variables left out before it cannot shift it onto another value.
            if (!ENoun.isEmpty() && ENoun == info.Name) {
                // This must come before push_back, while the size is still the index the value
                // will get: with one value already listed, Dim becomes -2, which GetDfltQty turns
                // back into index 1. Ext takes the quantity after a total has replaced it.
                Dim = -(int(XVals.size()) + 1);
                Ext = val.Qty;
            }
            XVals.push_back(val);
        }
    }
    BdCd = trace.GetBidCode();
    CrBy = source->GetVals().CreatedBy;
    Desc = source->GetDisplayDesc();
    FillProjTexts(*this, tko.GetOwnID(), store);
    if (db)
        store->GetDocDescAndFile(source->GetVals().DwgID, &DDesc, &DFile);
    Trace = trace.Desc;
    const RUomInfo* unit = GetUomInfo(tko.GetLengthUom());
    UName = unit ? QString::fromLatin1(unit->abbrev) : QString();
    BrkdnNames.clear();
    BrkdnValues.clear();
    CSbvBrkdnMgr& brkdns = CSbvBrkdnMgr::Get();
    // The manager is shared, so the measurement's project is selected before the categories are
    // sorted and read.
    brkdns.SetProject(ProjIdOf(tko.GetOwnID()));
    std::vector<int> order;
    brkdns.SortCatIndex(order);
    for (int i : order) {
        const CSbvBrkdnCat* cat = brkdns.Cats()[size_t(i)].get();
        const QString value = cat->ProjUsed ? tko.GetBrkdnValue(cat->ID.toInt()) : QString();
        // A category the project does not use counts as empty. Names and values are added in pairs
        // so that one index fits both lists.
        if (!value.isEmpty()) {
            BrkdnNames.append(cat->Desc);
            BrkdnValues.append(value);
        }
    }
    return 1;
}

void CVrnoQty::FillFromItemVals(int dataType, const QString& desc, const QString& guid, const QString& uomKey,
                                const QString& value, const QString& noun)
{
    ENoun = noun;
    Area = 0.0;
    Ext = 0.0;
    Pts = 0;
    All = 0;
    Len = 0.0;
    Per = 0.0;
    Desc = desc;
    QGuid = guid;
    // An item has no extension variables of its own to be incomplete.
    IsValid = 1;
    double number = 0.0;
    qsizetype pos = 0;
    // Text that does not parse as a number counts as zero, whatever the failed attempt left in the
    // variable.
    if (!ParseDecimal(value, pos, number, 99, false))
        number = 0.0;
    Item = number;
    // Item holds the number for each type; the switch also puts it where Dim points, so that
    // GetDfltQty finds it: an area of "12.5" gives Dim 4 and Area 12.5. A count loses its
    // fraction: 12.7 gives Pts 12 while Item keeps 12.7.
    switch (dataType) {
    case ItemTypeArea: Dim = DimArea; ItemType = 4; Area = number; break;
    case ItemTypeCount: Dim = DimCount; ItemType = 1; Pts = int(number); break;
    // Formula, number and text items all select Item and are told apart by ItemType alone.
    case ItemTypeFormula: Dim = DimItem; ItemType = 5; break;
    case ItemTypeLength: Dim = DimLength; ItemType = 2; Len = number; break;
    case ItemTypePerim: Dim = DimPerim; ItemType = 3; Per = number; break;
    case ItemTypeExtVar: Dim = DimExt; ItemType = 8; Ext = number; break;
    case ItemTypeNumber: Dim = DimItem; ItemType = 6; break;
    case ItemTypeText: Dim = DimItem; ItemType = 7; break;
    default: break;
    }
    const int unit = FindUomByKey(uomKey);
    if (const RUomInfo* info = GetUomInfo(unit)) {
        UName = QString::fromLatin1(info->abbrev);
        const bool measured = info->kind == UomLength || info->kind == UomArea || info->kind == UomVolume;
        // The record's code names a length unit, so area and volume units are first reduced to
        // theirs; other kinds of unit get 6.
        UoM = measured ? UnitCode(LengthUomOf(unit)) : 6;
    } else {
        // A key that is not in the unit table is kept as the name, so a unit given as free text is
        // not lost.
        UName = uomKey;
        UoM = 6;
    }
    // Emptied so that a record filled from a measurement before does not keep that measurement's
    // drawing.
    DDesc.clear();
    DFile.clear();
}

void CVrnoQty::FillFromItem(const CSbvItemNode& item, RVrnoQtyStore* store)
{
    // A negative UomBase means the unit is given as text, which is then looked up like a key.
    const QString unitKey = item.UomBase >= 0 ? GetUomKey(item.UomBase) : item.UomBaseText;
    FillFromItemVals(item.DataType, item.Desc, item.ItemGuid, unitKey, item.Value, item.DTypNoun);
    FillProjTexts(*this, item.NodeID, store);
}

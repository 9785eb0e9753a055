// The measurement list's rows: column kinds and the filling of a row from its measurement.
#include "worksheet/model/DoxListInfo.h"

#include "foundation/Units.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/records/Trace.h"

#include <QFileInfo>

namespace {

// Turns column names into kind numbers and fills a list row from the measurement it holds.
// FillDoxListRow reads the row's Dox, asks the lookup for texts kept elsewhere and stores the
// results in the row's fields, from which the list later takes cell texts, sort keys and totals. A
// changed measurement therefore needs its row filled again before the list is sorted.
const struct {
    const char* name;
    int kind;
} kKinds[] = {
    {"Description", 1}, {"Drawing", 2}, {"Layer", 3}, {"QtyType", 4}, {"QtyValue", 5}, {"Trace", 6},
    {"UomLong", 7}, {"UomShort", 8}, {"AsnCnt", 9}, {"BdCd", 10}, {"BdCdDesc", 11}, {"BdCdBoth", 12},
    {"Extension", 13}, {"IssAsn", 14}, {"Page", 15}, {"DetNum", 16}, {"Created", 17}, {"EstAsnCnt", 18},
    {"QtyType2", 19}, {"QtyValue2", 20}, {"UomLong2", 21}, {"UomShort2", 22}, {"QtyType3", 23},
    {"QtyValue3", 24}, {"UomLong3", 25}, {"UomShort3", 26}, {"QtyType4", 27}, {"QtyValue4", 28},
    {"UomLong4", 29}, {"UomShort4", 30}, {"CreatedBy", 31},
};

}  // namespace

int DoxColKind(const QString& name, const QStringList& extNames)
{
    for (const auto& k : kKinds) {
        if (name == QLatin1String(k.name))
            return k.kind;
    }
    // The kind carries the position in extNames, so it holds only while that list keeps its order:
    // "Ext:Depth" with Depth at index 2 gives 0x1002.
    if (name.startsWith(QLatin1String("Ext:"))) {
        const qsizetype index = extNames.indexOf(name.mid(4));
        return index < 0 ? RDoxCol::None : RDoxCol::Ext + int(index);
    }
    return RDoxCol::None;
}

bool DoxQtySlot(int kind, int& slot, int& base)
{
    switch (kind) {
    case 4: case 5: case 7: case 8:
        slot = 0;
        base = kind;
        return true;
    default:
        break;
    }
    // Kinds 19 to 30 are three runs of four in the order type, value, long unit, short unit. On
    // false, slot and base are left as they were.
    if (kind < 19 || kind > 30)
        return false;
    static const int kBases[] = {4, 5, 7, 8};
    // Kind 25 gives 6 / 4 = 1, so slot 2, and 6 % 4 = 2, so base 7.
    slot = 1 + (kind - 19) / 4;
    base = kBases[(kind - 19) % 4];
    return true;
}

CSbvDoxListInfo::CSbvDoxListInfo() = default;
CSbvDoxListInfo::~CSbvDoxListInfo() = default;

const CSbvDoxTko* CSbvDoxListInfo::GetTko() const
{
    return Dox && Dox->IsTko() ? static_cast<const CSbvDoxTko*>(Dox.get()) : nullptr;
}

CSbvDoxTko* CSbvDoxListInfo::GetTko()
{
    return Dox && Dox->IsTko() ? static_cast<CSbvDoxTko*>(Dox.get()) : nullptr;
}

QString CSbvDoxListInfo::GetDoxId() const
{
    return Dox ? Dox->GetID() : QString();
}

void FillDoxListRow(CSbvDoxListInfo& row, RDoxListLookup& lookup)
{
    CSbvDox* dox = row.Dox.get();
    if (!dox)
        return;
    const QString id = dox->GetID();
    row.AsnCnt = lookup.CountAssignments(id);
    // The number after the project part of the ID.
    const qsizetype dot = id.lastIndexOf(QLatin1Char('.'));
    // An ID ending in ".17" gives 17; no dot, or a tail that is no number, gives 0.
    row.DetNum = dot < 0 ? 0 : id.mid(dot + 1).toInt();
    // Emptied first because the steps below set these texts only when they find something, and a
    // refilled row would keep its old ones.
    row.BidCode.clear();
    row.BidCodeDesc.clear();
    row.DwgDesc.clear();
    row.DwgPath.clear();
    row.ExtName.clear();
    row.LayerDesc.clear();
    row.PageText.clear();
    QString desc;
    QString file;
    if (lookup.GetDwg(dox->GetVals().DwgID, desc, file)) {
        row.DwgPath = file;
        row.DwgDesc = desc.isEmpty() ? QFileInfo(file).completeBaseName() : desc;
    }
    if (const QString layer = dox->GetLayerID(); !layer.isEmpty())
        row.LayerDesc = lookup.GetLayerDesc(layer);
    if (const CRTrace* trace = dox->GetTrace()) {
        row.BidCode = trace->BidCode;
        if (!row.BidCode.isEmpty())
            row.BidCodeDesc = lookup.GetBidCodeDesc(row.BidCode);
    }
    if (CSbvDoxTko* tko = row.GetTko()) {
        row.ExtName = lookup.GetExtName(*tko);
        row.Created = tko->GetCreated();
        for (int slot = 0; slot < 4; ++slot) {
            // Reset before Create, which may return nothing and so skip the rest of the slot.
            row.QtyVar[slot].Clear();
            row.Qty[slot] = 0.0;
            row.UomLong[slot].clear();
            row.UomShort[slot].clear();
            const std::unique_ptr<CSbvTkoQty> qty = CSbvTkoQty::Create(slot, *tko);
            if (!qty)
                continue;
            qty->GetVar(*tko, row.QtyVar[slot]);
            // Totals add up Qty, so a quantity that is not a number leaves it at 0.0 and adds
            // nothing.
            if (row.QtyVar[slot].GetKind() == CRVar::Number)
                row.Qty[slot] = row.QtyVar[slot].GetDouble();
            else if (row.QtyVar[slot].GetKind() != CRVar::Empty)
                row.QtyVar[slot].ChangeType(CRVar::Text);
            QString unitText;
            const int uom = tko->GetSlotUnit(slot, &unitText);
            // The slot's own unit text wins and serves as both long and short unit; without it or
            // a known unit both stay empty.
            if (!unitText.isEmpty()) {
                row.UomLong[slot] = unitText;
                row.UomShort[slot] = unitText;
            } else if (const RUomInfo* info = GetUomInfo(uom)) {
                row.UomLong[slot] = QString::fromLatin1(info->name);
                row.UomShort[slot] = QString::fromLatin1(info->abbrev);
            }
        }
    }
    const int page = dox->GetVals().Page;
    const QString pageDesc = lookup.GetPageDesc(dox->GetVals().DwgID, page);
    // Page counts from zero, so page 0 shows as 1, padded to four places.
    row.PageText = pageDesc.isEmpty() ? QString::asprintf("%4d", page + 1)
                                      : QString::asprintf("%4d %s", page + 1, qPrintable(pageDesc));
}

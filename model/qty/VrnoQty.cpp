// Filling the quantity record from a measurement and writing its text form.
#include "model/qty/VrnoQty.h"

#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/CNum.h"
#include "foundation/StrmTxt.h"
#include "foundation/Units.h"
#include "foundation/Var.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvMPTko.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/CompoundId.h"
#include "model/records/Trace.h"
#include "model/projects/SbvProj.h"
#include "model/qty/VrnoQtyStore.h"

namespace {

int UnitCode(int uom)
{
    switch (uom) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 7: return 3;
    case 6: return 4;
    case 5: return 5;
    default: return -1;
    }
}

}  // namespace

void CVrnoExtVal::SetFromVar(const QString& text, const CRVar& value)
{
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

void CVrnoExtVal::Write(CRStrmOut& out) const
{
    out.WriteStr(QStringLiteral("Name"), Name);
    out.WriteStr(QStringLiteral("Desc"), Desc);
    out.WriteStr(QStringLiteral("Qty"), QtyText);
    out.WriteInt(QStringLiteral("Type"), Type);
    out.WriteStr(QStringLiteral("Uom"), Uom);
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
        if (first && first->IsTko())
            source = static_cast<const CSbvDoxTko*>(first.get());
    }
    QGuid = source->GetVals().Guid;
    int slotCode = trace.IsUnset() ? 0 : trace.DataTypes[0];
    switch (slotCode) {
    case CRTrace::Area: Dim = DimArea; break;
    case CRTrace::Count: Dim = DimCount; break;
    case CRTrace::Length: Dim = DimLength; break;
    case CRTrace::Perimeter: Dim = DimPerim; break;
    case CRTrace::Variable: break;
    default: Dim = DimNone; break;
    }
    if (const int code = UnitCode(tko.GetLengthUom()); code >= 0)
        UoM = code;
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
            if (!info.HideVar.isEmpty() && inst->GetVarText(info.HideVar, ctrlText, ctrl) && ctrl.IsZero())
                continue;
            CVrnoExtVal val;
            val.Name = info.Name;
            val.Desc = info.Desc;
            val.SetFromVar(text, value);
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
            if (!ENoun.isEmpty() && ENoun == info.Name) {
                Dim = -(k + 1);
                Ext = val.Qty;
            }
            XVals.push_back(val);
        }
    }
    BdCd = trace.GetBidCode();
    CrBy = source->GetVals().CreatedBy;
    Desc = source->GetDisplayDesc();
    if (db) {
        const QString projId = ProjIdOf(tko.GetOwnID());
        CSbvProj proj;
        if (HasIdSeparator(tko.GetOwnID()) && store->GetProj(projId, proj)) {
            PGuid = proj.Guid;
            PDesc = proj.Desc;
        }
        store->GetDocDescAndFile(source->GetVals().DwgID, &DDesc, &DFile);
    }
    Trace = trace.Desc;
    const RUomInfo* unit = GetUomInfo(tko.GetLengthUom());
    UName = unit ? QString::fromLatin1(unit->abbrev) : QString();
    BrkdnNames.clear();
    BrkdnValues.clear();
    CSbvBrkdnMgr& brkdns = CSbvBrkdnMgr::Get();
    brkdns.SetProject(ProjIdOf(tko.GetOwnID()));
    std::vector<int> order;
    brkdns.SortCatIndex(order);
    for (int i : order) {
        const CSbvBrkdnCat* cat = brkdns.Cats()[size_t(i)].get();
        const QString value = cat->ProjUsed ? tko.GetBrkdnValue(cat->ID.toInt()) : QString();
        if (!value.isEmpty()) {
            BrkdnNames.append(cat->Desc);
            BrkdnValues.append(value);
        }
    }
    return 1;
}

void CVrnoQty::Write(CRStrmOut& out) const
{
    out.BeginObject(QStringLiteral("VrnoQty"));
    out.WriteInt(QStringLiteral("Dim"), Dim);
    out.WriteInt(QStringLiteral("UoM"), UoM);
    out.WriteInt(QStringLiteral("Pts"), Pts);
    out.WriteBool(QStringLiteral("All"), All != 0);
    out.WriteDouble(QStringLiteral("Area"), Area, 6);
    out.WriteDouble(QStringLiteral("Ext"), Ext, 6);
    out.WriteDouble(QStringLiteral("Item"), Item, 6);
    out.WriteDouble(QStringLiteral("Len"), Len, 6);
    out.WriteDouble(QStringLiteral("Per"), Per, 6);
    out.WriteStr(QStringLiteral("Desc"), Desc);
    out.WriteStr(QStringLiteral("DDesc"), DDesc);
    out.WriteStr(QStringLiteral("DFile"), DFile);
    out.WriteStr(QStringLiteral("ENoun"), ENoun);
    out.WriteStr(QStringLiteral("PDesc"), PDesc);
    out.WriteStr(QStringLiteral("PGuid"), PGuid);
    out.WriteStr(QStringLiteral("QGuid"), QGuid);
    out.WriteStr(QStringLiteral("UName"), UName);
    for (const CVrnoExtVal& val : XVals) {
        out.BeginObject(QStringLiteral("XVal"));
        val.Write(out);
        out.EndObject();
    }
    out.WriteStr(QStringLiteral("BdCd"), BdCd);
    out.WriteStr(QStringLiteral("Trace"), Trace);
    out.WriteBool(QStringLiteral("IsValid"), IsValid != 0);
    for (int i = 0; i < BrkdnNames.size(); ++i)
        out.WriteStr(QStringLiteral("Brkdn"), BrkdnNames[i] + QLatin1Char(',') + BrkdnValues.value(i));
    out.WriteStr(QStringLiteral("CrBy"), CrBy);
    out.EndObject();
}

QString CVrnoQty::ToText() const
{
    CRStrmStrOut out;
    Write(out);
    return QString::fromUtf8(out.GetBuffer());
}

const QString& GetVrnoClipQtyFormat()
{
    static const QString format = QStringLiteral("VeltranoClipQty");
    return format;
}

// Quantity selectors of measurements, their texts and spreadsheet formulas.
#include "model/doxels/SbvTkoQty.h"

#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/CNum.h"
#include "foundation/Kwd.h"
#include "foundation/TextEsc.h"
#include "foundation/Units.h"
#include "foundation/Var.h"
#include "model/doxels/DoxSettings.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

namespace {

// Codes 4 and 9 have empty names because they stand for extension variables, which bring their own
// label. The entry with a null name ends the table.
const RKwdEntry kCodeNames[] = {
    {0, "Total Point Count"}, {1, "Total Length"},  {2, "Total Perimeter"}, {3, "Total Area"},
    {4, ""},                  {5, "Page Count"},    {6, "Page Length"},     {7, "Page Perimeter"},
    {8, "Page Area"},         {9, ""},              {10, "Group Count"},    {11, "Group Length"},
    {12, "Group Perimeter"},  {13, "Group Area"},   {0, nullptr},
};

// The quantity code of a data-type slot code: totals, or the page codes.
int SlotToCode(int slotCode, bool page)
{
    // Each page code is the total code plus 5, as in 3 and 8 for the area. The result -1 means the
    // slot holds no quantity, and callers test for a negative code.
    switch (slotCode) {
    case CRTrace::Area: return page ? 8 : 3;
    case CRTrace::Count: return page ? 5 : 0;
    case CRTrace::Length: return page ? 6 : 1;
    case CRTrace::Perimeter: return page ? 7 : 2;
    case CRTrace::Variable: return page ? 9 : 4;
    default: return -1;
    }
}

// Understands just the two formats GetFormat returns and tells them apart by the character after
// the percent sign, so both functions must change together. A value of 3.456 gives "3.46" in the
// second format.
QString FormatNumber(const char* format, double value)
{
    // "%1.00lf" is "%1.0f" and "%4.02lf" is "%4.2f", both without the locale.
    const bool count = format[1] == '1';
    return QString::fromLatin1(RFormatFixed(value, count ? 1 : 4, count ? 0 : 2));
}

// Quotes inside the text have to be escaped, or they would end the formula's string argument
// early.
QString Quoted(const QString& text) { return QLatin1Char('"') + DoubleQuotes(text) + QLatin1Char('"'); }

}  // namespace

QString GetTkoQtyCodeName(int code)
{
    const RKwdEntry* entry = FindKwdById(kCodeNames, code);
    return entry ? QString::fromLatin1(entry->name) : QString();
}

CSbvTkoQty::CSbvTkoQty(int code, const QString& label, int uom) : Uom(uom) { SetCode(code, label); }

void CSbvTkoQty::SetCode(int code, const QString& label)
{
    Code = code;
    Label = label;
    // Extension variables keep an empty label, since the name table has nothing for them. Code 1
    // without a label becomes "Total Length".
    if (Label.isEmpty() && code != TotalExtVar && code != PageExtVar)
        Label = GetTkoQtyCodeName(code);
}

void CSbvTkoQty::FromSlot(int slot, const CSbvDoxTko& tko)
{
    // Starts as "no quantity", so every early return below leaves a negative code, which Create
    // turns into null.
    Code = -1;
    const CRTrace* trace = tko.GetTrace();
    // A trace has four slots, 0 to 3. Another index, or a measurement without a trace, is treated
    // as slot code 0.
    const int slotCode = trace && slot >= 0 && slot < 4 ? trace->DataTypes[slot] : 0;
    if (slotCode != CRTrace::Variable) {
        const int code = SlotToCode(slotCode, false);
        if (code >= 0)
            SetCode(code, QString());
        return;
    }
    // Only formula definitions can tell whether an item yields text, but any kind of definition
    // can look up the variable. Hence the two pointers, with TextFlag 0 for the other kinds.
    auto* std = dynamic_cast<CSbvExtStdFmla*>(CSbvExtMgr::Get().FindStd(trace->GetExtID()));
    CSbvExtStd* any = std ? std : CSbvExtMgr::Get().FindStd(trace->GetExtID());
    int index = -1;
    if (!any || !any->FindVar(trace->VarNames[slot], true, &index))
        return;
    const CSbvExtVarInfo info = any->GetVarInfo(index);
    TextFlag = std ? std->GetItemQtyTxt(index) : 0;
    // Set only after the variable was found, so a failed lookup still reads as no quantity.
    Code = TotalExtVar;
    VarName = info.Name;
    Label = info.Desc;
    Uom = info.Uom;
}

std::unique_ptr<CSbvTkoQty> CSbvTkoQty::Create(int slot, const CSbvDoxTko& tko)
{
    auto qty = std::make_unique<CSbvTkoQty>();
    qty->FromSlot(slot, tko);
    if (qty->Code < 0)
        return nullptr;
    return qty;
}

// Looks at the first slot alone and gives the page counterpart of its quantity; null when that
// slot holds none.
std::unique_ptr<CSbvTkoQty> CreatePageQtySel(const CSbvDoxTko& tko)
{
    const CRTrace* trace = tko.GetTrace();
    const int slotCode = trace ? trace->DataTypes[0] : 0;
    const int code = SlotToCode(slotCode, true);
    if (code < 0)
        return nullptr;
    auto qty = std::make_unique<CSbvTkoQty>();
    if (code != CSbvTkoQty::PageExtVar) {
        qty->SetCode(code, QString());
        return qty;
    }
    CSbvExtStd* std = CSbvExtMgr::Get().FindStd(trace->GetExtID());
    int index = -1;
    if (std && std->FindVar(trace->VarNames[0], true, &index)) {
        const CSbvExtVarInfo info = std->GetVarInfo(index);
        qty->Code = code;
        qty->VarName = info.Name;
        qty->Label = info.Desc;
    }
    return qty;
}

// Codes 0 to 3 are totals, 5 to 8 the measurement's own figures and 10 to 13 the group ones. The
// extension variable codes 4 and 9 end up at 0.0, so they must be handled before calling this, as
// GetValue does.
double GetStdTkoQty(int code, const CSbvDoxTko& tko)
{
    switch (code) {
    case 0: return tko.GetCount();
    case 1: return tko.GetLength();
    case 2: return tko.GetPerimeter();
    case 3: return tko.GetArea();
    case 5: return tko.GetOwnCount();
    case 6: return tko.GetOwnLength();
    case 7: return tko.GetOwnPerimeter();
    case 8: return tko.GetOwnArea();
    case 10: return tko.GetGrpCount();
    case 11: return tko.GetGrpLength();
    case 12: return tko.GetGrpPerimeter();
    case 13: return tko.GetGrpArea();
    default: return 0.0;
    }
}

double GetTkoQtyValue(int slot, const CSbvDoxTko& tko)
{
    std::unique_ptr<CSbvTkoQty> qty = CSbvTkoQty::Create(slot, tko);
    return qty ? qty->GetValue(tko) : 0.0;
}

double CSbvTkoQty::GetValue(const CSbvDoxTko& tko) const
{
    if (Code == TotalExtVar || Code == PageExtVar) {
        // Stays 0.0 if the variable lookup writes no number.
        double value = 0.0;
        tko.GetExtVarValue(VarName, nullptr, &value, Code == PageExtVar);
        return value;
    }
    return GetStdTkoQty(Code, tko);
}

// An extension variable counts by being present, even if its value is zero, whereas a standard
// quantity of zero counts as having no value.
bool CSbvTkoQty::HasValue(const CSbvDoxTko& tko) const
{
    if (Code == TotalExtVar || Code == PageExtVar)
        return tko.HasExtVar(VarName, Code == PageExtVar);
    return GetStdTkoQty(Code, tko) != 0.0;
}

const char* CSbvTkoQty::GetFormat() const
{
    return Code == TotalCount || Code == PageCount || Code == GroupCount ? "%1.00lf" : "%4.02lf";
}

QString CSbvTkoQty::Format(const CSbvDoxTko* tko) const
{
    if (!tko)
        return {};
    // Extension variables supply their own formatted text, as the two fixed number formats may not
    // suit them.
    if (Code == TotalExtVar || Code == PageExtVar) {
        QString text;
        tko->GetExtVarValue(VarName, &text, nullptr, Code == PageExtVar);
        return text;
    }
    return FormatNumber(GetFormat(), GetValue(*tko));
}

void CSbvTkoQty::GetVar(const CSbvDoxTko& tko, CRVar& value) const
{
    // TextFlag marks a variable whose result is text; it is passed on as a string because GetValue
    // would reduce it to a number.
    if (!TextFlag) {
        value.SetDouble(GetValue(tko));
        return;
    }
    QString text;
    tko.GetExtVarValue(VarName, &text, nullptr, false);
    value.SetStr(text);
}

QString CSbvTkoQty::GetLabel() const
{
    const QString name = VarName.isEmpty() ? Label : VarName;
    // A negative Uom means no unit. With one, a label reads like "Length (ft)".
    const RUomInfo* info = Uom >= 0 ? GetUomInfo(Uom) : nullptr;
    if (!info)
        return name;
    // Both values go into one arg call, so a "%2" within the name is not taken for the placeholder
    // of the unit.
    return QStringLiteral("%1 (%2)").arg(name, QString::fromLatin1(info->abbrev));
}

bool CSbvTkoQty::Matches(int code, const QString& name) const
{
    // The name is compared for total extension variables, which all share code 4; other codes
    // match by the code alone.
    return Code == code && (code != TotalExtVar || VarName == name);
}

// Gives the quantity name used inside the spreadsheet formulas. Page and group codes have none and
// return an empty string.
QString CSbvTkoQty::GetFmlaName() const
{
    switch (Code) {
    case 0: return QStringLiteral("Count");
    case 1: return QStringLiteral("Length");
    case 2: return QStringLiteral("Perimeter");
    case 3: return QStringLiteral("Area");
    case 4: return VarName;
    default: return {};
    }
}

QString FormatMeasQtyFmla(const CSbvDoxTko& tko, const QString& name)
{
    // For the ID M1 and the name Area the result is =VrnoMeasQty("M1","Area").
    return QStringLiteral("=VrnoMeasQty(%1,%2)").arg(Quoted(tko.GetID()), Quoted(name));
}

QString FormatBidQtyFmla(const CSbvDoxTko& tko, const QString& name)
{
    const QString bidCode = tko.GetTraceBidCode();
    // Without a bid code there is nothing to look up. The message has no leading equals sign, so a
    // spreadsheet shows it as text.
    if (bidCode.isEmpty())
        return QStringLiteral("ERR: No Bid Code");
    return QStringLiteral("=VrnoMeasBidQty(%1,%2)").arg(Quoted(bidCode), Quoted(name));
}

QString FormatWksQtyFmla(const QString& nodeId) { return QStringLiteral("=VrnoWksQty(%1)").arg(Quoted(nodeId)); }

QString FormatWksBidQtyFmla(const QString& bidCode) { return QStringLiteral("=VrnoBidQty(%1)").arg(Quoted(bidCode)); }

QString CSbvTkoQty::GetMeasQtyFmla(const CSbvDoxTko& tko) const { return FormatMeasQtyFmla(tko, GetFmlaName()); }

QString CSbvTkoQty::GetBidQtyFmla(const CSbvDoxTko& tko) const { return FormatBidQtyFmla(tko, GetFmlaName()); }

QString GetSlotMeasQtyFmla(int slot, const CSbvDoxTko& tko)
{
    std::unique_ptr<CSbvTkoQty> qty = CSbvTkoQty::Create(slot, tko);
    // A slot without a quantity gives an empty string, not a formula.
    return qty ? qty->GetMeasQtyFmla(tko) : QString();
}

QString GetSlotBidQtyFmla(int slot, const CSbvDoxTko& tko)
{
    std::unique_ptr<CSbvTkoQty> qty = CSbvTkoQty::Create(slot, tko);
    return qty ? qty->GetBidQtyFmla(tko) : QString();
}

QString CSbvTkoQty::GetDragText(const CSbvDoxTko& tko) const
{
    // Group codes start at 10 and have no formula name, and a measurement without an ID cannot be
    // referred to, so both are dragged as plain values whatever the drag setting is.
    const int type = Code < 10 && !tko.GetID().isEmpty() ? GetDoxDragType() : DragValue;
    switch (type) {
    case DragLink: return GetMeasQtyFmla(tko);
    case DragBdCd: return GetBidQtyFmla(tko);
    default: return Format(&tko);
    }
}

// Appends a selector for each extension variable worth offering, with the given code, either
// TotalExtVar or PageExtVar. Existing list entries stay, and nothing is added without both a
// definition and an instance.
void AddExtVarQtySelectors(const CSbvDoxTko& tko, int code, std::vector<std::unique_ptr<CSbvTkoQty>>& list)
{
    const CRTrace* trace = tko.GetTrace();
    CSbvExtStd* std = trace ? CSbvExtMgr::Get().FindStd(trace->GetExtID()) : nullptr;
    const CSbvExtInst* inst = tko.GetExtInst();
    if (!std || !inst)
        return;
    const auto* fmla = dynamic_cast<const CSbvExtStdFmla*>(std);
    // Collects the variables met so far that are zero or have no value. A variable can therefore
    // be hidden through HideVar by a zero only if the one it names comes earlier in the
    // definition.
    QStringList zeros;
    for (int i = 0; i < std->GetVarCount(); ++i) {
        const CSbvExtVarInfo info = std->GetVarInfo(i);
        QString text;
        CRVar value;
        if (!inst->GetVarText(info.Name, text, value) || value.IsZero()) {
            // Recorded before any test that skips the variable, so one that is itself hidden can
            // still hide later ones.
            zeros.append(info.Name);
            if (info.HideZero)
                continue;
        }
        if (info.Hide || (!info.HideVar.isEmpty() && inst->IsVarOff(info.Name)))
            continue;
        // If A is zero and B names A as its HideVar, B is left out even when its own value is 5.
        if (!info.HideVar.isEmpty() && zeros.contains(info.HideVar, Qt::CaseInsensitive))
            continue;
        QString label = info.Desc;
        if (code == CSbvTkoQty::PageExtVar) {
            // Plain number variables get no page selector; the others are offered under a "Page"
            // label.
            if (info.Type == CSbvExtVarInfo::Number)
                continue;
            label = QStringLiteral("Page %1").arg(info.Desc);
        } else if (info.Type == CSbvExtVarInfo::Formula && tko.IsMultiPage()) {
            // For a multi-page measurement, formula variables are left out of the selectors for
            // totals.
            continue;
        }
        auto qty = std::make_unique<CSbvTkoQty>(code, label, info.Uom);
        qty->VarName = info.Name;
        qty->TextFlag = fmla ? fmla->GetItemQtyTxt(i) : 0;
        list.push_back(std::move(qty));
    }
}

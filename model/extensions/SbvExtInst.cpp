// Extension instances: value records and their access, the recalculation of the formulas over
// the point groups, the stream form, copies and comparison, the status mark, the formula
// kind's menu and commands, and the list values.
#include "model/extensions/SbvExtInst.h"

#include "foundation/DoxViewMap.h"
#include "foundation/Geometry.h"
#include "foundation/Units.h"
#include "model/extensions/ExtStrm.h"
#include "model/extensions/ExtValNouns.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/extensions/SbvExtStd.h"

#include <typeinfo>

namespace {

enum : int { InstVal, InstValid };
// Val is an object, for which ExtPropId answers -2, so ReadProp tests that name by itself before
// using this table.
const RKwdEntry kInstProps[] = {{InstVal, "Val"}, {InstValid, "Valid"}, {0, nullptr}};
enum : int { ValN, ValS, ValD, ValVB, ValVN, ValVS };
const RKwdEntry kValProps[] = {
    {ValN, "N"}, {ValS, "S"}, {ValD, "D"}, {ValVB, "VB"}, {ValVN, "VN"}, {ValVS, "VS"}, {0, nullptr},
};

// ChangeType works in place, so the conversion is done on a copy and the record keeps its kind.
double AsDouble(const CRVar& value)
{
    if (value.GetKind() == CRVar::Number)
        return value.GetDouble();
    CRVar copy = value;
    copy.ChangeType(CRVar::Number);
    return copy.GetDouble();
}

// The kinds are compared first, so a flag and a number aren't the same even if their values agree.
// Compare answers 1 for equal.
bool SameValue(const CRVar& a, const CRVar& b) { return a.GetKind() == b.GetKind() && a.Compare(b) == 1; }

}  // namespace

RExtMeas::~RExtMeas() = default;
RExtRiserDlg::~RExtRiserDlg() = default;
RExtMoveTool::~RExtMoveTool() = default;
RExtInstHost::~RExtInstHost() = default;

CSbvExtInst::~CSbvExtInst() = default;

// Equal sizes plus finding each name in the other map make the name sets equal without a second
// pass. The measurement, the template ID and the marks of a running evaluation are left out.
bool CSbvExtInst::IsSame(const CSbvExtInst& other) const
{
    if (Valid != other.Valid || Values.size() != other.Values.size())
        return false;
    for (const auto& [name, rec] : Values) {
        const auto found = other.Values.find(name);
        if (found == other.Values.end())
            return false;
        const CSbvExtVal& o = *found->second;
        if (rec->Uom != o.Uom || rec->Computed != o.Computed || rec->UomText != o.UomText || rec->Text != o.Text
            || !SameValue(rec->Value, o.Value))
            return false;
    }
    return true;
}

// Records are duplicated, so changing the copy leaves this instance alone, while the measurement
// is shared by both. A target of another class is left untouched.
void CSbvExtInst::CopyTo(CSbvExtInst& dst) const
{
    if (&dst == this || typeid(dst) != typeid(*this))
        return;
    dst.Valid = Valid;
    dst.Meas = Meas;
    dst.ExtID = ExtID;
    dst.Values.clear();
    for (const auto& [name, rec] : Values)
        dst.Values[name] = std::make_unique<CSbvExtVal>(*rec);
}

// NewEmpty has to return the object's own class, because CopyTo does nothing for a different one
// and the copy would stay empty. A new kind therefore overrides NewEmpty, and CopyTo too if it
// adds fields.
std::unique_ptr<CSbvExtInst> CSbvExtInst::Copy() const
{
    std::unique_ptr<CSbvExtInst> copy = NewEmpty();
    CopyTo(*copy);
    return copy;
}

// The mark sits 4 window units right of and below the first group's first point. It is sized in
// the window and then converted, so zooming doesn't change its size on screen.
bool CSbvExtInst::GetMarkRect(const RDoxViewMap& view, RECT& rect, int) const
{
    if (!Meas || Meas->ExtGroupCount() == 0)
        return false;
    const std::vector<POINT> pts = Meas->ExtGroupPts(0);
    if (pts.empty())
        return false;
    const POINT p = view.DwgToWnd(pts.front());
    const RECT wnd{p.x + 4, p.y + 4, p.x + 4 + kExtMarkSize, p.y + 4 + kExtMarkSize};
    rect = view.WndToDwgRect(wnd);
    return true;
}

int CSbvExtInst::OnMenuCmd(UINT, std::unique_ptr<CSbvExtInst>&, int&, RExtInstHost&) { return 0; }

// Earlier values are dropped first, so reading replaces them and doesn't merge.
void CSbvExtInst::ReadProps(CRStrmIn& in)
{
    Values.clear();
    while (in.Next())
        ReadProp(in);
}

void CSbvExtInst::ReadProp(CRStrmIn& in)
{
    if (in.IsObject() && in.GetName() == QLatin1String("Val")) {
        QString name, text;
        CRVar value;
        // The fields may come in any order, so they are gathered and set after the object ends. A
        // name that occurs twice keeps the later value.
        while (in.Next()) {
            switch (ExtPropId(in, kValProps)) {
            case ValN: name = in.GetStr(); break;
            case ValS: text = in.GetStr(); break;
            case ValVB: value.SetBool(in.GetBool() ? 1 : 0); break;
            // Both names are read as a number; WriteProps writes VN.
            case ValD:
            case ValVN: value.SetDouble(in.GetDouble()); break;
            case ValVS: value.SetStr(in.GetStr()); break;
            default: ExtSkipObject(in); break;
            }
        }
        // The stream holds no unit; SetVar takes it from the template when it makes the record.
        SetVar(name, text, value);
        return;
    }
    if (ExtPropId(in, kInstProps) == InstValid) {
        Valid = in.GetBool() ? 1 : 0;
        return;
    }
    ExtSkipObject(in);
}

void CSbvExtInst::WriteProps(CRStrmOut& out) const
{
    for (const auto& [name, rec] : Values) {
        out.BeginObject(QStringLiteral("Val"));
        out.WriteStr(QStringLiteral("N"), name);
        out.WriteStr(QStringLiteral("S"), rec->Text);
        switch (rec->Value.GetKind()) {
        case CRVar::Flag: out.WriteBool(QStringLiteral("VB"), rec->Value.GetDate() != 0); break;
        case CRVar::Number: out.WriteDouble(QStringLiteral("VN"), rec->Value.GetDouble(), 6); break;
        case CRVar::Text: out.WriteStr(QStringLiteral("VS"), rec->Value.GetStr()); break;
        // An empty value writes name and text alone, and so reads back as empty.
        default: break;
        }
        out.EndObject();
    }
    out.WriteBool(QStringLiteral("Valid"), Valid != 0);
}

bool CSbvExtInst::GetSummary(QString& text) const
{
    text.clear();
    return false;
}

CSbvExtVal* CSbvExtInst::FindValueRec(const QString& name) const
{
    const auto found = Values.find(name);
    return found == Values.end() ? nullptr : found->second.get();
}

bool CSbvExtInst::FindVar(const QString& name, int* uom, QString* uomText) const
{
    const CSbvExtVal* rec = FindValueRec(name);
    if (!rec)
        return false;
    if (uom)
        *uom = rec->Uom;
    if (uomText)
        *uomText = rec->UomText;
    return true;
}

// A record whose value is empty counts as missing here, whereas FindVar and GetVarValue accept it.
// On false the outputs are unchanged.
bool CSbvExtInst::GetVarText(const QString& name, QString& text, CRVar& value) const
{
    const CSbvExtVal* rec = FindValueRec(name);
    if (!rec || rec->Value.GetKind() == CRVar::Empty)
        return false;
    text = rec->Text;
    value = rec->Value;
    return true;
}

bool CSbvExtInst::GetVarNum(const QString& name, double& value) const
{
    QString text;
    CRVar var;
    if (!GetVarText(name, text, var))
        return false;
    value = AsDouble(var);
    return true;
}

// An existing record keeps its unit, and a new one takes the template's. Formulas depending on the
// value stay as they are until the caller recalculates.
void CSbvExtInst::SetVar(const QString& name, const QString& text, const CRVar& value)
{
    if (CSbvExtVal* rec = FindValueRec(name)) {
        rec->Text = text;
        rec->Value = value;
        return;
    }
    auto rec = std::make_unique<CSbvExtVal>();
    if (const CSbvExtStdFmla* std = GetStdFmla()) {
        if (const CSbvExtStdItem* item = std->FindItem(name))
            rec->Uom = item->GetUom(&rec->UomText);
    }
    rec->Text = text;
    rec->Value = value;
    Values[name] = std::move(rec);
}

void CSbvExtInst::SetVarNum(const QString& name, const QString& text, double value)
{
    CRVar v;
    v.SetDouble(value);
    SetVar(name, text, v);
}

void CSbvExtInst::SetVarValue(const QString& name, const CRVar& value)
{
    QString text;
    const CSbvExtStdFmla* std = GetStdFmla();
    const CSbvExtStdItem* item = std ? std->FindItem(name) : nullptr;
    if (item && item->Type == CSbvExtStdItem::Combo) {
        // A list's text is the description of the first row that holds the value.
        CRVar copy = value;
        copy.ChangeType(CRVar::Text);
        // When no row holds the value, the text stays empty although the value is still set.
        for (const CRComboRow& row : static_cast<const CSbvExtStdItemCmb&>(*item).Rows) {
            if (row.Val == copy.GetStr()) {
                text = row.Desc;
                break;
            }
        }
    } else if (std) {
        std->FormatVarValue(name, value, text);
    } else {
        CRVar copy = value;
        copy.ChangeType(CRVar::Text);
        text = copy.GetStr();
    }
    SetVar(name, text, value);
}

bool CSbvExtInst::GetVarValue(const QString& name, double* value, int* uom) const
{
    const CSbvExtVal* rec = FindValueRec(name);
    if (!rec)
        return false;
    if (value)
        *value = AsDouble(rec->Value);
    if (uom)
        *uom = rec->Uom;
    return true;
}

// Without a record the template's own value is used, evaluated with no nouns and not stored.
// Converting needs a known unit on both sides; -1 on either returns the number as it is. A value
// of 36 in inches asked for in feet comes back as 3.
double CSbvExtInst::GetVarInUnit(const QString& name, int unit) const
{
    double value = 0.0;
    int uom = -1;
    if (!GetVarValue(name, &value, &uom)) {
        const CSbvExtStdFmla* std = GetStdFmla();
        const CSbvExtStdItem* item = std ? std->FindItem(name) : nullptr;
        if (!item)
            return 0.0;
        QString text;
        CRVar v;
        if (!item->Evaluate(false, text, v, nullptr) || v.GetKind() == CRVar::Empty)
            return 0.0;
        value = AsDouble(v);
        uom = item->GetUom();
    }
    if (uom >= 0 && unit >= 0 && uom != unit)
        value *= UomConvFactor(uom, unit);
    return value;
}

bool CSbvExtInst::RemoveVar(const QString& name) { return Values.erase(name) > 0; }

// Unlike SetVar, this doesn't ask the template for a unit, as the values come from the kind and
// need not be template variables.
void CSbvExtInst::SetComputedVal(const QString& name, const QString& text, double value)
{
    CSbvExtVal* rec = FindValueRec(name);
    if (!rec) {
        auto made = std::make_unique<CSbvExtVal>();
        rec = made.get();
        Values[name] = std::move(made);
    }
    rec->Text = text;
    rec->Value.SetDouble(value);
}

// Nothing is computed here: a hide variable without a value counts as off, where HideVarIsZero
// would evaluate it first.
bool CSbvExtInst::IsVarOff(const QString& name) const
{
    const CSbvExtStdFmla* std = GetStdFmla();
    const CSbvExtStdItem* item = std ? std->FindItem(name) : nullptr;
    if (!item || item->HideVar.isEmpty())
        return false;
    QString text;
    CRVar value;
    if (!GetVarText(item->HideVar, text, value))
        return true;
    return value.IsZero();
}

// Clearing first would destroy the source if both were the same object, hence the test. The
// validity, measurement and template ID of this instance stay.
void CSbvExtInst::CopyValues(const CSbvExtInst& other)
{
    if (&other == this)
        return;
    Values.clear();
    for (const auto& [name, rec] : other.Values)
        Values[name] = std::make_unique<CSbvExtVal>(*rec);
}

void CSbvExtInst::CollectListValues(CSbvExtListColValMap& out) const
{
    const CSbvExtMgr& mgr = CSbvExtMgr::Get();
    const CSbvExtStdFmla* std = GetStdFmla();
    for (const auto& [name, rec] : Values) {
        int tot = 0;
        // A name already in the map keeps its entry, so values collected earlier take precedence.
        if (out.count(name) || !mgr.LookupListCol(name, &tot))
            continue;
        auto val = std::make_unique<CSbvExtListColVal>();
        val->Value = rec->Value;
        val->Tot = tot;
        val->Num = AsDouble(rec->Value);
        const CSbvExtStdItem* item = std ? std->FindItem(name) : nullptr;
        val->Dec = item ? item->GetDec() : 0;
        out[name] = std::move(val);
    }
}

// Subtracting a name the totals lack enters it as negative: 5 taken from an empty map leaves -5.
// An entry that comes back to 0 stays in the map.
void AddListTotals(CSbvExtListColValMap& totals, const CSbvExtListColValMap& values, bool add)
{
    for (const auto& [name, value] : values) {
        const double n = add ? value->Num : -value->Num;
        auto& total = totals[name];
        if (total) {
            total->Num += n;
            continue;
        }
        total = std::make_unique<CSbvExtListColVal>();
        total->Dec = value->Dec;
        total->Tot = value->Tot;
        total->Num = n;
    }
}

// The template is looked up by ID at each call and not held, so callers have to allow for null.
CSbvExtStd* CSbvExtInst::GetStd() const { return CSbvExtMgr::Get().FindStd(ExtID); }

CSbvExtStdFmla* CSbvExtInst::GetStdFmla() const { return dynamic_cast<CSbvExtStdFmla*>(GetStd()); }

// The formula kind.

CSbvExtInstFmla::CSbvExtInstFmla(const CSbvExtStdFmla& std) : CSbvExtInst(std.ID) { Valid = 0; }

std::unique_ptr<CSbvExtInst> CSbvExtInstFmla::NewEmpty() const
{
    return std::unique_ptr<CSbvExtInst>(new CSbvExtInstFmla(ExtID));
}

// Prepares a record and a noun for each template variable, then walks the groups and has the nouns
// compute themselves. Values typed by the user survive in their records, while formulas are
// computed anew.
void CSbvExtInstFmla::RecalcFmla()
{
    // Set before the template is looked up, so an instance without one ends up valid.
    Valid = 1;
    const CSbvExtStdFmla* std = GetStdFmla();
    if (!std)
        return;
    CRFmlaNFactExtVal nouns(QStringLiteral("_"), QStringLiteral("_"), *this);
    // A measurement with no groups still gets one pass, so its inputs and formulas have values.
    const int groups = std->CalcByGrp && Meas ? std::max(1, Meas->ExtGroupCount()) : 1;
    nouns.GroupCount = groups;
    std::vector<CRFmlaTokNounVarExt*> list;
    list.reserve(std->Items.size());
    // This loop has to finish before anything is evaluated, since a formula finds just those names
    // that already have a noun.
    for (const auto& item : std->Items) {
        auto& rec = Values[item->Name];
        if (!rec) {
            rec = std::make_unique<CSbvExtVal>();
            rec->Uom = item->GetUom(&rec->UomText);
        }
        rec->Computed = 0;
        rec->Evaluating = 0;
        // -1 matches no group; 0 would make the first group look computed already.
        rec->EvalGroup = -1;
        rec->GroupValue.Clear();
        list.push_back(&nouns.AddVarNoun(item->Name, item.get(), rec.get()));
    }
    // A failure ends the walk after the current group, whose other variables are still tried.
    for (int g = 0; g < groups && Valid; ++g) {
        nouns.GroupIndex = g;
        // The quantities have to be those of the current group before a formula reads them.
        FeedMeasValues(nouns);
        // Goes from the last variable to the first: later formulas pull in the earlier ones they
        // name, and what was computed that way is then skipped or answered from its record.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            CRFmlaTokNounVarExt* noun = *it;
            // A variable marked HideUnused isn't computed for its own sake, just when a formula
            // names it, so it can't make the instance invalid unless it is needed.
            if (noun->GetRec()->Computed || noun->GetItem()->HideUnused)
                continue;
            CRVar value;
            noun->EvalNoun(nouns, value);
            if (value.GetKind() == CRVar::Empty)
                Valid = 0;
        }
    }
}

void CSbvExtInstFmla::FeedMeasValues(CRFmlaNFactExtVal& nouns) const
{
    if (!Meas)
        return;
    double seg1 = Meas->ExtSegLen(0);
    double seg2 = Meas->ExtSegLen(1);
    double area = 0.0, length = 0.0, perim = 0.0;
    int count = 0, uncounted = 0;
    // With one group the whole measurement's quantities are used; with more, those of the group.
    // The segment lengths and GroupCount describe the measurement in both cases.
    if (nouns.GroupCount == 1) {
        area = Meas->ExtArea();
        length = Meas->ExtLength();
        perim = Meas->ExtPerimeter();
        count = Meas->ExtCounted();
        uncounted = Meas->ExtTotalPts() - count;
    } else {
        count = Meas->ExtGroupQtys(nouns.GroupIndex, length, perim, area, uncounted);
    }
    const CSbvExtStdFmla* std = GetStdFmla();
    const int measUom = Meas->ExtLengthUom();
    if (std && measUom >= 0 && std->UomLn >= 0 && measUom != std->UomLn) {
        const double f = UomConvFactor(measUom, std->UomLn);
        length *= f;
        perim *= f;
        seg1 *= f;
        seg2 *= f;
        // An area scales with the square of the length factor: from inches to feet the factor is
        // 1/12, so 1440 square inches become 1440 / 144 = 10 square feet.
        area *= f * f;
    }
    nouns.SetValue(QStringLiteral("Area"), area);
    nouns.SetValue(QStringLiteral("Count"), count);
    nouns.SetValue(QStringLiteral("Length"), length);
    nouns.SetValue(QStringLiteral("Perim"), perim);
    nouns.SetValue(QStringLiteral("Perimeter"), perim);
    nouns.SetValue(QStringLiteral("GroupCount"), Meas->ExtGroupCount());
    nouns.SetValue(QStringLiteral("SegmentLen1"), seg1);
    nouns.SetValue(QStringLiteral("SegmentLen2"), seg2);
    nouns.SetValue(QStringLiteral("UncountedPts"), uncounted);
}

void CSbvExtInstFmla::AddMenuItems(RExtMenu& menu) const
{
    menu.push_back({RExtCmd::EditValues, QStringLiteral("Edit Extension...")});
}

int CSbvExtInstFmla::OnMenuCmd(UINT id, std::unique_ptr<CSbvExtInst>& outNew, int& outDone, RExtInstHost& host)
{
    switch (id) {
    case RExtCmd::EditValues: {
        std::unique_ptr<CSbvExtInst> copy = Copy();
        // The host edits a copy, and outNew is filled only if the edit was accepted and differs
        // from this instance. The copy isn't recalculated here.
        if (host.EditValues(*copy) && !copy->IsSame(*this))
            outNew = std::move(copy);
        outDone = Meas && Meas->ExtTotalPts() > 0 ? 1 : 0;
        return 1;
    }
    case RExtCmd::IncrSpace:
    case RExtCmd::IncrTab:
    case RExtCmd::IncrOne:
        // The difference to IncrSpace plus 1 gives the key number that IncrementVars compares with
        // a variable's Incr, so the ids have to keep their spacing. The result is 0 even when
        // outNew was filled, so the caller has to look at outNew as well.
        outNew = IncrementVars(int(id - RExtCmd::IncrSpace) + 1);
        return 0;
    default: return 0;
    }
}

std::unique_ptr<CSbvExtInst> CSbvExtInstFmla::CopyWithVar(const QString& name, const CRVar& value,
                                                          const QString& text) const
{
    // The result is null when the template doesn't have the variable; this instance isn't changed
    // in either case.
    const CSbvExtStdFmla* std = GetStdFmla();
    if (!std || !std->FindItem(name))
        return nullptr;
    // An empty text asks for the template's formatting of the value.
    QString shown = text;
    if (shown.isEmpty())
        std->FormatVarValue(name, value, shown);
    std::unique_ptr<CSbvExtInst> copy = Copy();
    copy->SetVar(name, shown, value);
    copy->Recalc();
    return copy;
}

std::unique_ptr<CSbvExtInst> CSbvExtInstFmla::IncrementVars(int key) const
{
    const CSbvExtStdFmla* std = GetStdFmla();
    if (!std)
        return nullptr;
    // Made at the first variable that listens to the key, so null tells the caller that nothing
    // was to be counted.
    std::unique_ptr<CSbvExtInst> copy;
    for (const auto& item : std->Items) {
        if (item->Type != CSbvExtStdItem::Number)
            continue;
        const auto& num = static_cast<const CSbvExtStdItemNum&>(*item);
        if (num.Incr != key)
            continue;
        if (!copy)
            copy = Copy();
        // A variable without a value counts from 0 and becomes 1.
        double value = 0.0;
        copy->GetVarNum(item->Name, value);
        value += 1.0;
        if (!num.Max.isEmpty()) {
            CRVar max;
            num.ParseValue(num.Max, max);
            // The raised value is cut back to the maximum: at a maximum of 10, a value of 10 goes
            // to 11 and back to 10, and a copy is still returned.
            if (max.GetKind() != CRVar::Empty && value > AsDouble(max))
                value = AsDouble(max);
        }
        QString text;
        item->FormatValue(text, value);
        copy->SetVarNum(item->Name, text, value);
    }
    if (copy)
        copy->Recalc();
    return copy;
}

// Adds the other instance's numbers for the template's Number variables marked MPPage. Both sides
// need a value, and adding 0 doesn't count as a change. The recalculation waits until the sums are
// in, so formulas see them together.
bool CSbvExtInstFmla::AddNumValues(const CSbvExtInst& other)
{
    const CSbvExtStdFmla* std = GetStdFmla();
    if (!std)
        return false;
    bool changed = false;
    for (const auto& item : std->Items) {
        if (item->Type != CSbvExtStdItem::Number || item->MPTko != CSbvExtStdItem::MPPage)
            continue;
        double mine = 0.0, theirs = 0.0;
        if (!GetVarNum(item->Name, mine) || !other.GetVarNum(item->Name, theirs) || theirs == 0.0)
            continue;
        const double sum = mine + theirs;
        QString text;
        item->FormatValue(text, sum);
        SetVarNum(item->Name, text, sum);
        changed = true;
    }
    if (changed)
        Recalc();
    return changed;
}

// Removes the records instead of emptying them, so the recalculation makes them anew from the
// template. It runs if the template has such a variable, even when no record was there to remove.
void CSbvExtInstFmla::ClearPageValues()
{
    const CSbvExtStdFmla* std = GetStdFmla();
    if (!std)
        return;
    bool any = false;
    for (const auto& item : std->Items) {
        if (item->MPTko != CSbvExtStdItem::MPPage)
            continue;
        RemoveVar(item->Name);
        any = true;
    }
    if (any)
        Recalc();
}

// The templates of the five kinds: copying, comparing, listing their variables and computed
// values, the built-in variables, dependency order and the fixes of names from outside.
#include "model/extensions/SbvExtStd.h"

#include "data/formula/Fmla.h"
#include "data/formula/FmlaNFact.h"
#include "foundation/ErrorSet.h"
#include "foundation/GuidText.h"
#include "foundation/Var.h"
#include "model/extensions/ExtStdNouns.h"
#include "model/extensions/ExtStdStore.h"
#include "model/extensions/ExtInstKinds.h"
#include "model/extensions/SbvExtMgr.h"

#include <set>

namespace {

// In each of these tables the order is the order in which GetVarInfo numbers the values after the
// template's own variables, so moving a row changes indexes. The last column becomes the Uom of
// the info.
const RExtComputed kGrid[] = {
    {"FullCnt", "Number of Full Squares", -1},
    {"PartCnt", "Number of Partial Squares", -1},
    {"FullPartCnt", "Number of Full and Partial Squares", -1},
    {"LineLen", "Total length of separator lines", -1},
};
// The counts per length aren't listed here; CSbvExtStdJoist::GetComputedNames adds their names.
const RExtComputed kJoist[] = {
    {"Count_Total", "Total Number of Joists", -1},
    {"Length_Total", "Total Length of Joists", 2},
};
const RExtComputed kRoll[] = {
    {"RollArea", "Total Material Area", 10},
    {"RollLength", "Total Material Length", 2},
    {"RowCount", "Row Count", -1},
};
const RExtComputed kRiser[] = {
    {"RiserCount", "Number of points with risers", 0},
    {"LenWithRisers", "Total length including risers", 2},
    {"RiserFaceArea", "Area of face if risers are heights", 10},
    {"RiserSlopeLen", "Sloped length if risers are heights", 2},
};

// A built-in numeric input: 2 decimal places and required.
std::unique_ptr<CSbvExtStdItemNum> Builtin(const char* desc, const char* name, const char* dflt = "",
                                           const char* min = "", const char* max = "", int uom = -1)
{
    auto item = std::make_unique<CSbvExtStdItemNum>();
    item->Desc = QString::fromLatin1(desc);
    item->Name = QString::fromLatin1(name);
    item->Dflt = QString::fromLatin1(dflt);
    // An empty limit or default means that there is none, as CSbvExtStdItemNum::CheckValue and
    // Evaluate treat it.
    item->Min = QString::fromLatin1(min);
    item->Max = QString::fromLatin1(max);
    item->Uom = uom;
    item->Dec = 2;
    item->Req = 1;
    return item;
}

std::unique_ptr<CSbvExtStdItemNum> PitchVar() { return Builtin("Slope Pitch", "Pitch", "0.00", "0.00", "96.00"); }

// Shared by AddBuiltinVars and FixBuiltinVars, so a width added to an existing template equals
// that of a new one.
std::unique_ptr<CSbvExtStdItemNum> JoistWidthVar()
{
    return Builtin("Width of a Single Joist", "Width", "0.00", "0.00", "12.00", 1);
}

// Describes a value with no item behind it, so Item isn't set from anything here and users of the
// info can't count on it.
CSbvExtVarInfo ComputedInfo(const RExtComputed& c, bool hideZero)
{
    CSbvExtVarInfo info;
    info.MPTko = 0;
    info.Uom = c.Uom;
    info.Name = QString::fromLatin1(c.Name);
    info.Desc = QString::fromLatin1(c.Desc);
    info.HideZero = hideZero ? 1 : 0;
    return info;
}

}  // namespace

// The number is padded to two digits: 7 gives "Count_07_Foot" and 12 gives "Count_12_Foot".
QString JoistFootName(int n) { return QString::asprintf("Count_%02d_Foot", n); }

// Template base.

CSbvExtStd::~CSbvExtStd() = default;

// ID and Guid are copied as well, so the copy has the same identity until ResetIds or NewGuid is
// called on it.
void CSbvExtStd::CopyTo(CSbvExtStd& dst) const
{
    dst.HelpExt = HelpExt;
    dst.Desc = Desc;
    dst.Guid = Guid;
    dst.HelpLink = HelpLink;
    dst.ID = ID;
    dst.ReadErrors = ReadErrors;
}

// NewOfKind supplies an object of the matching kind for CopyTo to fill.
std::unique_ptr<CSbvExtStd> CSbvExtStd::Copy() const
{
    std::unique_ptr<CSbvExtStd> copy = NewOfKind();
    CopyTo(*copy);
    return copy;
}

// Searches through GetVarInfo, so the index found is one that GetVarInfo accepts. Case is ignored,
// unlike in FindItem. Hidden variables are passed over unless asked for, and a miss leaves the
// index untouched.
bool CSbvExtStd::FindVar(const QString& name, bool withHidden, int* index) const
{
    const int count = GetVarCount();
    for (int i = 0; i < count; ++i) {
        const CSbvExtVarInfo info = GetVarInfo(i);
        if ((withHidden || !info.Hide) && info.Name.compare(name, Qt::CaseInsensitive) == 0) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

// The base has no stored form: reading reports failure and writing puts out nothing.
bool CSbvExtStd::Read(CRStrmIn&) { return false; }

void CSbvExtStd::Write(CRStrmOut&) const {}

// The ID comes from the store and stays empty if there is no store or it can't supply one. The
// Guid is replaced in every case.
void CSbvExtStd::ResetIds()
{
    ID.clear();
    if (RExtStdStore* store = GetExtStdStore()) {
        QString id;
        if (store->NewStdId(id))
            ID = id;
    }
    Guid = NewGuidText();
}

// Without force only a missing Guid is filled in and an existing one is kept.
void CSbvExtStd::NewGuid(bool force)
{
    if (force || Guid.isEmpty())
        Guid = NewGuidText();
}

// Formula kind.

CSbvExtStdFmla::CSbvExtStdFmla() { Base = QStringLiteral("Fmla"); }

// ID and Guid are left out, so a copy that got a new identity still compares equal. Variables are
// compared strictly and by position: the same ones in another order make a difference.
bool CSbvExtStdFmla::IsSame(const CSbvExtStd& other) const
{
    const auto* o = dynamic_cast<const CSbvExtStdFmla*>(&other);
    if (!o || UomLn != o->UomLn || CalcByGrp != o->CalcByGrp || Items.size() != o->Items.size() || Desc != o->Desc ||
        HelpExt != o->HelpExt || HelpLink != o->HelpLink)
        return false;
    // The sizes were found equal above, so one index serves both lists.
    for (size_t i = 0; i < Items.size(); ++i) {
        if (!Items[i]->IsSame(*o->Items[i], false))
            return false;
    }
    return true;
}

void CSbvExtStdFmla::CopyTo(CSbvExtStd& dst) const
{
    CSbvExtStd::CopyTo(dst);
    auto* d = dynamic_cast<CSbvExtStdFmla*>(&dst);
    // Copying onto itself must stop here, as DeleteItems would empty the very list being copied. A
    // target without variables receives the base fields only.
    if (!d || d == this)
        return;
    d->UomLn = UomLn;
    d->CalcByGrp = CalcByGrp;
    d->DeleteItems();
    for (const auto& item : Items)
        d->AddItemCopy(*item);
}

// Adds to what the map already holds; for equal names the later variable replaces the earlier. The
// pointers still belong to this template and last only as long as its items.
void CSbvExtStdFmla::MapVars(std::map<QString, const CSbvExtStdItem*>& map) const
{
    for (const auto& item : Items)
        map[item->Name] = item.get();
}

std::unique_ptr<CSbvExtInst> CSbvExtStdFmla::CreateInst() const { return std::make_unique<CSbvExtInstFmla>(*this); }

// An index out of range gives a blank info instead of an error.
CSbvExtVarInfo CSbvExtStdFmla::GetVarInfo(int index) const
{
    CSbvExtVarInfo info;
    if (const CSbvExtStdItem* item = GetItem(index))
        info.SetFromItem(*item);
    return info;
}

// An empty text matches every template. Otherwise the text may occur anywhere, in any case, in the
// description of the template or the name or description of a variable.
bool CSbvExtStdFmla::MatchesText(const QString& text) const
{
    const QString upper = text.toUpper();
    if (upper.isEmpty() || Desc.toUpper().contains(upper))
        return true;
    for (const auto& item : Items) {
        if (item->Name.toUpper().contains(upper) || item->Desc.toUpper().contains(upper))
            return true;
    }
    return false;
}

const CSbvExtStdItem* CSbvExtStdFmla::GetItem(int index) const
{
    return index >= 0 && index < int(Items.size()) ? Items[size_t(index)].get() : nullptr;
}

CSbvExtStdItem* CSbvExtStdFmla::GetItem(int index)
{
    return index >= 0 && index < int(Items.size()) ? Items[size_t(index)].get() : nullptr;
}

// Compares names exactly, case included; the first match is returned.
const CSbvExtStdItem* CSbvExtStdFmla::FindItem(const QString& name) const
{
    for (const auto& item : Items) {
        if (item->Name == name)
            return item.get();
    }
    return nullptr;
}

CSbvExtStdItem* CSbvExtStdFmla::FindItem(const QString& name)
{
    // Reuses the const search; dropping const is allowed because this object itself isn't const
    // here.
    return const_cast<CSbvExtStdItem*>(std::as_const(*this).FindItem(name));
}

// The list takes ownership. The reference stays good when the list grows, since only the owning
// pointers move, and ends when the item is removed.
CSbvExtStdItem& CSbvExtStdFmla::AddItem(std::unique_ptr<CSbvExtStdItem> item)
{
    Items.push_back(std::move(item));
    return *Items.back();
}

CSbvExtStdItem& CSbvExtStdFmla::AddItemCopy(const CSbvExtStdItem& item) { return AddItem(item.Clone()); }

int CSbvExtStdFmla::GetItemQtyTxt(int index) const
{
    const CSbvExtStdItem* item = GetItem(index);
    return item ? item->QtyTxt : 0;
}

// A new list of plain pointers in index order. It doesn't follow later changes and must not
// outlive the items.
CSbvExtItemList CSbvExtStdFmla::ItemList() const
{
    CSbvExtItemList list;
    list.reserve(Items.size());
    for (const auto& item : Items)
        list.push_back(item.get());
    return list;
}

// Orders the variables so that each formula comes after those it uses, by trying to parse it with
// only the names placed so far. For a formula A that uses the input B, listed as A, B: the first
// pass can't parse A and places B, the second places A, giving B, A.
void CSbvExtStdFmla::SortVars()
{
    CRFmlaNFactMap names(1, QStringLiteral("_"), QStringLiteral("_"));
    CRVar zero;
    zero.SetDouble(0.0);
    // Measurement names are known from the start, so a formula that uses nothing else is ready in
    // the first pass. Zero will do as the value because formulas are only parsed here.
    for (const QString& meas : ExtMeasNames())
        names.SetValue(meas, zero);
    std::vector<std::unique_ptr<CSbvExtStdItem>> pending = std::move(Items);
    Items.clear();
    // A pass that places nothing ends the loop. Without this, formulas that refer to each other or
    // to an unknown name would keep it running forever.
    bool moved = true;
    while (moved && !pending.empty()) {
        moved = false;
        for (auto it = pending.begin(); it != pending.end();) {
            // Inputs depend on nothing and are always ready.
            bool ready = (*it)->Type != CSbvExtStdItem::Formula;
            if (!ready) {
                CRFmla fmla(&names);
                CRErrorSet errors;
                ready = fmla.Parse(static_cast<const CSbvExtStdItemFmla&>(**it).Fmla, errors) != 0;
            }
            if (ready) {
                // Registered at once, so formulas later in the same pass can already use it.
                names.SetValue((*it)->Name, zero);
                Items.push_back(std::move(*it));
                it = pending.erase(it);
                moved = true;
            } else {
                ++it;
            }
        }
    }
    // Formulas that never parsed are kept at the end in their old order, so no variable is lost by
    // sorting.
    for (auto& item : pending)
        Items.push_back(std::move(item));
}

// Rebuilds each name from its letters, digits and underscores, so "2x4 Wall" becomes "_2x4Wall"
// and a name with none of these becomes "_". Names are then made unique without regard to case.
void CSbvExtStdFmla::FixVarNames()
{
    static const QStringList kReserved = {QStringLiteral("AREA"),  QStringLiteral("COUNT"),     QStringLiteral("LENGTH"),
                                          QStringLiteral("PERIM"), QStringLiteral("PERIMETER"), QStringLiteral("POINTS")};
    std::set<QString> taken;
    for (auto it = Items.begin(); it != Items.end();) {
        QString name;
        // A reference into the item itself, so the name may only be assigned once the loop below
        // is done with it.
        const QString& old = (*it)->Name;
        for (qsizetype i = 0; i < old.size(); ++i) {
            const QChar c = old[i];
            if (c.isDigit()) {
                if (i == 0)
                    name += QLatin1Char('_');
                name += c;
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                name += c;
            }
        }
        if (name.isEmpty())
            name = QStringLiteral("_");
        QString upper = name.toUpper();
        // Tested on the cleaned name. A variable that would hide a built-in measurement is
        // removed, not renamed; erase returns the next position, so the loop must not step on as
        // well.
        if (kReserved.contains(upper)) {
            it = Items.erase(it);
            continue;
        }
        // An X is added until the name is free: "Width", "WIDTH" and "width" become "Width",
        // "WIDTHX" and "widthXX". Both spellings grow together to stay in step.
        while (taken.count(upper)) {
            name += QLatin1Char('X');
            upper += QLatin1Char('X');
        }
        taken.insert(upper);
        (*it)->Name = name;
        ++it;
    }
}

// The declared type of the variable decides the form, not the kind of the value passed in. An
// unknown name leaves the text untouched.
void CSbvExtStdFmla::FormatVarValue(const QString& name, const CRVar& value, QString& text) const
{
    const CSbvExtStdItem* item = FindItem(name);
    if (!item)
        return;
    switch (item->Type) {
    case CSbvExtStdItem::CheckBox: {
        // A value that is neither a flag nor a number shows as not set.
        bool flag = false;
        if (value.GetKind() == CRVar::Flag)
            flag = value.GetDate() != 0;
        else if (value.GetKind() == CRVar::Number)
            flag = value.GetDouble() != 0.0;
        text = QString::fromLatin1(flag ? CRVar::kYes : CRVar::kNo);
        break;
    }
    case CSbvExtStdItem::Formula:
    case CSbvExtStdItem::Number:
    case CSbvExtStdItem::Combo: {
        // Conversion changes the object, so it works on a copy of the caller's value. Drop-down
        // values, which Evaluate delivers as strings, are turned into numbers here.
        CRVar copy = value;
        if (copy.GetKind() != CRVar::Number)
            copy.ChangeType(CRVar::Number);
        item->FormatValue(text, copy.GetDouble());
        break;
    }
    case CSbvExtStdItem::Text: {
        CRVar copy = value;
        copy.ChangeType(CRVar::Text);
        text = copy.GetStr();
        break;
    }
    default: text.clear(); break;
    }
}

void CSbvExtStdFmla::ConvertNotesLineEnds()
{
    for (auto& item : Items)
        item->ConvertNotesLineEnds();
}

// The manager keeps these flags by variable name, so equal names in different templates share
// them. The total setting is taken only when the column itself is listed.
void CSbvExtStdFmla::LoadListColFlags()
{
    const CSbvExtMgr& mgr = CSbvExtMgr::Get();
    for (auto& item : Items) {
        int tot = 0;
        item->LCol = mgr.LookupListCol(item->Name, &tot) ? 1 : 0;
        item->LColTot = item->LCol ? tot : 0;
    }
}

// The counterpart of LoadListColFlags. It is const because it changes the manager's settings and
// not the template.
void CSbvExtStdFmla::StoreListColFlags() const
{
    CSbvExtMgr& mgr = CSbvExtMgr::Get();
    for (const auto& item : Items)
        mgr.SetListCol(item->Name, item->LCol != 0, item->LColTot);
}

void CSbvExtStdFmla::ClearProjDflts()
{
    for (auto& item : Items)
        item->ProjDflt = 0;
}

// Gives a value for formulas only; any other variable or a bad index returns false. The error text
// is set only if parsing fails, so after a false result it may be unchanged, as with an evaluation
// that fails or is empty.
bool CSbvExtStdFmla::EvalVar(int index, QString& error, CRVar& value, CRFmlaNounFactory& nouns) const
{
    const CSbvExtStdItem* item = GetItem(index);
    if (!item || item->Type != CSbvExtStdItem::Formula)
        return false;
    CRFmla fmla(&nouns);
    CRErrorSet errors;
    if (!fmla.Parse(static_cast<const CSbvExtStdItemFmla*>(item)->Fmla, errors)) {
        error = errors.GetCount() > 0 ? errors.GetErrorText(0) : QStringLiteral("Invalid formula");
        return false;
    }
    if (!fmla.Evaluate(value) || fmla.GetEmptyValue()) {
        value.Clear();
        return false;
    }
    return true;
}

// The layout kinds.

CSbvExtVarInfo CSbvExtStdMvRt::GetVarInfo(int index) const
{
    if (index < GetItemCount())
        return CSbvExtStdFmla::GetVarInfo(index);
    const std::span<const RExtComputed> computed = Computed();
    const int c = index - GetItemCount();
    return c >= 0 && c < int(computed.size()) ? ComputedInfo(computed[size_t(c)], false) : CSbvExtVarInfo();
}

// Appends to the list and keeps the names already in it.
void CSbvExtStdMvRt::GetComputedNames(QStringList& names) const
{
    for (const RExtComputed& c : Computed())
        names.append(QString::fromLatin1(c.Name));
}

CSbvExtStdGrid::CSbvExtStdGrid() { Base = QStringLiteral("Grid"); }

std::unique_ptr<CSbvExtInst> CSbvExtStdGrid::CreateInst() const { return std::make_unique<CSbvExtInstGrid>(*this); }

// Appends without looking for variables already there, so it is meant for a template that has none
// of them yet. The sizes have neither default nor limits.
void CSbvExtStdGrid::AddBuiltinVars()
{
    AddItem(Builtin("Grid Square Height", "GSHeight"));
    AddItem(Builtin("Grid Square Width", "GSWidth"));
    AddItem(Builtin("Distance Between Squares", "GSGap"));
    AddItem(Builtin("Edge Accuracy (%)", "GEdgePcnt"));
    AddItem(PitchVar());
}

std::span<const RExtComputed> CSbvExtStdGrid::Computed() const { return kGrid; }

CSbvExtStdJoist::CSbvExtStdJoist() { Base = QStringLiteral("Joist"); }

std::unique_ptr<CSbvExtInst> CSbvExtStdJoist::CreateInst() const { return std::make_unique<CSbvExtInstJoist>(*this); }

// The order matters: FixBuiltinVars expects "Rounding" at index 1 and "Width" at index 3.
void CSbvExtStdJoist::AddBuiltinVars()
{
    AddItem(Builtin("Joist Spacing in Inches", "Spacing", "16.00", "1.00", "999.00", 1));
    auto rounding = std::make_unique<CSbvExtStdItemCmb>();
    rounding->Desc = QStringLiteral("Joist Round up Increment");
    rounding->Name = QStringLiteral("Rounding");
    rounding->Dec = 0;
    rounding->Req = 1;
    rounding->Rows = {{QStringLiteral("1 foot"), QStringLiteral("1")}, {QStringLiteral("2 foot"), QStringLiteral("2")}};
    // Must equal the visible text of a row, since that is what FindRow looks up; the value it then
    // yields is "1".
    rounding->Dflt = QStringLiteral("1 foot");
    AddItem(std::move(rounding));
    AddItem(Builtin("Joist Pitch (XX/12)", "Pitch", "0.00", "0.00", "96.00"));
    AddItem(JoistWidthVar());
}

// Brings a template with an earlier set of variables into the form that AddBuiltinVars produces:
// the rounding is made required and a missing width is added.
void CSbvExtStdJoist::FixBuiltinVars()
{
    if (Items.size() >= 2 && Items[1]->Name.compare(QLatin1String("Rounding"), Qt::CaseInsensitive) == 0)
        Items[1]->Req = 1;
    // With the width in place nothing is inserted, so a second run doesn't add another.
    if (Items.size() >= 4 && Items[3]->Name.compare(QLatin1String("Width"), Qt::CaseInsensitive) == 0)
        return;
    // The position is capped at the size, so a short list gets the width at its end. With four
    // variables and no width, the fourth moves from index 3 to 4.
    const size_t at = std::min<size_t>(3, Items.size());
    Items.insert(Items.begin() + std::ptrdiff_t(at), JoistWidthVar());
}

// Adds "Count_01_Foot" to "Count_60_Foot" after the table's names. GetVarInfo doesn't describe
// these, as it works from the table alone.
void CSbvExtStdJoist::GetComputedNames(QStringList& names) const
{
    CSbvExtStdMvRt::GetComputedNames(names);
    for (int n = 1; n <= 60; ++n)
        names.append(JoistFootName(n));
}

std::span<const RExtComputed> CSbvExtStdJoist::Computed() const { return kJoist; }

CSbvExtStdRoll::CSbvExtStdRoll() { Base = QStringLiteral("Roll"); }

std::unique_ptr<CSbvExtInst> CSbvExtStdRoll::CreateInst() const { return std::make_unique<CSbvExtInstRoll>(*this); }

// Width and overlap start without a default, so evaluating them gives no value until one is
// entered or a project default exists; the pitch starts at "0.00".
void CSbvExtStdRoll::AddBuiltinVars()
{
    AddItem(Builtin("Roll Width", "RollWidth"));
    AddItem(Builtin("Overlap", "Overlap"));
    AddItem(PitchVar());
}

std::span<const RExtComputed> CSbvExtStdRoll::Computed() const { return kRoll; }

CSbvExtStdRiser::CSbvExtStdRiser() { Base = QStringLiteral("Riser"); }

std::unique_ptr<CSbvExtInst> CSbvExtStdRiser::CreateInst() const { return std::make_unique<CSbvExtInstRiser>(*this); }

// Numbers the values as the other layout kinds do, variables first, but marks the computed ones as
// hidden when zero. With n variables, index n is "RiserCount".
CSbvExtVarInfo CSbvExtStdRiser::GetVarInfo(int index) const
{
    if (index < GetItemCount())
        return CSbvExtStdFmla::GetVarInfo(index);
    const int c = index - GetItemCount();
    return c >= 0 && c < int(std::size(kRiser)) ? ComputedInfo(kRiser[c], true) : CSbvExtVarInfo();
}

// Reads the same table as GetVarInfo, so names and infos stay in the same order.
void CSbvExtStdRiser::GetComputedNames(QStringList& names) const
{
    for (const RExtComputed& c : kRiser)
        names.append(QString::fromLatin1(c.Name));
}

std::span<const RExtComputed> CSbvExtStdRiser::Computed() { return kRiser; }

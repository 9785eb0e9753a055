// The stream form of extension templates: the header around the variable block, the block
// with one object per variable, and each type's own properties.
#include "model/extensions/SbvExtStd.h"

#include "model/extensions/ExtStrm.h"
#include "foundation/Strm.h"
#include "foundation/StrmTxt.h"
#include "foundation/Units.h"
#include "model/extensions/SbvExtMgr.h"

namespace {

// Ids start at 0 and the closing entry also has id 0, so only its null name marks the end of the
// table. The other keyword tables here follow the same rule.
enum : int { HdrBase, HdrDesc, HdrID, HdrVar, HdrHelpExt, HdrHelpLink };
const RKwdEntry kHdrProps[] = {
    {HdrBase, "Base"}, {HdrDesc, "Desc"}, {HdrID, "ID"}, {HdrVar, "Var"}, {HdrHelpExt, "HelpExt"},
    {HdrHelpLink, "HelpLink"}, {0, nullptr},
};

enum : int { BlkUomLn, BlkCalcByGrp, BlkGuid, BlkHelpLink, BlkHelpExt };
const RKwdEntry kBlockProps[] = {
    {BlkUomLn, "UomLn"}, {BlkCalcByGrp, "CalcByGrp"}, {BlkGuid, "Guid"}, {BlkHelpLink, "HelpLink"},
    {BlkHelpExt, "HelpExt"}, {0, nullptr},
};

enum : int { VDesc, VName, VHide, VHideVar, VHideUnused, VClrHide, VReq, VUom, VMPTko, VQtyTxt, VNotes, VProjDflt,
             VLCol, VLColTot };
const RKwdEntry kVarProps[] = {
    {VDesc, "Desc"},       {VName, "Name"},   {VHide, "Hide"},       {VHideVar, "HideVar"}, {VHideUnused, "HideUnused"},
    {VClrHide, "ClrHide"}, {VReq, "Req"},     {VUom, "Uom"},         {VMPTko, "MPTko"},     {VQtyTxt, "QtyTxt"},
    {VNotes, "Notes"},     {VProjDflt, "ProjDflt"}, {VLCol, "LCol"}, {VLColTot, "LColTot"}, {0, nullptr},
};

// These are the object names of variables in the block. WriteProps and ReadExtItem share the
// table, so renaming an entry makes streams already written with the old name lose those variables
// on reading.
const RKwdEntry kTypes[] = {
    {CSbvExtStdItem::CheckBox, "Chk"}, {CSbvExtStdItem::Formula, "Fmla"}, {CSbvExtStdItem::Number, "Num"},
    {CSbvExtStdItem::Combo, "Cmb"},    {CSbvExtStdItem::Text, "Txt"},     {0, nullptr},
};

// The ids 0 to 2 are also the range that CSbvExtStdFmla::Read accepts for MPTko, so a new mode
// needs both places changed.
const RKwdEntry kModes[] = {{0, "Pg"}, {1, "PgNS"}, {2, "Sum"}, {0, nullptr}};

enum : int { CmbDec, CmbDflt, CmbRow };
const RKwdEntry kCmbProps[] = {{CmbDec, "Dec"}, {CmbDflt, "Dflt"}, {CmbRow, "Row"}, {0, nullptr}};
enum : int { RowDesc, RowVal };
const RKwdEntry kRowProps[] = {{RowDesc, "Desc"}, {RowVal, "Val"}, {0, nullptr}};
enum : int { FmlaDec, FmlaFmla, FmlaHUnused, FmlaHZero };
const RKwdEntry kFmlaProps[] = {
    {FmlaDec, "Dec"}, {FmlaFmla, "Fmla"}, {FmlaHUnused, "HUnused"}, {FmlaHZero, "HZero"}, {0, nullptr},
};
enum : int { NumDec, NumDflt, NumMax, NumMin, NumIncr };
const RKwdEntry kNumProps[] = {
    {NumDec, "Dec"}, {NumDflt, "Dflt"}, {NumMax, "Max"}, {NumMin, "Min"}, {NumIncr, "Incr"}, {0, nullptr},
};

}  // namespace

// Writes the common properties and then those of the type into one object, without a level between
// them. ReadExtItem looks a name up in kVarProps first, so a type property must not reuse a common
// name: it would never reach ReadTypeProp.
void CSbvExtStdItem::WriteProps(CRStrmOut& out) const
{
    // A Type that is missing from kTypes is written as "Fmla" and therefore reads back as a
    // formula.
    const RKwdEntry* type = FindKwdById(kTypes, Type);
    out.BeginObject(QString::fromLatin1(type ? type->name : "Fmla"));
    out.WriteStr(QStringLiteral("Desc"), Desc);
    out.WriteStr(QStringLiteral("Name"), Name);
    out.WriteBool(QStringLiteral("Hide"), Hide != 0);
    if (!HideVar.isEmpty())
        out.WriteStr(QStringLiteral("HideVar"), HideVar);
    out.WriteBool(QStringLiteral("HideUnused"), HideUnused != 0);
    out.WriteBool(QStringLiteral("ClrHide"), ClrHide != 0);
    out.WriteBool(QStringLiteral("Req"), Req != 0);
    // An unknown unit has a negative Uom, and its original text goes out again unchanged, so
    // reading and writing a template does not lose it.
    out.WriteStr(QStringLiteral("Uom"), Uom >= 0 ? GetUomKey(Uom) : UomText);
    out.WriteKwd(QStringLiteral("MPTko"), kModes, MPTko);
    out.WriteBool(QStringLiteral("QtyTxt"), QtyTxt != 0);
    out.WriteStr(QStringLiteral("Notes"), Notes);
    out.WriteBool(QStringLiteral("ProjDflt"), ProjDflt != 0);
    out.WriteBool(QStringLiteral("LCol"), LCol != 0);
    out.WriteBool(QStringLiteral("LColTot"), LColTot != 0);
    WriteTypeProps(out);
    out.EndObject();
}

// Expects the stream to stand on a variable's object and consumes that object to its end. The
// object's name selects the class. A null result means the object was skipped, and the caller
// carries on with the next one.
std::unique_ptr<CSbvExtStdItem> ReadExtItem(CRStrmIn& in)
{
    const RKwdEntry* type = FindKwdByName(kTypes, in.GetName());
    std::unique_ptr<CSbvExtStdItem> item = type ? CSbvExtStdItem::New(type->id) : nullptr;
    if (!item) {
        // The content has to be consumed here, otherwise the caller's next call of Next would take
        // this variable's properties for entries of the block.
        ExtSkipObject(in);
        return nullptr;
    }
    while (in.Next()) {
        switch (ExtPropId(in, kVarProps)) {
        case VDesc: item->Desc = in.GetStr(); break;
        case VName: item->Name = in.GetStr(); break;
        case VHide: item->Hide = in.GetBool() ? 1 : 0; break;
        case VHideVar: item->HideVar = in.GetStr(); break;
        case VHideUnused: item->HideUnused = in.GetBool() ? 1 : 0; break;
        case VClrHide: item->ClrHide = in.GetBool() ? 1 : 0; break;
        case VReq: item->Req = in.GetBool() ? 1 : 0; break;
        case VUom: {
            const QString text = in.GetStr();
            // Uom and UomText are set together: a known key gives its id and an empty UomText, an
            // unknown one gives a negative Uom and keeps the text for WriteProps.
            item->Uom = FindUomByKey(text);
            item->UomText = item->Uom < 0 ? text : QString();
            break;
        }
        case VMPTko: {
            // A mode this program does not know is kept as unknown and the rest of the stream
            // still read; the template that holds it is never written back.
            const RKwdEntry* mode = FindKwdByName(kModes, in.GetStr());
            item->MPTko = mode ? mode->id : -1;
            break;
        }
        case VQtyTxt: item->QtyTxt = in.GetBool() ? 1 : 0; break;
        case VNotes: item->Notes = in.GetStr(); break;
        case VProjDflt: item->ProjDflt = in.GetBool() ? 1 : 0; break;
        case VLCol: item->LCol = in.GetBool() ? 1 : 0; break;
        case VLColTot: item->LColTot = in.GetBool() ? 1 : 0; break;
        default:
            // Names that kVarProps does not match are offered to the type. ReadTypeProp returns
            // true only if it has taken the property, and what it refuses is skipped here,
            // including a nested object with all its content.
            if (!item->ReadTypeProp(in))
                ExtSkipObject(in);
            break;
        }
    }
    return item;
}

// Check box.

bool CSbvExtStdItemChk::ReadTypeProp(CRStrmIn& in)
{
    // An object that happens to be called "Dflt" is refused too, so that the caller skips it
    // instead of a value being read from it.
    if (in.IsObject() || in.GetName() != QLatin1String("Dflt"))
        return false;
    Dflt = in.GetBool() ? 1 : 0;
    return true;
}

void CSbvExtStdItemChk::WriteTypeProps(CRStrmOut& out) const { out.WriteBool(QStringLiteral("Dflt"), Dflt != 0); }

// Drop-down list.

bool CSbvExtStdItemCmb::ReadTypeProp(CRStrmIn& in)
{
    const RKwdEntry* kwd = FindKwdByName(kCmbProps, in.GetName());
    // "Row" must be an object and the other names must be plain values. A plain "Row" compares
    // false with true and is refused, and so is an object named "Dec", which compares true with
    // false.
    if (!kwd || (in.IsObject() != (kwd->id == CmbRow)))
        return false;
    switch (kwd->id) {
    case CmbDec: Dec = in.GetInt(); break;
    case CmbDflt: Dflt = in.GetStr(); break;
    case CmbRow: {
        // Each "Row" object adds one entry, so the order in the stream is the order of the list. A
        // row that lacks "Desc" or "Val" is still added, with that field as CRComboRow creates it.
        CRComboRow row;
        while (in.Next()) {
            switch (ExtPropId(in, kRowProps)) {
            case RowDesc: row.Desc = in.GetStr(); break;
            case RowVal: row.Val = in.GetStr(); break;
            default: ExtSkipObject(in); break;
            }
        }
        Rows.push_back(row);
        break;
    }
    }
    return true;
}

void CSbvExtStdItemCmb::WriteTypeProps(CRStrmOut& out) const
{
    // Written even when it is 0, unlike the "Dec" of formulas and numbers. An absent default, in
    // contrast, leaves no property at all.
    out.WriteInt(QStringLiteral("Dec"), Dec);
    if (!Dflt.isEmpty())
        out.WriteStr(QStringLiteral("Dflt"), Dflt);
    for (const CRComboRow& row : Rows) {
        out.BeginObject(QStringLiteral("Row"));
        out.WriteStr(QStringLiteral("Desc"), row.Desc);
        out.WriteStr(QStringLiteral("Val"), row.Val);
        out.EndObject();
    }
}

// Formula.

bool CSbvExtStdItemFmla::ReadTypeProp(CRStrmIn& in)
{
    // Returning false leaves the property to ReadExtItem, which skips it.
    switch (ExtPropId(in, kFmlaProps)) {
    case FmlaDec: Dec = in.GetInt(); return true;
    case FmlaFmla: Fmla = in.GetStr(); return true;
    case FmlaHUnused: HideUnused = in.GetBool() ? 1 : 0; return true;
    case FmlaHZero: HideZero = in.GetBool() ? 1 : 0; return true;
    default: return false;
    }
}

void CSbvExtStdItemFmla::WriteTypeProps(CRStrmOut& out) const
{
    // Properties that are zero, empty or off are left out. The reader does not touch a field whose
    // property is absent, so this relies on CSbvExtStdItem::New creating the item with those same
    // values.
    if (Dec != 0)
        out.WriteInt(QStringLiteral("Dec"), Dec);
    if (!Fmla.isEmpty())
        out.WriteStr(QStringLiteral("Fmla"), Fmla);
    if (HideUnused)
        out.WriteBool(QStringLiteral("HUnused"), true);
    if (HideZero)
        out.WriteBool(QStringLiteral("HZero"), true);
}

// Numeric input.

bool CSbvExtStdItemNum::ReadTypeProp(CRStrmIn& in)
{
    switch (ExtPropId(in, kNumProps)) {
    case NumDec: Dec = in.GetInt(); return true;
    case NumDflt: Dflt = in.GetStr(); return true;
    case NumMax: Max = in.GetStr(); return true;
    case NumMin: Min = in.GetStr(); return true;
    case NumIncr: Incr = in.GetInt(); return true;
    default: return false;
    }
}

void CSbvExtStdItemNum::WriteTypeProps(CRStrmOut& out) const
{
    // As for formulas, a missing property means zero or empty: a number with Dec 2 and Max "3" but
    // nothing else writes just "Dec" and "Max" after the common properties.
    if (Dec != 0)
        out.WriteInt(QStringLiteral("Dec"), Dec);
    if (!Dflt.isEmpty())
        out.WriteStr(QStringLiteral("Dflt"), Dflt);
    if (!Max.isEmpty())
        out.WriteStr(QStringLiteral("Max"), Max);
    if (!Min.isEmpty())
        out.WriteStr(QStringLiteral("Min"), Min);
    if (Incr != 0)
        out.WriteInt(QStringLiteral("Incr"), Incr);
}

// Text input.

bool CSbvExtStdItemTxt::ReadTypeProp(CRStrmIn& in)
{
    if (in.IsObject() || in.GetName() != QLatin1String("Dflt"))
        return false;
    Dflt = in.GetStr();
    return true;
}

void CSbvExtStdItemTxt::WriteTypeProps(CRStrmOut& out) const { out.WriteStr(QStringLiteral("Dflt"), Dflt); }

// The variable block.

bool CSbvExtStdFmla::Read(CRStrmIn& in)
{
    // Errors are compared with the state at the start, so that trouble earlier in the stream is
    // not charged to this template.
    const int errorsBefore = in.HasErrors();
    while (in.Next()) {
        if (in.IsObject()) {
            if (std::unique_ptr<CSbvExtStdItem> item = ReadExtItem(in)) {
                // The variable is kept although its mode is out of range. ReadErrors marks the
                // whole template instead, and reading goes on.
                if (item->MPTko < 0 || item->MPTko > 2)
                    ReadErrors = 1;
                Items.push_back(std::move(item));
            }
            continue;
        }
        switch (ExtPropId(in, kBlockProps)) {
        case BlkUomLn: UomLn = FindUomByKey(in.GetStr()); break;
        case BlkCalcByGrp: CalcByGrp = in.GetBool() ? 1 : 0; break;
        case BlkGuid: Guid = in.GetStr(); break;
        case BlkHelpLink: HelpLink = in.GetStr(); break;
        case BlkHelpExt: HelpExt = in.GetBool() ? 1 : 0; break;
        // An unknown plain value needs no skipping, because the next call of Next moves past it.
        default: break;
        }
    }
    if (in.HasErrors() > errorsBefore)
        ReadErrors = 1;
    // Problems are reported through ReadErrors and not through the result, so a caller has to look
    // at that member to learn that the block was read incompletely.
    return true;
}

void CSbvExtStdFmla::Write(CRStrmOut& out) const
{
    out.WriteStr(QStringLiteral("UomLn"), UomLn >= 0 ? GetUomKey(UomLn) : QString());
    out.WriteBool(QStringLiteral("CalcByGrp"), CalcByGrp != 0);
    out.WriteStr(QStringLiteral("Guid"), Guid);
    out.WriteStr(QStringLiteral("HelpLink"), HelpLink);
    out.WriteBool(QStringLiteral("HelpExt"), HelpExt != 0);
    // Variables are written in list order, and Read appends them in stream order, so their
    // sequence survives a round trip.
    for (const auto& item : Items)
        item->WriteProps(out);
}

// The header.

void CSbvExtStd::WriteHdr(CRStrmOut& out) const
{
    // "Base" has to stay the first property: ReadStd takes it from the stream before any object
    // exists and creates the template's class from it. With another property in front, ReadStd
    // returns null.
    out.WriteStr(QStringLiteral("Base"), Base);
    out.WriteStr(QStringLiteral("Desc"), Desc);
    out.WriteStr(QStringLiteral("ID"), ID);
    // The block gets its own level because some names occur in both places: "HelpExt" and
    // "HelpLink" are written inside "Var" by CSbvExtStdFmla::Write and again after it by the
    // header.
    out.BeginObject(QStringLiteral("Var"));
    Write(out);
    out.EndObject();
    out.WriteBool(QStringLiteral("HelpExt"), HelpExt != 0);
    out.WriteStr(QStringLiteral("HelpLink"), HelpLink);
}

bool CSbvExtStd::ReadHdr(CRStrmIn& in)
{
    bool ok = true;
    while (in.Next()) {
        const RKwdEntry* kwd = FindKwdByName(kHdrProps, in.GetName());
        const int id = kwd ? kwd->id : -1;
        if (in.IsObject()) {
            // Read stands on the left of && so that it runs, and consumes the object, even if an
            // earlier block has failed.
            if (id == HdrVar)
                ok = Read(in) && ok;
            else
                ExtSkipObject(in);
            continue;
        }
        switch (id) {
        case HdrBase: Base = in.GetStr(); break;
        case HdrDesc: Desc = in.GetStr(); break;
        case HdrID: ID = in.GetStr(); break;
        case HdrHelpExt: HelpExt = in.GetBool() ? 1 : 0; break;
        case HdrHelpLink: HelpLink = in.GetStr(); break;
        default: break;
        }
    }
    return ok;
}

QByteArray CSbvExtStd::VarsText() const
{
    // The text holds only what Write puts out, without "Base", "Desc" or "ID" and without an
    // enclosing object. ReadStdFromText therefore cannot read it back.
    CRStrmStrOut out;
    Write(out);
    return out.GetBuffer();
}

// Expects the stream just inside the template's object. The first property must be a plain "Base",
// whose value selects the class, and ReadHdr then reads the rest. The result is null for an empty
// object, a different first entry, a kind that CreateFromKind does not create, or a failed header.
std::unique_ptr<CSbvExtStd> CSbvExtMgr::ReadStd(CRStrmIn& in)
{
    if (!in.Next())
        return nullptr;
    if (in.IsObject() || in.GetName() != QLatin1String("Base")) {
        // If the first entry is itself an object, it is finished before the template's own level
        // is left.
        ExtSkipObject(in);
        in.LeaveLevels(-1);
        return nullptr;
    }
    std::unique_ptr<CSbvExtStd> std = CreateFromKind(in.GetStr());
    if (!std) {
        in.LeaveLevels(-1);
        return nullptr;
    }
    if (!std->ReadHdr(in))
        return nullptr;
    return std;
}

std::unique_ptr<CSbvExtStd> CSbvExtMgr::ReadStdFromText(const QByteArray& text)
{
    CRStrmStrIn in(text);
    // The text must begin with an object named "StdExt". Anything else gives null, and whatever
    // follows that object is not looked at.
    if (!in.Next() || !in.IsObject() || in.GetName() != QLatin1String("StdExt"))
        return nullptr;
    return ReadStd(in);
}

// Breakdown categories and defaults: stream forms and rows.
#include "model/records/BrkdnCat.h"

#include "data/DataLayer.h"
#include "foundation/ErrorSet.h"
#include "foundation/PtrArray.h"
#include "foundation/StrmTxt.h"
#include "foundation/Var.h"
#include "data/fields/FieldBind.h"

namespace {

// Turns breakdown categories and their default values into keyed stream properties and table rows,
// and back. One keyword table per record serves both directions: writing looks names up by number,
// reading matches names to numbers. In a row the identifying values sit in fields of their own and
// the rest is stored as property text in the variable part. The row functions work on fields set
// up by Bind, whose argument order decides which field holds which value.
enum : int { CatID, CatDesc, CatGuid, CatMLen, CatPLen, CatCaseSpec, CatLocked, CatNewProj, CatProjLock, CatProjUsed };
// The closing entry is recognised by its null name; its number 0 is also CatID.
const RKwdEntry kCatKwds[] = {{CatID, "ID"},           {CatDesc, "Desc"},       {CatGuid, "Guid"},
                              {CatMLen, "MLen"},       {CatPLen, "PLen"},       {CatCaseSpec, "CaseSpec"},
                              {CatLocked, "Locked"},   {CatNewProj, "NewProj"}, {CatProjLock, "ProjLock"},
                              {CatProjUsed, "ProjUsed"}, {0, nullptr}};

enum : int { DfltProjID, DfltCatID, DfltDfltID, DfltValue, DfltToolTip };
const RKwdEntry kDfltKwds[] = {{DfltProjID, "ProjID"}, {DfltCatID, "CatID"},     {DfltDfltID, "DfltID"},
                               {DfltValue, "Value"},   {DfltToolTip, "ToolTip"}, {0, nullptr}};

// The id must be in the table, since the entry found is used directly.
QString Key(const RKwdEntry* table, int id) { return QString::fromUtf8(FindKwdById(table, id)->name); }

// Steps over an unknown property that holds an object. Otherwise the caller's loop would go on
// inside it and could take a nested Desc for the record's own.
void SkipObject(CRStrmIn& in)
{
    if (in.IsObject())
        in.LeaveLevels(-1);
}

void PutText(CRDataFld* field, CRDataRec& row, const QString& text)
{
    CRErrorSet errors;
    WriteFieldText(field, row, text, errors);
}

// The row form of a record as the row's variable part.
template <class Record>
void PutRowForm(const Record& record, CRDataRec& row)
{
    // The row form leaves out what the row's own fields hold, so each value has one home.
    CRStrmStrOut out;
    record.Write(out, true);
    row.SetVarText(QString::fromUtf8(out.GetBuffer()));
}

// With an empty variable part the record keeps what it had, for a new category its defaults such
// as MLen 20.
template <class Record>
void ReadRowForm(Record& record, const CRDataSrc* table)
{
    const QByteArray props = ReadVarPart(table);
    if (props.isEmpty())
        return;
    CRStrmStrIn in(props);
    record.Read(in);
}

}  // namespace

// Flags are written as booleans, so a CaseSpec of 2 would come back as 1.
void CSbvBrkdnCat::Write(CRStrmOut& out, bool rowForm) const
{
    if (!rowForm)
        out.WriteStr(Key(kCatKwds, CatID), ID);
    out.WriteStr(Key(kCatKwds, CatDesc), Desc);
    out.WriteStr(Key(kCatKwds, CatGuid), Guid);
    out.WriteInt(Key(kCatKwds, CatMLen), MLen);
    out.WriteInt(Key(kCatKwds, CatPLen), PLen);
    out.WriteBool(Key(kCatKwds, CatCaseSpec), CaseSpec != 0);
    out.WriteBool(Key(kCatKwds, CatLocked), Locked != 0);
    out.WriteBool(Key(kCatKwds, CatNewProj), NewProj != 0);
    if (!rowForm) {
        out.WriteBool(Key(kCatKwds, CatProjLock), ProjLock != 0);
        out.WriteBool(Key(kCatKwds, CatProjUsed), ProjUsed != 0);
    }
}

// Only fields whose keys occur are changed. It accepts the keys of both forms, so the caller need
// not say which one the stream holds.
void CSbvBrkdnCat::Read(CRStrmIn& in)
{
    while (in.Next()) {
        switch (in.MatchProp(kCatKwds)) {
        case CatID: ID = in.GetStr(); break;
        case CatDesc: Desc = in.GetStr(); break;
        case CatGuid: Guid = in.GetStr(); break;
        case CatMLen: MLen = in.GetInt(); break;
        case CatPLen: PLen = in.GetInt(); break;
        case CatCaseSpec: CaseSpec = in.GetBool() ? 1 : 0; break;
        case CatLocked: Locked = in.GetBool() ? 1 : 0; break;
        case CatNewProj: NewProj = in.GetBool() ? 1 : 0; break;
        case CatProjLock: ProjLock = in.GetBool() ? 1 : 0; break;
        case CatProjUsed: ProjUsed = in.GetBool() ? 1 : 0; break;
        default: SkipObject(in); break;
        }
    }
}

// ID and the two project fields count, so a caller comparing a file's category with a stored one
// must align them first, as CSbvBrkdnCatXfer::Read does.
bool CSbvBrkdnCat::operator==(const CSbvBrkdnCat& o) const
{
    return MLen == o.MLen && PLen == o.PLen && CaseSpec == o.CaseSpec && Locked == o.Locked && NewProj == o.NewProj &&
           ProjLock == o.ProjLock && ProjUsed == o.ProjUsed && Desc == o.Desc && Guid == o.Guid && ID == o.ID;
}

void CSbvBrkdnDflt::Write(CRStrmOut& out, bool rowForm) const
{
    if (!rowForm) {
        out.WriteStr(Key(kDfltKwds, DfltProjID), ProjID);
        out.WriteStr(Key(kDfltKwds, DfltCatID), CatID);
        out.WriteStr(Key(kDfltKwds, DfltDfltID), DfltID);
    }
    out.WriteStr(Key(kDfltKwds, DfltValue), Value);
    out.WriteStr(Key(kDfltKwds, DfltToolTip), ToolTip);
}

void CSbvBrkdnDflt::Read(CRStrmIn& in)
{
    while (in.Next()) {
        switch (in.MatchProp(kDfltKwds)) {
        case DfltProjID: ProjID = in.GetStr(); break;
        case DfltCatID: CatID = in.GetStr(); break;
        case DfltDfltID: DfltID = in.GetStr(); break;
        case DfltValue: Value = in.GetStr(); break;
        case DfltToolTip: ToolTip = in.GetStr(); break;
        default: SkipObject(in); break;
        }
    }
}

// The key is not unique: "Concrete" and "CONCRETE" share one, as do long values that differ only
// after character 30.
QString CSbvBrkdnDflt::GetDfltKey() const { return Value.left(30).toUpper(); }

void DeleteBrkdnCats(CSbvBrkdnCatPtrArray& cats) { DeletePtrArrayObjs(cats); }
void DeleteBrkdnDflts(CSbvBrkdnDfltPtrArray& dflts) { DeletePtrArrayObjs(dflts); }
// The map owns its categories, so pointers taken from it are dead after this.
void DeleteBrkdnCatMap(CSbvBrkdnCatMap& map) { map.clear(); }

// Both fields are looked up before the test, so after false the table and whichever field was
// found remain set. The table is not owned and must outlive the binding.
bool CRDataFlds2::Bind(CRDataSrc* table, const QString& first, const QString& second)
{
    Table = table;
    Fields[0] = BindField(table, first);
    Fields[1] = BindField(table, second);
    return Fields[0] && Fields[1];
}

// The default-row functions expect category ID, default ID and key, in that order.
bool CRDataFlds3::Bind(CRDataSrc* table, const QString& first, const QString& second, const QString& third)
{
    Table = table;
    Fields[0] = BindField(table, first);
    Fields[1] = BindField(table, second);
    Fields[2] = BindField(table, third);
    return Fields[0] && Fields[1] && Fields[2];
}

std::unique_ptr<CSbvBrkdnCat> ReadBrkdnCatRow(const CRDataFlds2& flds)
{
    auto cat = std::make_unique<CSbvBrkdnCat>();
    // Taken from its field because the row form has no ID. The project fields keep their defaults.
    cat->ID = ReadFieldText(flds.Fields[0]);
    ReadRowForm(*cat, flds.Table);
    return cat;
}

void WriteBrkdnCatRow(const CSbvBrkdnCat& cat, CRDataRec& row, const QString* lastId, const CRDataFlds2& flds)
{
    PutText(flds.Fields[0], row, cat.ID);
    // A null lastId leaves the stored counter as it is, so rewriting a category does not disturb
    // it.
    if (lastId)
        PutText(flds.Fields[1], row, *lastId);
    PutRowForm(cat, row);
}

// ProjID stays empty, as rows do not hold it. The key is not read because it follows from Value.
std::unique_ptr<CSbvBrkdnDflt> ReadBrkdnDfltRow(const CRDataFlds3& flds)
{
    auto dflt = std::make_unique<CSbvBrkdnDflt>();
    dflt->CatID = ReadFieldText(flds.Fields[0]);
    dflt->DfltID = ReadFieldText(flds.Fields[1]);
    ReadRowForm(*dflt, flds.Table);
    return dflt;
}

void WriteBrkdnDfltRow(const CSbvBrkdnDflt& dflt, CRDataRec& row, const CRDataFlds3& flds)
{
    PutText(flds.Fields[0], row, dflt.CatID);
    PutText(flds.Fields[1], row, dflt.DfltID);
    // Worked out afresh on each write, so the index follows a changed value.
    PutText(flds.Fields[2], row, dflt.GetDfltKey());
    PutRowForm(dflt, row);
}

// Uses the same values in the same order as WriteBrkdnDfltRow, so a search meets the rows written
// there.
void SetBrkdnDfltKey(const CSbvBrkdnDflt& dflt, CRDataKey& key, const CRDataFlds3& flds)
{
    CRErrorSet errors;
    const QString values[3] = {dflt.CatID, dflt.DfltID, dflt.GetDfltKey()};
    for (int i = 0; i < 3; ++i) {
        // Unbound fields are passed over, leaving a key of the bound ones.
        if (!flds.Fields[i])
            continue;
        CRVar v;
        v.SetStr(values[i]);
        key.SetValue(*flds.Fields[i], v, errors);
    }
}

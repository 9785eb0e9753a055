// Name mappings: the auto-assign codes, the stream form and the row binding.
#include "model/import/VrnoNmMap.h"

#include "foundation/Kwd.h"
#include "foundation/Strm.h"
#include "foundation/StrmProps.h"
#include "data/fields/FieldBind.h"

namespace {

// Converts name mappings between three forms: the object in memory, the property stream and a
// database row. The auto-assign codes travel as numbers in the stream but as short texts in the
// row, so the row binding passes them through the code tables while the stream form does not. Bind
// has to run before rows are read or written, since both reach their columns through the pointers
// it fills.
enum : int { KwAsnFile, KwAsnFolder, KwDesc, KwFmlaDesc, KwFmlaFolder, KwFmlaName, KwNmMapID };

const RKwdEntry kNmMapProps[] = {
    {KwAsnFile, "AsnFile"},       {KwAsnFolder, "AsnFolder"}, {KwDesc, "Desc"},       {KwFmlaDesc, "FmlaDesc"},
    {KwFmlaFolder, "FmlaFolder"}, {KwFmlaName, "FmlaName"},   {KwNmMapID, "NmMapID"}, {0, nullptr},
};

// The position is the index into Fields that ReadNmMap and WriteNmMap use, so a change of order
// here must be made there too. Some column names differ from the stream names, such as AutoAsnFile
// for AsnFile.
const char* const kFieldNames[7] = {"AutoAsnFile", "AutoAsnFolder", "NmMapDesc", "FmlaDesc",
                                    "FmlaFolder",  "FmlaName",      "NmMapID"};

// This table and the two after it are indexed by the code and must keep the order of RVrnoAsnCode.
const char* const kAsnTexts[AsnCount] = {"None", "Dspl", "Loc", "Prfx", "User", "Vers"};
const char* const kAsnNames[AsnCount] = {"<None>", "Discipline", "Location", "Prefix", "User Input", "Version"};
// Discipline, Location, Prefix, UserInput and Version in the import noun table.
const int kAsnNouns[AsnCount] = {-1, 1, 3, 5, 9, 10};

bool IsAsnCode(int code) { return code >= 0 && code < AsnCount; }

// Rows written before the codes were stored as texts hold the code's digit.
int ReadAsnCode(const CRDataFld* field)
{
    const QString text = ReadFieldText(field).trimmed();
    // A lone digit is taken as the code itself: "4" gives AsnUser, while "7" is out of range and
    // gives AsnNone.
    if (text.size() == 1 && text[0].isDigit())
        return IsAsnCode(text[0].digitValue()) ? text[0].digitValue() : AsnNone;
    return AsnCodeFromText(text);
}

}  // namespace

// Compares exactly, including case and blanks; ReadAsnCode trims the row's text before it comes
// here.
int AsnCodeFromText(const QString& text)
{
    for (int code = 0; code < AsnCount; ++code) {
        if (text == QLatin1String(kAsnTexts[code]))
            return code;
    }
    return AsnNone;
}

QString AsnCodeText(int code) { return IsAsnCode(code) ? QString::fromLatin1(kAsnTexts[code]) : QString(); }

QString AsnCodeName(int code) { return IsAsnCode(code) ? QString::fromLatin1(kAsnNames[code]) : QString(); }

int AsnCodeNoun(int code) { return IsAsnCode(code) ? kAsnNouns[code] : -1; }

int FindNmMapById(const CVrnoNmMapArray& array, const QString& id)
{
    for (size_t i = 0; i < array.size(); ++i) {
        // The array may hold null entries; they are skipped but still count in the index.
        if (array[i] && array[i]->NmMapID == id)
            return int(i);
    }
    return -1;
}

bool CVrnoNmMap::Read(CRStrmIn& in)
{
    // Properties absent from the stream leave their members as they were, so a mapping that is to
    // get the defaults for them must be fresh. The code numbers are taken over without a range
    // check.
    return ReadPropsOf(in, kNmMapProps, [&](int id) {
        switch (id) {
        case KwAsnFile: AsnFile = in.GetInt(); break;
        case KwAsnFolder: AsnFolder = in.GetInt(); break;
        case KwDesc: Desc = in.GetStr(); break;
        case KwFmlaDesc: FmlaDesc = in.GetStr(); break;
        case KwFmlaFolder: FmlaFolder = in.GetStr(); break;
        case KwFmlaName: FmlaName = in.GetStr(); break;
        case KwNmMapID: NmMapID = in.GetStr(); break;
        }
    });
}

void CVrnoNmMap::Write(CRStrmOut& out) const
{
    out.WriteInt(QStringLiteral("AsnFile"), AsnFile);
    out.WriteInt(QStringLiteral("AsnFolder"), AsnFolder);
    out.WriteStr(QStringLiteral("Desc"), Desc);
    out.WriteStr(QStringLiteral("FmlaDesc"), FmlaDesc);
    out.WriteStr(QStringLiteral("FmlaFolder"), FmlaFolder);
    out.WriteStr(QStringLiteral("FmlaName"), FmlaName);
    out.WriteStr(QStringLiteral("NmMapID"), NmMapID);
}

bool CVrnoNmMap::IsSame(const CVrnoNmMap& other) const
{
    return AsnFile == other.AsnFile && AsnFolder == other.AsnFolder && Desc == other.Desc
           && FmlaDesc == other.FmlaDesc && FmlaFolder == other.FmlaFolder && FmlaName == other.FmlaName;
}

bool CVrnoNmMapFlds::Bind(CRDataSrc* table)
{
    Table = table;
    bool all = table != nullptr;
    for (int i = 0; i < 7; ++i) {
        // The loop goes on after a missing column, so the columns that exist are bound even when
        // the result is false. A null table clears all the pointers.
        Fields[i] = table ? BindField(table, QString::fromLatin1(kFieldNames[i])) : nullptr;
        all = all && Fields[i];
    }
    return all;
}

void CVrnoNmMapFlds::ReadNmMap(CVrnoNmMap& map) const
{
    map.AsnFile = ReadAsnCode(Fields[0]);
    map.AsnFolder = ReadAsnCode(Fields[1]);
    map.Desc = ReadFieldText(Fields[2]);
    map.FmlaDesc = ReadFieldText(Fields[3]);
    map.FmlaFolder = ReadFieldText(Fields[4]);
    map.FmlaName = ReadFieldText(Fields[5]);
    map.NmMapID = ReadFieldText(Fields[6]);
}

// Every field is attempted even after one fails, and the results are or-ed together, so a nonzero
// return does not tell which field or how many failed. Codes go out as texts: a row that held the
// digit "4" is written back as "User".
int CVrnoNmMapFlds::WriteNmMap(const CVrnoNmMap& map, CRDataRec& record, CRErrorSet& errors) const
{
    int r = WriteFieldText(Fields[0], record, AsnCodeText(map.AsnFile), errors);
    r |= WriteFieldText(Fields[1], record, AsnCodeText(map.AsnFolder), errors);
    r |= WriteFieldText(Fields[2], record, map.Desc, errors);
    r |= WriteFieldText(Fields[3], record, map.FmlaDesc, errors);
    r |= WriteFieldText(Fields[4], record, map.FmlaFolder, errors);
    r |= WriteFieldText(Fields[5], record, map.FmlaName, errors);
    r |= WriteFieldText(Fields[6], record, map.NmMapID, errors);
    return r;
}

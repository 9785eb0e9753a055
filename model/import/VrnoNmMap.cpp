// Name mappings: stream form and row binding.
#include "model/import/VrnoNmMap.h"

#include "foundation/CNum.h"
#include "foundation/Kwd.h"
#include "foundation/Strm.h"
#include "foundation/StrmProps.h"
#include "data/fields/FieldBind.h"

namespace {

enum : int { KwAsnFile, KwAsnFolder, KwDesc, KwFmlaDesc, KwFmlaFolder, KwFmlaName, KwNmMapID };

const RKwdEntry kNmMapProps[] = {
    {KwAsnFile, "AsnFile"},       {KwAsnFolder, "AsnFolder"}, {KwDesc, "Desc"},       {KwFmlaDesc, "FmlaDesc"},
    {KwFmlaFolder, "FmlaFolder"}, {KwFmlaName, "FmlaName"},   {KwNmMapID, "NmMapID"}, {0, nullptr},
};

const char* const kFieldNames[7] = {"AutoAsnFile", "AutoAsnFolder", "NmMapDesc", "FmlaDesc",
                                    "FmlaFolder",  "FmlaName",      "NmMapID"};

int ReadCounter(const CRDataFld* field) { return int(RAtoL(ReadFieldText(field).toLatin1().constData())); }

}  // namespace

bool CVrnoNmMap::Read(CRStrmIn& in)
{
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
        Fields[i] = table ? BindField(table, QString::fromLatin1(kFieldNames[i])) : nullptr;
        all = all && Fields[i];
    }
    return all;
}

void CVrnoNmMapFlds::ReadNmMap(CVrnoNmMap& map) const
{
    map.AsnFile = ReadCounter(Fields[0]);
    map.AsnFolder = ReadCounter(Fields[1]);
    map.Desc = ReadFieldText(Fields[2]);
    map.FmlaDesc = ReadFieldText(Fields[3]);
    map.FmlaFolder = ReadFieldText(Fields[4]);
    map.FmlaName = ReadFieldText(Fields[5]);
    map.NmMapID = ReadFieldText(Fields[6]);
}

int CVrnoNmMapFlds::WriteNmMap(const CVrnoNmMap& map, CRDataRec& record, CRErrorSet& errors) const
{
    int r = WriteFieldText(Fields[0], record, QString::number(map.AsnFile), errors);
    r |= WriteFieldText(Fields[1], record, QString::number(map.AsnFolder), errors);
    r |= WriteFieldText(Fields[2], record, map.Desc, errors);
    r |= WriteFieldText(Fields[3], record, map.FmlaDesc, errors);
    r |= WriteFieldText(Fields[4], record, map.FmlaFolder, errors);
    r |= WriteFieldText(Fields[5], record, map.FmlaName, errors);
    r |= WriteFieldText(Fields[6], record, map.NmMapID, errors);
    return r;
}

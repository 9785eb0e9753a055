// Reading and writing a scale through its bound fields.
#include "data/fields/ScaleFlds.h"

#include "foundation/Scale.h"
#include "data/fields/FieldBind.h"

// Binds a scale's seven columns by name and copies a CRScale from and to records through them. The
// names must come in the order of the Field enum, which indexes m_fields everywhere else. All of
// them are looked up even after one is missing, so the fields found remain usable though Bind
// returns false. Units are stored as abbreviations and translated at each read and write.
bool CRScaleFlds::Bind(CRDataSrc* table, const QString (&names)[FieldCount])
{
    m_table = table;
    bool all = true;
    for (int i = 0; i < FieldCount; ++i) {
        m_fields[i] = BindField(table, names[i]);
        all = all && m_fields[i];
    }
    return all;
}

bool CRScaleFlds::Bind(CRDataSrc* table)
{
    // Listed in the order of the Field enum; a swap here would silently exchange columns.
    static const QString names[FieldCount] = {
        QStringLiteral("ActDist"), QStringLiteral("ActFtIn"), QStringLiteral("ActUom"), QStringLiteral("Desc"),
        QStringLiteral("DwgDist"), QStringLiteral("DwgFrac"), QStringLiteral("DwgUom"),
    };
    return Bind(table, names);
}

void CRScaleFlds::ReadScale(CRScale& scale) const
{
    scale.Unset = 0;
    scale.ActDist = ReadFieldNumber(m_fields[ActDist]);
    scale.ActFtIn = ReadFieldText(m_fields[ActFtIn]);
    scale.Desc = ReadFieldText(m_fields[Desc]);
    scale.DwgDist = ReadFieldNumber(m_fields[DwgDist]);
    scale.DwgFrac = ReadFieldText(m_fields[DwgFrac]);
    const int act = FindScaleUnit(ReadFieldText(m_fields[ActUom]));
    // A negative result means the abbreviation is unknown, so the caller's unit is kept; set a
    // default in the scale before reading if it matters.
    if (act >= 0)
        scale.ActUom = act;
    const int dwg = FindScaleUnit(ReadFieldText(m_fields[DwgUom]));
    if (dwg >= 0)
        scale.DwgUom = dwg;
    // Tested last, once both lengths have been read.
    if (scale.ActDist == 0 && scale.DwgDist == 0)
        scale.SetNotToScale(1);
}

int CRScaleFlds::WriteScale(const CRScale& scale, CRDataRec& record, CRErrorSet& errors) const
{
    // Counts the failed fields; each write is tried whatever happened to those before it.
    int failed = 0;
    failed += WriteFieldNumber(m_fields[ActDist], record, scale.ActDist, errors) != 0;
    failed += WriteFieldText(m_fields[ActFtIn], record, scale.ActFtIn, errors) != 0;
    failed += WriteFieldText(m_fields[ActUom], record, GetScaleUnitAbbrev(scale.ActUom), errors) != 0;
    failed += WriteFieldText(m_fields[Desc], record, scale.Desc, errors) != 0;
    failed += WriteFieldNumber(m_fields[DwgDist], record, scale.DwgDist, errors) != 0;
    failed += WriteFieldText(m_fields[DwgFrac], record, scale.DwgFrac, errors) != 0;
    failed += WriteFieldText(m_fields[DwgUom], record, GetScaleUnitAbbrev(scale.DwgUom), errors) != 0;
    return failed;
}

void CRScaleFlds::GetDesc(QString& out) const { out = ReadFieldText(m_fields[Desc]); }

int CRScaleFlds::GetDwgUom() const
{
    const int dwg = FindScaleUnit(ReadFieldText(m_fields[DwgUom]));
    // With no earlier unit to keep, unlike ReadScale, an unknown one falls back to inches.
    return dwg >= 0 ? dwg : ScaleInch;
}

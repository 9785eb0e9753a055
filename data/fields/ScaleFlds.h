// The field handles of one scale in a database table: real length, real text, real unit,
// description, drawing length, drawing text and drawing unit, bound by name.
#pragma once

#include <QString>

class CRDataFld;
class CRDataRec;
class CRDataSrc;
class CRErrorSet;
class CRScale;

class CRScaleFlds {
public:
    enum Field : int { ActDist, ActFtIn, ActUom, Desc, DwgDist, DwgFrac, DwgUom, FieldCount };

    // The project and standards tables name them "ActDist", "ActFtIn", "ActUom", "Desc",
    // "DwgDist", "DwgFrac" and "DwgUom"; false when one is missing.
    bool Bind(CRDataSrc* table, const QString (&names)[FieldCount]);
    bool Bind(CRDataSrc* table);

    // From the table's current record; units kept as abbreviations, an unknown one leaving the
    // unit as it was; both lengths 0 make a not-to-scale scale.
    void ReadScale(CRScale& scale) const;
    // 0 when every field was stored.
    int WriteScale(const CRScale& scale, CRDataRec& record, CRErrorSet& errors) const;
    void GetDesc(QString& out) const;
    // An unknown unit gives 0 (inches).
    int GetDwgUom() const;

    CRDataSrc* GetTable() const { return m_table; }

private:
    CRDataSrc* m_table = nullptr;
    CRDataFld* m_fields[FieldCount] = {};
};

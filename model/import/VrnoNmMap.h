// A name mapping of drawing import: the formulas that name imported drawings and their folders,
// its stream form and its NameMapping row binding.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class CRDataFld;
class CRDataRec;
class CRDataSrc;
class CRErrorSet;
class CRStrmIn;
class CRStrmOut;

class CVrnoNmMap {
public:
    // The properties up to the end of the object the caller opened, in any order; false when
    // another property came along (the reading still goes to the end).
    bool Read(CRStrmIn& in);
    void Write(CRStrmOut& out) const;
    // The same rule: every field but the ID.
    bool IsSame(const CVrnoNmMap& other) const;

    int AsnFile = 0;    // the next number the file formula assigns
    int AsnFolder = 0;  // the next number the folder formula assigns
    QString Desc;
    QString FmlaDesc;
    QString FmlaFolder;
    QString FmlaName;
    QString NmMapID;
};

using CVrnoNmMapArray = std::vector<std::unique_ptr<CVrnoNmMap>>;

inline void FreeNmMapArray(CVrnoNmMapArray& array) { array.clear(); }

// The seven NameMapping fields: AutoAsnFile, AutoAsnFolder, NmMapDesc, FmlaDesc, FmlaFolder,
// FmlaName, NmMapID.
class CVrnoNmMapFlds {
public:
    // False when the table lacks one of them.
    bool Bind(CRDataSrc* table);
    // From the table's current record.
    void ReadNmMap(CVrnoNmMap& map) const;
    // 0 when every field was stored.
    int WriteNmMap(const CVrnoNmMap& map, CRDataRec& record, CRErrorSet& errors) const;

    CRDataSrc* Table = nullptr;
    CRDataFld* Fields[7] = {};
};

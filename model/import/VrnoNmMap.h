// A name mapping of drawing import: the formulas that name imported drawings and their folders,
// the free-text nouns it fills from the source, its stream form and its NameMapping row binding.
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

// Which free-text noun a mapping fills from the source file's name or its sub-folder.
enum RVrnoAsnCode : int { AsnNone = 0, AsnDspl = 1, AsnLoc = 2, AsnPrfx = 3, AsnUser = 4, AsnVers = 5, AsnCount = 6 };

// The database text ("None", "Dspl", ...) and back: empty or unknown text gives AsnNone.
int AsnCodeFromText(const QString& text);
// Empty for an unknown code.
QString AsnCodeText(int code);
// The name shown ("<None>", "Discipline", "Location", "Prefix", "User Input", "Version").
QString AsnCodeName(int code);
// The import noun the code fills (RVrnoImpNoun of the import session), or -1.
int AsnCodeNoun(int code);

class CVrnoNmMap {
public:
    // The properties up to the end of the object the caller opened, in any order; false when
    // another property came along (the reading still goes to the end).
    bool Read(CRStrmIn& in);
    void Write(CRStrmOut& out) const;
    // The same rule: every field but the ID.
    bool IsSame(const CVrnoNmMap& other) const;

    int AsnFile = AsnNone;    // filled from the source file's name or its page description
    int AsnFolder = AsnNone;  // filled from the source sub-folder
    QString Desc;
    QString FmlaDesc;
    QString FmlaFolder;
    QString FmlaName;
    QString NmMapID;
};

using CVrnoNmMapArray = std::vector<std::unique_ptr<CVrnoNmMap>>;

inline void FreeNmMapArray(CVrnoNmMapArray& array) { array.clear(); }
// The index of the first mapping with exactly that ID, or -1.
int FindNmMapById(const CVrnoNmMapArray& array, const QString& id);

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

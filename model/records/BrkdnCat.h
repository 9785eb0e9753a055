// Work-breakdown categories and their default values: the records, their stream and row forms,
// and the field bindings of the rows that hold them.
#pragma once

#include <QString>

#include <map>
#include <memory>
#include <vector>

class CRDataFld;
class CRDataKey;
class CRDataRec;
class CRDataSrc;
class CRStrmIn;
class CRStrmOut;

class CSbvBrkdnCat {
public:
    // The row form (standards table, project transfer) leaves out ID, ProjLock and ProjUsed.
    void Write(CRStrmOut& out, bool rowForm) const;
    // Keys in any order; unknown ones are skipped.
    void Read(CRStrmIn& in);
    // Every field but MRU.
    bool operator==(const CSbvBrkdnCat& other) const;

    int MLen = 20;      // longest value
    int PLen = 1;       // typed characters before matching defaults are offered
    int CaseSpec = 1;   // letter case matters when values are compared
    int Locked = 0;     // only default values are accepted
    int NewProj = 1;    // used in a project that has no stored used list
    int ProjLock = 0;   // locked for the current project
    int ProjUsed = 1;   // used in the current project
    QString Desc;
    QString Guid;
    QString ID;         // decimal text of a standards ID number
    QString MRU;        // the value last used in the current project; never streamed
};

class CSbvBrkdnDflt {
public:
    CSbvBrkdnDflt() = default;
    CSbvBrkdnDflt(const QString& catId, const QString& value, const QString& projId)
        : CatID(catId), ProjID(projId), Value(value) {}

    // The row form holds only Value and ToolTip.
    void Write(CRStrmOut& out, bool rowForm) const;
    void Read(CRStrmIn& in);
    // The first 30 characters of the value, upper-cased: the key the default is indexed by.
    QString GetDfltKey() const;

    QString CatID;
    QString DfltID;
    QString ProjID;  // empty for a default of the standards
    QString ToolTip;
    QString Value;
};

using CSbvBrkdnCatPtrArray = std::vector<std::unique_ptr<CSbvBrkdnCat>>;
using CSbvBrkdnDfltPtrArray = std::vector<std::unique_ptr<CSbvBrkdnDflt>>;
using CSbvBrkdnCatMap = std::map<QString, std::unique_ptr<CSbvBrkdnCat>>;

void DeleteBrkdnCats(CSbvBrkdnCatPtrArray& cats);
void DeleteBrkdnDflts(CSbvBrkdnDfltPtrArray& dflts);
void DeleteBrkdnCatMap(CSbvBrkdnCatMap& map);

// A table and two of its fields, bound by name.
class CRDataFlds2 {
public:
    bool Bind(CRDataSrc* table, const QString& first, const QString& second);

    CRDataSrc* Table = nullptr;
    CRDataFld* Fields[2] = {};
};

// A table and three of its fields, bound by name.
class CRDataFlds3 {
public:
    CRDataFlds3() = default;
    bool Bind(CRDataSrc* table, const QString& first, const QString& second, const QString& third);

    CRDataSrc* Table = nullptr;
    CRDataFld* Fields[3] = {};
};

// Category rows: the ID, the last default ID given out, the row form in the variable part.
std::unique_ptr<CSbvBrkdnCat> ReadBrkdnCatRow(const CRDataFlds2& flds);
void WriteBrkdnCatRow(const CSbvBrkdnCat& cat, CRDataRec& row, const QString* lastId, const CRDataFlds2& flds);
// Default rows: category ID, default ID and key, the row form in the variable part.
std::unique_ptr<CSbvBrkdnDflt> ReadBrkdnDfltRow(const CRDataFlds3& flds);
void WriteBrkdnDfltRow(const CSbvBrkdnDflt& dflt, CRDataRec& row, const CRDataFlds3& flds);
// Only the three key fields, for a search on the index they make.
void SetBrkdnDfltKey(const CSbvBrkdnDflt& dflt, CRDataKey& key, const CRDataFlds3& flds);

// The rows of the measurement list: one per takeoff measurement of the project, or a group
// total, with the texts and numbers its columns show; and the column kinds named by the cells.
#pragma once

#include "foundation/Var.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>

class CSbvDox;
class CSbvDoxTko;

// Column kinds, named by the cells' column names.
namespace RDoxCol {
enum : int {
    None = 0, Desc = 1, Dwg = 2, Layer = 3, QtyType = 4, QtyValue = 5, Trace = 6, UomLong = 7, UomShort = 8,
    AsnCnt = 9, BdCd = 10, BdCdDesc = 11, BdCdBoth = 12, Extension = 13, IssAsn = 14, Page = 15, DetNum = 16,
    Created = 17, EstAsnCnt = 18, QtyType2 = 19, QtyValue2 = 20, UomLong2 = 21, UomShort2 = 22, CreatedBy = 31,
    // An extension column: plus the index of its variable in the list's extension names.
    Ext = 0x1000,
    // A work-breakdown column: plus the category index.
    Wbs = 0x2000,
    // In a sort column: ascending order.
    Ascending = 0x8000,
};
}

// The kind of a column name; "Ext:" names look their variable up in the extension names.
// Unknown names are None.
int DoxColKind(const QString& name, const QStringList& extNames);
// The quantity slot (0 to 3) and the base kind (4, 5, 7 or 8) of a quantity kind; false for
// other kinds.
bool DoxQtySlot(int kind, int& slot, int& base);

// An extension variable's value in a row.
struct RDoxListExtVal {
    int Decimals = -1;  // negative: the list's decimals
    int Numeric = 0;
    double Number = 0.0;
    CRVar Value;
};

class CSbvDoxListInfo {
public:
    CSbvDoxListInfo();
    ~CSbvDoxListInfo();
    CSbvDoxListInfo(const CSbvDoxListInfo&) = delete;
    CSbvDoxListInfo& operator=(const CSbvDoxListInfo&) = delete;

    bool IsTotal() const { return Level >= 0; }
    // The takeoff measurement of a measurement row; null for a total row.
    const CSbvDoxTko* GetTko() const;
    CSbvDoxTko* GetTko();
    QString GetDoxId() const;

    int AsnCnt = 0;
    int DetNum = 0;
    int SumCnt = 0;
    int Level = -1;  // -1 a measurement row, else the sort level it totals
    std::int64_t Created = 0;
    double Qty[4] = {0.0, 0.0, 0.0, 0.0};
    QString BidCode;
    QString BidCodeDesc;
    QString DwgDesc;
    QString DwgPath;
    QString ExtName;
    QString LayerDesc;
    QString PageText;
    QString TotalLabel;
    QString UomLong[4];
    QString UomShort[4];
    CRVar QtyVar[4];
    std::map<QString, RDoxListExtVal> ExtVals;
    std::unique_ptr<CSbvDox> Dox;
};

// What filling a row reads of the project and the standards.
class RDoxListLookup {
public:
    virtual ~RDoxListLookup() = default;
    virtual int CountAssignments(const QString& doxId) = 0;
    // False when the drawing record is missing.
    virtual bool GetDwg(const QString& dwgId, QString& desc, QString& file) = 0;
    virtual QString GetLayerDesc(const QString& layerId) = 0;
    virtual QString GetBidCodeDesc(const QString& bidCode) = 0;
    virtual QString GetPageDesc(const QString& dwgId, int page) = 0;
    // The name of the measurement's standard extension; empty without one.
    virtual QString GetExtName(const CSbvDoxTko& tko) = 0;
};

// Fills the row's texts and numbers from its measurement.
void FillDoxListRow(CSbvDoxListInfo& row, RDoxListLookup& lookup);

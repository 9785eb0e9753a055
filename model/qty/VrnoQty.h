// The quantity record of one measurement or worksheet item as estimating programs receive it,
// and its text form ("VrnoQty" object), the payload of the clipboard format "VeltranoClipQty".
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class CRStrmOut;
class CRVar;
class CSbvDoxTko;
class RVrnoQtyStore;

struct CVrnoExtVal {
    enum Type : int { None = 0, Flag = 1, Number = 2, Text = 3 };

    // The text, and the quantity by the value's kind.
    void SetFromVar(const QString& text, const CRVar& value);
    void Write(CRStrmOut& out) const;

    int Type = None;
    double Qty = 0.0;
    QString Desc;
    QString Name;
    QString QtyText;
    QString Uom;
};

class CVrnoQty {
public:
    // Default-quantity selectors.
    enum : int { DimNone = 0, DimCount = 1, DimLength = 2, DimPerim = 3, DimArea = 4, DimItem = 5, DimExt = 6 };

    // 0 when the doxel is not a takeoff measurement. The texts of the group's first member, the
    // project and the drawing come from the store (not owned) when it is given and open.
    int FillFromTko(const CSbvDoxTko& tko, RVrnoQtyStore* store);
    void Write(CRStrmOut& out) const;
    // The object in the text form of the property streams.
    QString ToText() const;

    int Dim = DimNone;
    int ItemType = 0;
    int UoM = 1;  // 0 inches, 1 feet, 2 yards, 3 meters, 4 centimeters, 5 millimeters, 6 other
    int Pts = 0;
    int All = 0;
    int IsValid = 0;
    double Area = 0.0;
    double Ext = 0.0;
    double Item = 0.0;
    double Len = 0.0;
    double Per = 0.0;
    QString BdCd;
    QString CrBy;
    QString Desc;
    QString DDesc;
    QString DFile;
    QString ENoun;
    QString PDesc;
    QString PGuid;
    QString QGuid;
    QString Trace;
    QString UName;
    QStringList BrkdnNames;
    QStringList BrkdnValues;
    std::vector<CVrnoExtVal> XVals;
};

// The clipboard format of the record's text.
const QString& GetVrnoClipQtyFormat();

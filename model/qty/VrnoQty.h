// The quantity record of one measurement or worksheet item as estimating programs receive it,
// and its text form ("VrnoQty" object), the payload of the clipboard format "VeltranoClipQty"
// and of the grab reply.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class CRStrmIn;
class CRStrmOut;
class CRVar;
class CSbvDoxTko;
class CSbvItemNode;
class RVrnoQtyStore;

struct CVrnoExtVal {
    enum Type : int { None = 0, Flag = 1, Number = 2, Text = 3 };

    // The text, and the quantity by the value's kind.
    void SetFromVar(const QString& text, const CRVar& value);
    void Write(CRStrmOut& out) const;
    // The properties up to the end of the object; unknown ones are skipped. Always 1.
    int Read(CRStrmIn& in);

    int Type = None;
    double Qty = 0.0;
    QString Desc;
    QString Name;
    QString QtyText;
    QString Uom;
};

class CVrnoQty {
public:
    // Default-quantity selectors; a negative one, -(k+1), names extension value k.
    enum : int { DimNone = 0, DimCount = 1, DimLength = 2, DimPerim = 3, DimArea = 4, DimItem = 5, DimExt = 6 };
    static constexpr char kIncompleteMsg[] = "Measurement's extension variables are incomplete";

    // 0 when the doxel is not a takeoff measurement. The texts of the group's first member, the
    // project and the drawing come from the store (not owned) when it is given and open.
    int FillFromTko(const CSbvDoxTko& tko, RVrnoQtyStore* store);
    // A worksheet item's values: its data type (RItemDataType), description, GUID, unit key,
    // value text and data-type noun.
    void FillFromItemVals(int dataType, const QString& desc, const QString& guid, const QString& uomKey,
                          const QString& value, const QString& noun);
    // The item's values, then its project's texts from the store (not owned) when given.
    void FillFromItem(const CSbvItemNode& item, RVrnoQtyStore* store);

    void Write(CRStrmOut& out) const;
    // The object in the text form of the property streams.
    QString ToText() const;
    // 1 when the stream's first item is a "VrnoQty" object (any case) and every property in it
    // was known; a property left out keeps its value. Unknown properties give 0 but the known
    // ones are still stored.
    int Read(CRStrmIn& in);
    int LoadFromStrm(const QString& text);
    // The text of a clipboard block, up to its zero byte.
    int LoadFromGlobal(const QByteArray& block);
    // 0 when the clipboard cannot be reached or holds no "VeltranoClipQty".
    int LoadFromClip();

    // The default quantity; none for a negative selector past the extension values.
    std::optional<double> GetDfltQty() const;
    std::optional<QString> GetBrkdnName(int index) const;
    std::optional<QString> GetBrkdnVal(int index) const;
    // The extension-valid flag; when it is 0 the message says why (otherwise it is left).
    int GetIsValid(QString* message) const;
    // The unit table's length unit of the unit code; -1 for "other".
    int GetAreaUom() const;
    // "SqFt" and the like; empty for "other".
    QString GetUomNameArea() const;

    void DwgListAdd(const QString& id, const QString& file);
    void DwgListClear();
    int DwgListLookup(const QString& id, QString* file) const;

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
    // Not streamed: what the client collected and scanned.
    QStringList DwgList;
    QStringList UnusedTkos;
    QStringList MultiDrops;
    QHash<QString, QString> DwgMap;
    std::vector<CVrnoExtVal> XVals;
};

// The clipboard format of the record's text.
const QString& GetVrnoClipQtyFormat();

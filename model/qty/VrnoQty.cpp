// The quantity record's text form, written and read, and its accessors.
#include "model/qty/VrnoQty.h"

#include "foundation/ClipText.h"
#include "foundation/CNum.h"
#include "foundation/StrmTxt.h"
#include "foundation/Units.h"
#include "foundation/ValueList.h"

namespace {

// The values are the indexes of kQtyProps below, so both lists must keep the same order and
// length. FindProp returns such an index and Read switches on it; a name inserted in just one list
// would send properties to the wrong fields.
enum RQtyProp : int {
    PropDim, PropUoM, PropPts, PropAll, PropArea, PropItem, PropLen, PropPer, PropExt, PropDesc, PropDDesc, PropDFile, PropENoun, PropPDesc, PropPGuid,
    PropQGuid, PropUName, PropXVal, PropBdCd, PropTrace, PropIsValid, PropBrkdn, PropCrBy
};
// The reader's keyword table; the numbers are the properties' identifiers.
constexpr const char* kQtyProps[] = {"Dim", "UoM", "Pts", "All", "Area", "Item", "Len", "Per", "Ext", "Desc",
                                     "DDesc", "DFile", "ENoun", "PDesc", "PGuid", "QGuid", "UName", "XVal",
                                     "BdCd", "Trace", "IsValid", "Brkdn", "CrBy"};

int FindProp(const QString& name)
{
    // The comparison is case-sensitive, unlike the one for the record's own object name in Read.
    for (int i = 0; i < int(std::size(kQtyProps)); ++i)
        if (name == QLatin1String(kQtyProps[i]))
            return i;
    return -1;
}

QString EscapedComma(const QString& text)
{
    QString out;
    AppendCommaStr(out, text);
    return out;
}

}  // namespace

void CVrnoExtVal::Write(CRStrmOut& out) const
{
    out.WriteStr(QStringLiteral("Name"), Name);
    out.WriteStr(QStringLiteral("Desc"), Desc);
    // The quantity travels as its text, not as the number; Read works Qty out again from it.
    out.WriteStr(QStringLiteral("Qty"), QtyText);
    out.WriteInt(QStringLiteral("Type"), Type);
    out.WriteStr(QStringLiteral("Uom"), Uom);
}

int CVrnoExtVal::Read(CRStrmIn& in)
{
    while (in.Next()) {
        const QString& name = in.GetName();
        if (in.IsObject()) {
            in.LeaveLevels(-1);
            continue;
        }
        if (name == QLatin1String("Name"))
            Name = in.GetStr();
        else if (name == QLatin1String("Desc"))
            Desc = in.GetStr();
        else if (name == QLatin1String("Uom"))
            Uom = in.GetStr();
        else if (name == QLatin1String("Type"))
            Type = in.GetInt();
        else if (name == QLatin1String("Qty")) {
            QtyText = in.GetStr();
            Qty = QtyText.isEmpty() ? 0.0 : RStrToD(QtyText.toLatin1().constData());
        }
    }
    // Decided after the loop, because Type may come after Qty, as it does in what Write produces.
    // A flag whose text gave zero still counts as set when it begins with Y or T in either case:
    // "Yes" gives 1.0, "No" stays 0.0.
    if (Type == Flag && Qty == 0.0 && !QtyText.isEmpty()) {
        const QChar first = QtyText[0].toUpper();
        if (first == QLatin1Char('Y') || first == QLatin1Char('T'))
            Qty = 1.0;
    }
    return 1;
}

// ItemType is not written, so it does not survive a round trip through the text.
void CVrnoQty::Write(CRStrmOut& out) const
{
    out.BeginObject(QStringLiteral("VrnoQty"));
    out.WriteInt(QStringLiteral("Dim"), Dim);
    out.WriteInt(QStringLiteral("UoM"), UoM);
    out.WriteInt(QStringLiteral("Pts"), Pts);
    out.WriteBool(QStringLiteral("All"), All != 0);
    out.WriteDouble(QStringLiteral("Area"), Area, 6);
    out.WriteDouble(QStringLiteral("Ext"), Ext, 6);
    out.WriteDouble(QStringLiteral("Item"), Item, 6);
    out.WriteDouble(QStringLiteral("Len"), Len, 6);
    out.WriteDouble(QStringLiteral("Per"), Per, 6);
    out.WriteStr(QStringLiteral("Desc"), Desc);
    out.WriteStr(QStringLiteral("DDesc"), DDesc);
    out.WriteStr(QStringLiteral("DFile"), DFile);
    out.WriteStr(QStringLiteral("ENoun"), ENoun);
    out.WriteStr(QStringLiteral("PDesc"), PDesc);
    out.WriteStr(QStringLiteral("PGuid"), PGuid);
    out.WriteStr(QStringLiteral("QGuid"), QGuid);
    out.WriteStr(QStringLiteral("UName"), UName);
    // The values go out in list order, since a negative Dim selects one by its place and would
    // name another if the order changed.
    for (const CVrnoExtVal& val : XVals) {
        out.BeginObject(QStringLiteral("XVal"));
        val.Write(out);
        out.EndObject();
    }
    out.WriteStr(QStringLiteral("BdCd"), BdCd);
    out.WriteStr(QStringLiteral("Trace"), Trace);
    out.WriteBool(QStringLiteral("IsValid"), IsValid != 0);
    // The comma is written even after an empty name, so that the value cannot be read back
    // as the name.
    for (int i = 0; i < BrkdnNames.size(); ++i)
        out.WriteStr(QStringLiteral("Brkdn"), EscapedComma(BrkdnNames[i]) + QLatin1Char(',') + EscapedComma(BrkdnValues.value(i)));
    out.WriteStr(QStringLiteral("CrBy"), CrBy);
    out.EndObject();
}

QString CVrnoQty::ToText() const
{
    CRStrmStrOut out;
    Write(out);
    return QString::fromUtf8(out.GetBuffer());
}

int CVrnoQty::Read(CRStrmIn& in)
{
    if (!in.Next() || !in.IsObject() || in.GetName().compare(QLatin1String("VrnoQty"), Qt::CaseInsensitive) != 0)
        return 0;
    // The lists are emptied only once the object's name has matched, so text of another kind
    // leaves the record untouched. Without this, reading into a used record would append to its
    // old entries.
    XVals.clear();
    BrkdnNames.clear();
    BrkdnValues.clear();
    int result = 1;
    while (in.Next()) {
        const int prop = FindProp(in.GetName());
        if (in.IsObject()) {
            if (prop == PropXVal) {
                CVrnoExtVal val;
                // The value's reader runs to the end of its object, so the loop carries on with
                // the record's next property. Unknown properties inside a value do not lower the
                // result.
                val.Read(in);
                XVals.push_back(val);
            } else {
                // A known name lands here too when it comes as an object. The result drops to 0,
                // yet reading goes on so that later properties are stored.
                result = 0;
                in.LeaveLevels(-1);
            }
            continue;
        }
        switch (prop) {
        case PropDim: Dim = in.GetInt(); break;
        case PropUoM: UoM = in.GetInt(); break;
        case PropPts: Pts = in.GetInt(); break;
        case PropAll: All = in.GetBool() ? 1 : 0; break;
        case PropIsValid: IsValid = in.GetBool() ? 1 : 0; break;
        case PropArea: Area = in.GetDouble(); break;
        case PropItem: Item = in.GetDouble(); break;
        case PropLen: Len = in.GetDouble(); break;
        case PropPer: Per = in.GetDouble(); break;
        case PropExt: Ext = in.GetDouble(); break;
        case PropDesc: Desc = in.GetStr(); break;
        case PropDDesc: DDesc = in.GetStr(); break;
        case PropDFile: DFile = in.GetStr(); break;
        case PropENoun: ENoun = in.GetStr(); break;
        case PropPDesc: PDesc = in.GetStr(); break;
        case PropPGuid: PGuid = in.GetStr(); break;
        case PropQGuid: QGuid = in.GetStr(); break;
        case PropUName: UName = in.GetStr(); break;
        case PropBdCd: BdCd = in.GetStr(); break;
        case PropTrace: Trace = in.GetStr(); break;
        case PropCrBy: CrBy = in.GetStr(); break;
        case PropBrkdn: {
            const QString text = in.GetStr();
            // ReadCommaStr moves pos on, so the second call takes up after the name: "Floor,East"
            // gives the name "Floor" and the value "East". Both lists grow together, which keeps
            // one index good for the pair.
            qsizetype pos = 0;
            const QString name = ReadCommaStr(text, pos);
            BrkdnNames.append(name);
            BrkdnValues.append(ReadCommaStr(text, pos));
            break;
        }
        default:
            result = 0;
            break;
        }
    }
    return result;
}

int CVrnoQty::LoadFromStrm(const QString& text)
{
    CRStrmStrIn in(text.toUtf8());
    return Read(in);
}

int CVrnoQty::LoadFromGlobal(const QByteArray& block) { return LoadFromStrm(GlobalToString(block)); }

int CVrnoQty::LoadFromClip()
{
    QByteArray block;
    if (!GetClipboardData(GetVrnoClipQtyFormat(), block))
        return 0;
    // A 0 from here can also mean an unknown property, with the known ones already stored.
    return LoadFromGlobal(block);
}

std::optional<double> CVrnoQty::GetDfltQty() const
{
    switch (Dim) {
    case DimCount: return double(Pts);
    case DimLength: return Len;
    case DimPerim: return Per;
    case DimArea: return Area;
    case DimItem: return Item;
    case DimExt: return Ext;
    default:
        break;
    }
    // DimNone and positive selectors beyond the enumeration give a zero quantity, not an absent
    // one.
    if (Dim >= 0)
        return 0.0;
    // Selector -1 gives index 0 and -3 gives index 2. Widening to 64 bits before negating keeps
    // the smallest int from overflowing: -2147483648 becomes 2147483647, which is then checked
    // against the list's size.
    const size_t at = size_t(-(qint64(Dim) + 1));
    if (at >= XVals.size())
        return std::nullopt;
    return XVals[at].Qty;
}

std::optional<QString> CVrnoQty::GetBrkdnName(int index) const
{
    if (index < 0 || index >= BrkdnNames.size())
        return std::nullopt;
    return BrkdnNames[index];
}

std::optional<QString> CVrnoQty::GetBrkdnVal(int index) const
{
    if (index < 0 || index >= BrkdnValues.size())
        return std::nullopt;
    return BrkdnValues[index];
}

int CVrnoQty::GetIsValid(QString* message) const
{
    if (!IsValid && message)
        *message = QString::fromLatin1(kIncompleteMsg);
    return IsValid;
}

int CVrnoQty::GetAreaUom() const
{
    // Inches, Feet, Yards, Meters, Centimeters, Millimeters of the unit table.
    static constexpr int kLengthUnits[] = {1, 2, 3, 7, 6, 5};
    // The reverse of UnitCode in the filling code: code 3 gives unit 7, and UnitCode turns 7 back
    // into 3. The range check matters because Read stores the code as it comes.
    return UoM >= 0 && UoM < int(std::size(kLengthUnits)) ? kLengthUnits[UoM] : -1;
}

QString CVrnoQty::GetUomNameArea() const
{
    static constexpr const char* kAreaNames[] = {"SqIn", "SqFt", "SqYd", "SqMt", "SqCm", "SqMm"};
    // The GetAreaUom test also bounds the index, so this table must keep the order and length of
    // kLengthUnits.
    return GetAreaUom() < 0 ? QString() : QString::fromLatin1(kAreaNames[UoM]);
}

void CVrnoQty::DwgListAdd(const QString& id, const QString& file)
{
    // A repeated id replaces its file in the map while the list gains another entry, so the list
    // can hold more files than the map has ids.
    DwgMap.insert(id, file);
    DwgList.append(file);
}

void CVrnoQty::DwgListClear()
{
    DwgMap.clear();
    DwgList.clear();
}

int CVrnoQty::DwgListLookup(const QString& id, QString* file) const
{
    const auto it = DwgMap.constFind(id);
    if (it == DwgMap.constEnd())
        return 0;
    // A null pointer makes the call a mere test for the id; when the id is not found, the caller's
    // string is left as it was.
    if (file)
        *file = *it;
    return 1;
}

const QString& GetVrnoClipQtyFormat()
{
    static const QString format = QStringLiteral("VeltranoClipQty");
    return format;
}

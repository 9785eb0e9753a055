// The trace's fields and codes: defaults, comparison, data-type slots, keyword families,
// breakdown values, quick defaults, point texts and the small helpers on trace arrays.
#include "model/records/Trace.h"

#include "data/LkupLst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/BidCode.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/PtrArray.h"
#include "foundation/TextFile.h"
#include "model/records/PtSymLib.h"
#include "model/records/PtSymbol.h"

#include <QFile>

namespace {

// Gives a trace its defaults, comparison, text codes and derived values. The keyword tables pair a
// stored number with a stream word or a display name; setters and getters translate through them,
// and the list fillers reuse them for pick lists. DataTypes and VarNames run in parallel over four
// slots, whereas ShowQtys goes by data type, starting at Area. Defaults and quick defaults end by
// asking the point-symbol library for the symbol ID that belongs to the chosen style.
const RKwdEntry kDescStyleKwds[] = {{0, "None"}, {1, "Desc"}, {2, "Qty"}, {3, "Both"}, {4, "Det"}, {0, nullptr}};
const RKwdEntry kDescStyleNames[] = {{0, "No description or quantity display"},
                                     {1, "Display description"},
                                     {2, "Display quantity"},
                                     {3, "Display description and quantity"},
                                     {4, "Display detail number only"},
                                     {0, nullptr}};
const RKwdEntry kFillStyleKwds[] = {{0, "None"}, {1, "Solid"}, {2, "BDiag"}, {3, "Cross"}, {4, "XDiag"},
                                    {5, "FDiag"}, {6, "Horz"},  {7, "Vert"},  {0, nullptr}};
const RKwdEntry kFillStyleNames[] = {{0, " No fill"},          {1, "Solid color"},      {2, "Forward diagonal"},
                                     {3, "Horz/vert cross"},   {4, "Diagonal cross"},   {5, "Backward diagonal"},
                                     {6, "Horizontal lines"},  {7, "Vertical lines"},   {0, nullptr}};
// Listed with "None" first; the codes are the pen styles.
const RKwdEntry kLineStyleKwds[] = {{5, "None"}, {0, "Solid"},      {1, "Dash"}, {2, "Dot"},
                                    {3, "DashDot"}, {4, "DashDotDot"}, {0, nullptr}};
const RKwdEntry kLineStyleNames[] = {{5, " No line"},     {0, "Solid line"},         {1, "Dashed line"},
                                     {2, "Dotted line"},  {3, "Dash-dot line"},      {4, "Dash-dot-dot line"},
                                     {0, nullptr}};
const RKwdEntry kPtStyleKwds[] = {{0, "None"}, {1, "Cross"},  {2, "XDiag"},  {3, "Sqr"},    {4, "Crc"},
                                  {5, "Tri"},  {6, "SqrFrm"}, {7, "CrcFrm"}, {8, "TriFrm"}, {0, nullptr}};
const RKwdEntry kPtStyleNames[] = {{0, " None"},           {1, "Horz/vert cross"},   {2, "Diagonal cross"},
                                   {3, "Square - filled"}, {4, "Circle - filled"},   {5, "Triangle - filled"},
                                   {6, "Square frame"},    {7, "Circular frame"},    {8, "Triangular frame"},
                                   {0, nullptr}};
const RKwdEntry kSegDimKwds[] = {{0, "None"}, {1, "Dec"}, {2, "FtIn"}, {0, nullptr}};
const RKwdEntry kDataTypeNames[] = {{0, " No data type"}, {1, "Area"}, {2, "Count"}, {3, "Length"}, {4, "Perimeter"},
                                    {0, nullptr}};
// The position of a letter is the data type's code, so "L" is 3 and "X" is 5. SetDataTypeKwd and
// GetDataTypeKwd both depend on this order.
const char kDataTypeLetters[] = "NACLPX";

constexpr COLORREF kWhite = 0xFFFFFF;

int KwdId(const RKwdEntry* table, const QString& text, int unknown)
{
    const RKwdEntry* e = FindKwdByName(table, text);
    return e ? e->id : unknown;
}

// An id without a row gives an empty text.
QString KwdName(const RKwdEntry* table, int id)
{
    const RKwdEntry* e = FindKwdById(table, id);
    return e ? QString::fromUtf8(e->name) : QString();
}

}  // namespace

const RKwdEntry* TraceDescStyleKwds() { return kDescStyleKwds; }
const RKwdEntry* TraceDescStyleNames() { return kDescStyleNames; }
const RKwdEntry* TraceFillStyleKwds() { return kFillStyleKwds; }
const RKwdEntry* TraceFillStyleNames() { return kFillStyleNames; }
const RKwdEntry* TraceLineStyleKwds() { return kLineStyleKwds; }
const RKwdEntry* TraceLineStyleNames() { return kLineStyleNames; }
const RKwdEntry* TracePtStyleKwds() { return kPtStyleKwds; }
const RKwdEntry* TracePtStyleNames() { return kPtStyleNames; }
const RKwdEntry* TraceSegDimKwds() { return kSegDimKwds; }
const RKwdEntry* TraceDataTypeNames() { return kDataTypeNames; }

void CRTrace::SetDefaults()
{
    // Saved because the assignment below resets the whole object, this pointer included.
    CRTraceNode* const node = FolderNode;
    *this = CRTrace();
    FolderNode = node;
    // Must be 0 for the trace to count at all: IsSame and IsVisible return false at once for an
    // unset one.
    Unset = 0;
    DataTypes[0] = Length;
    LineStyle = LineNone;
    // COLORREF keeps blue in the high byte, so 0xFF0000 is pure blue and 0xFFE0E0 a pale one.
    FillColor = 0xFFE0E0;
    LineColor = 0xFF0000;
    PtColor = 0xFF0000;
    TextColor = 0xFF0000;
    PtSymID = CSbvPtSymLib::Get().GetIdByIndex(0);
}

// An unset trace equals nothing, itself included. Settings that draw nothing at the moment are
// passed over, so two traces without a line may differ in line width or colour and still be the
// same.
bool CRTrace::IsSame(const CRTrace& o, bool withBrkdn) const
{
    if (Unset || o.Unset)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (DataTypes[i] != o.DataTypes[i])
            return false;
    }
    if (LabelDisplay != o.LabelDisplay || LeaderSize != o.LeaderSize || SegLengths != o.SegLengths)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (ShowQtys[i] != o.ShowQtys[i])
            return false;
    }
    if (PtStyle != o.PtStyle)
        return false;
    // Point sizes matter only while something is drawn at the points or beside the line.
    if (PtStyle != PtNone || !PtText.isEmpty() || LabelDisplay != LabelNone || SegLengths) {
        if (PtOpacity != o.PtOpacity || PtSize != o.PtSize || TextSize != o.TextSize)
            return false;
    }
    if (PtColor != o.PtColor || TextColor != o.TextColor)
        return false;
    if (LineStyle != o.LineStyle || SegDims != o.SegDims || NegAreaWarn != o.NegAreaWarn)
        return false;
    if (LineStyle != LineNone) {
        if (LineClosed != o.LineClosed || Curved != o.Curved || LineOpacity != o.LineOpacity ||
            LineWidth != o.LineWidth || LineColor != o.LineColor)
            return false;
    }
    if (FillStyle != o.FillStyle || FillColor != o.FillColor || FillOpacity != o.FillOpacity)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (VarNames[i] != o.VarNames[i])
            return false;
    }
    if (Desc != o.Desc || LayerID != o.LayerID || Folder != o.Folder || ExtID != o.ExtID || BidCode != o.BidCode ||
        PtSymID != o.PtSymID || PtText != o.PtText)
        return false;
    return !withBrkdn || IsSameBrkdn(o);
}

// White counts as not drawn. The trace is visible when its points, line or fill have another
// colour and something to show in it; a line of width 0 has nothing to show.
bool CRTrace::IsVisible() const
{
    if (Unset)
        return false;
    if (PtColor != kWhite && (PtStyle != PtNone || !PtText.isEmpty() || LabelDisplay != LabelNone))
        return true;
    if (LineColor != kWhite && LineStyle != LineNone && LineWidth != 0)
        return true;
    return FillColor != kWhite && FillStyle != FillNone;
}

// A code outside Area to Variable empties the slot. The name is stored only for a variable, and a
// variable given without one keeps the name the slot already had.
void CRTrace::SetDataType(int slot, int code, const QString& name)
{
    if (slot < 0 || slot > 3)
        return;
    DataTypes[slot] = code >= Area && code <= Variable ? code : NoData;
    if (code == Variable && !name.isEmpty())
        VarNames[slot] = name;
}

QString CRTrace::GetDataTypeName(int slot) const
{
    if (slot < 0 || slot > 3)
        return {};
    return DataTypes[slot] == Variable ? VarNames[slot] : GetDataTypeCodeName(DataTypes[slot]);
}

void CRTrace::SetDataTypeKwd(int slot, const QString& text)
{
    if (slot < 0 || slot > 3)
        return;
    // Both parts are cleared first, so an empty or unknown text leaves the slot without a data
    // type and without an old variable name.
    VarNames[slot].clear();
    DataTypes[slot] = NoData;
    // "A" gives Area and "XDepth" a variable named Depth. A lone "X" goes through the letter table
    // and becomes a variable without a name.
    if (text.size() == 1) {
        const qsizetype at = QLatin1String(kDataTypeLetters).indexOf(text[0]);
        if (at >= 0)
            DataTypes[slot] = int(at);
    } else if (text.startsWith(QLatin1Char('X'))) {
        DataTypes[slot] = Variable;
        VarNames[slot] = text.mid(1);
    }
}

QString CRTrace::GetDataTypeKwd(int slot) const
{
    if (slot < 0 || slot > 3)
        return {};
    const int code = DataTypes[slot];
    // Keeps the index into the letter table within its six letters.
    if (code < NoData || code > Variable)
        return {};
    QString text{QLatin1Char(kDataTypeLetters[code])};
    if (code == Variable)
        text += VarNames[slot];
    return text;
}

int CRTrace::GetSlotUom(int slot, int lengthUom) const
{
    // A result of -1 covers both a bad slot and a slot whose data type has no unit.
    return slot < 0 || slot > 3 ? -1 : SlotUomOf(lengthUom, DataTypes[slot]);
}

// Flag i belongs to data type Area + i, not to slot i, so ConfirmHideQty searches the slots for
// that code.
void CRTrace::ConfirmHideQtys()
{
    for (int i = 0; i < 4; ++i) {
        if (!ShowQtys[i])
            ConfirmHideQty(ShowQtys[i], Area + i);
    }
}

// Asks for each slot that holds the data type; the first answer other than Yes sets the flag again
// and ends the questions. A type that is in no slot is hidden without asking.
void CRTrace::ConfirmHideQty(int& showFlag, int code)
{
    if (showFlag)
        return;
    const QByteArray name = GetDataTypeCodeName(code).toUtf8();
    for (int i = 0; i < 4; ++i) {
        if (DataTypes[i] != code)
            continue;
        const QString text = QString::asprintf("\"%s\" is assigned to Data Type %d.\nAre you Sure you want to hide \"%s\"?",
                                               name.constData(), i + 1, name.constData());
        // MB_DEFBUTTON2 presets No, so pressing Enter at once keeps the quantity shown.
        if (RMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
            showFlag = 1;
            return;
        }
    }
}

// In these keyword setters an unknown word selects the "none" style; the earlier setting is not
// kept.
void CRTrace::SetDescStyleKwd(const QString& text) { LabelDisplay = KwdId(kDescStyleKwds, text, LabelNone); }
QString CRTrace::GetDescStyleKwd() const { return KwdName(kDescStyleKwds, LabelDisplay); }
void CRTrace::SetFillStyleKwd(const QString& text) { FillStyle = KwdId(kFillStyleKwds, text, FillNone); }
QString CRTrace::GetFillStyleKwd() const { return KwdName(kFillStyleKwds, FillStyle); }
void CRTrace::SetLineStyleKwd(const QString& text) { LineStyle = KwdId(kLineStyleKwds, text, LineNone); }
QString CRTrace::GetLineStyleKwd() const { return KwdName(kLineStyleKwds, LineStyle); }

void CRTrace::SetPtStyleKwd(const QString& text)
{
    if (text.startsWith(QLatin1String("Cust"))) {
        // The decimal digits after the keyword, as atoi reads them.
        int n = 0;
        // The limit stops the loop before n * 10 can overflow: n is at most 8388606 here, so the
        // result is at most 83886069. "Cust12" gives PtCust + 12, and "Cust" alone gives PtCust.
        for (qsizetype i = 4; i < text.size() && text[i].isDigit() && n < 0x7FFFFF; ++i)
            n = n * 10 + text[i].digitValue();
        PtStyle = PtCust + n;
        return;
    }
    PtStyle = KwdId(kPtStyleKwds, text, PtNone);
}

QString CRTrace::GetPtStyleKwd() const
{
    if (PtStyle >= PtCust)
        return QStringLiteral("Cust") + QString::number(PtStyle - PtCust);
    return KwdName(kPtStyleKwds, PtStyle);
}

void CRTrace::SetFillStyle(int style) { FillStyle = style >= 1 && style <= 7 ? style : FillNone; }
// Unlike in SetFillStyle, 0 is a drawn style here, the solid line; codes outside 0 to 4 become
// LineNone.
void CRTrace::SetLineStyle(int style) { LineStyle = style >= 0 && style <= 4 ? style : LineNone; }

void CRTrace::SetPtSymbol(const CSbvPtSymbol* symbol)
{
    if (!symbol)
        return;
    // The style is the symbol's old index, so a symbol added later gives -1 and is told apart only
    // by its ID.
    PtStyle = symbol->IdxOld;
    PtSymID = symbol->ID;
}

void CRTrace::ReplaceExtID(const QString& id)
{
    if (id == ExtID)
        return;
    // Variables come from the extension being replaced, so their slots cannot stay. The first slot
    // falls back to Length so that the trace still has a data type; the others are emptied.
    for (int i = 0; i < 4; ++i) {
        if (DataTypes[i] == Variable) {
            DataTypes[i] = i == 0 ? Length : NoData;
            VarNames[i].clear();
        }
    }
    ExtID = id;
}

// A category stored with an empty value counts as found here, whereas ListBrkdnCats leaves it out.
bool CRTrace::GetBrkdnValue(const QString& category, QString& value) const
{
    const auto it = BrkdnValues.constFind(category);
    if (it == BrkdnValues.constEnd()) {
        value.clear();
        return false;
    }
    value = it.value();
    return true;
}

void CRTrace::ListBrkdnCats(QStringList& categories) const
{
    categories.clear();
    for (auto it = BrkdnValues.constBegin(); it != BrkdnValues.constEnd(); ++it) {
        if (!it.value().isEmpty())
            categories.append(it.key());
    }
}

void CRTrace::RemapBrkdnCats(const QMap<QString, QString>& oldToNew)
{
    // A second map lets categories trade places: with 1 to 2 and 2 to 1, renaming in place would
    // overwrite a value. Categories missing from oldToNew lose their value, and when two lead to
    // the same new one, the later key wins.
    QMap<QString, QString> kept;
    for (auto it = BrkdnValues.constBegin(); it != BrkdnValues.constEnd(); ++it) {
        const auto to = oldToNew.constFind(it.key());
        if (to != oldToNew.constEnd())
            kept.insert(to.value(), it.value());
    }
    BrkdnValues = kept;
}

QString CRTrace::GetBidCode() const
{
    if (!BidCode.isEmpty())
        return BidCode;
    // Refreshed before the check below reads them; the description stands in for an empty code
    // only while DfltDesc is on.
    RefreshBidCodePrefs();
    return GetBidCodePrefs().DfltDesc ? Desc : QString();
}

int CRTrace::GetWFlag(int* effective) const
{
    // The return value is the setting as stored. effective resolves it: yes and no stand as they
    // are, and any other setting turns the warning on for an area in the first slot or for a
    // filled trace.
    if (effective) {
        if (NegAreaWarn == WarnYes)
            *effective = 1;
        else if (NegAreaWarn == WarnNo)
            *effective = 0;
        else
            *effective = DataTypes[0] == Area || FillStyle != FillNone ? 1 : 0;
    }
    return NegAreaWarn;
}

// number counts from 0 and is shown from 1, and a backslash makes the next character literal:
// "P%\%" with number 4 gives "P5%". A backslash at the very end is dropped.
QString CRTrace::GetPointText(int number) const
{
    QString out;
    for (qsizetype i = 0; i < PtText.size(); ++i) {
        const QChar c = PtText[i];
        if (c == QLatin1Char('%')) {
            out += QString::number(number + 1);
        } else if (c == QLatin1Char('\\')) {
            if (++i >= PtText.size())
                break;
            out += PtText[i];
        } else {
            out += c;
        }
    }
    return out;
}

// The first letter picks a row regardless of case, so "Area 2" and "a" both take the area
// defaults, and the whole text becomes Desc. With another letter or no text, only the settings
// reset before the table and PtSymID change.
void CRTrace::SetQuickDefaults(const QString& text)
{
    LeaderSize = 0;
    Curved = 0;
    for (int& show : ShowQtys)
        show = 1;
    SegLengths = 0;
    struct Quick {
        char letter;
        int kind, fill;
        COLORREF fillColor;
        int fillOpacity, line, width;
        COLORREF lineColor;
        int lineOpacity, closed, warn, pt, ptSize;
        COLORREF ptColor;
    };
    // The values follow the order of Quick's fields. Row A, for example, is a solid fill, then a
    // solid line (0) of width 3, closed, with no point style.
    static const Quick kQuick[] = {
        {'A', Area, 1, 0x008000, -27, 0, 3, 0x008000, -204, 1, 1, 0, 100, 0xFFFFFF},
        {'C', Count, 0, 0xFFFFFF, -128, 5, 1, 0xFFFFFF, -204, 0, 0, 4, 60, 0x0000FF},
        {'L', Length, 0, 0xFFFFFF, -128, 0, 4, 0xFF0000, -255, 0, 0, 0, 60, 0xFFFFFF},
        {'P', Perimeter, 0, 0xFFFFFF, -128, 0, 4, 0xFF0080, -224, 1, 0, 0, 100, 0xFFFFFF},
    };
    const QChar first = text.isEmpty() ? QChar() : text[0].toUpper();
    for (const Quick& q : kQuick) {
        if (first != QLatin1Char(q.letter))
            continue;
        DataTypes[0] = q.kind;
        FillStyle = q.fill;
        FillColor = q.fillColor;
        FillOpacity = q.fillOpacity;
        LineStyle = q.line;
        LineWidth = q.width;
        LineColor = q.lineColor;
        LineOpacity = q.lineOpacity;
        LineClosed = q.closed;
        NegAreaWarn = q.warn;
        PtStyle = q.pt;
        PtSize = q.ptSize;
        PtColor = q.ptColor;
        TextColor = q.ptColor;
        PtOpacity = -204;
        TextSize = 100;
        Unset = 0;
        Desc = text;
        break;
    }
    // Looked up last so that the ID matches the style just chosen: "C" sets style 4, the filled
    // circle.
    PtSymID = CSbvPtSymLib::Get().GetIdByIndex(PtStyle);
}

void CRTrace::ResetLabelOpts(bool clearSegDims, bool lookUpSymbol)
{
    LeaderSize = 0;
    Curved = 0;
    for (int& show : ShowQtys)
        show = 1;
    SegLengths = 0;
    // The label text takes over the point colour, as in the quick defaults.
    TextColor = PtColor;
    if (clearSegDims)
        SegDims = SegDimNone;
    // Without a library symbol for PtStyle, the style becomes 2, the diagonal cross, and PtSymID
    // keeps its value.
    if (lookUpSymbol) {
        if (const CSbvPtSymbol* symbol = CSbvPtSymLib::Get().FindByIndex(PtStyle))
            PtSymID = symbol->ID;
        else
            PtStyle = 2;
    }
}

// Covers codes 0 to 4 only; a variable's name is kept in its slot, so GetDataTypeName takes it
// from VarNames.
QString GetDataTypeCodeName(int code) { return code >= 0 && code <= 4 ? KwdName(kDataTypeNames, code) : QString(); }

int SlotUomOf(int lengthUom, int code)
{
    switch (code) {
    case CRTrace::Count: return 0;
    case CRTrace::Length:
    case CRTrace::Perimeter: return lengthUom;
    // The area unit lies eight codes above its length unit: length unit 3 gives 11. Only 1 to 8
    // have such a partner.
    case CRTrace::Area: return lengthUom >= 1 && lengthUom <= 8 ? lengthUom + 8 : -1;
    default: return -1;
    }
}

void FillListFromKwds(CRLkupLst& list, const RKwdEntry* keywords, const RKwdEntry* names)
{
    list.Clear();
    // The end is told by the null name and not by the id, because 0 is also a real code.
    for (const RKwdEntry* e = keywords; e->name; ++e) {
        // Matched by id, so the two tables may list their rows in different orders.
        const RKwdEntry* name = FindKwdById(names, e->id);
        const QString desc = name ? QString::fromUtf8(name->name) : QString();
        list.AddItem(QString::fromUtf8(e->name), &desc);
    }
}

void FillDescStyleList(CRLkupLst& list) { FillListFromKwds(list, kDescStyleKwds, kDescStyleNames); }
void FillFillStyleList(CRLkupLst& list) { FillListFromKwds(list, kFillStyleKwds, kFillStyleNames); }
void FillLineStyleList(CRLkupLst& list) { FillListFromKwds(list, kLineStyleKwds, kLineStyleNames); }

// Items are keyed by code and variable name: "3," is Length, with nothing after the comma, and
// "5,Depth" is an extension variable named Depth.
void FillDataTypeList(const QString& extId, CRLkupLst& list)
{
    list.Clear();
    for (int code = 0; code <= 4; ++code) {
        const QString name = GetDataTypeCodeName(code);
        list.AddItem(QString::number(code) + QLatin1Char(','), &name);
    }
    if (extId.isEmpty())
        return;
    for (const QString& var : ListExtVars(extId))
        list.AddItem(QStringLiteral("5,") + var, &var);
}

// An empty ID, or one the manager has no standard for, gives an empty list; hidden variables are
// left out.
QStringList ListExtVars(const QString& extId)
{
    QStringList names;
    const CSbvExtStd* std = extId.isEmpty() ? nullptr : CSbvExtMgr::Get().FindStd(extId);
    if (!std)
        return names;
    for (int i = 0; i < std->GetVarCount(); ++i) {
        const CSbvExtVarInfo info = std->GetVarInfo(i);
        if (!info.Hide)
            names.append(info.Name);
    }
    return names;
}

void DeleteTraces(CRTracePtrArray& traces) { DeletePtrArrayObjs(traces); }

// The match is exact, case included, and the first of several wins. index is left alone when
// nothing matches, so test the returned pointer, not the index.
CRTrace* FindTraceByDesc(const CRTracePtrArray& traces, const QString& desc, int* index)
{
    for (size_t i = 0; i < traces.size(); ++i) {
        if (traces[i]->Desc == desc) {
            if (index)
                *index = int(i);
            return traces[i].get();
        }
    }
    return nullptr;
}

// Compares addresses, not contents, so an equal copy of the trace is not found and gives -1.
int FindPtrIndex(const CRTracePtrArray& traces, const CRTrace* trace)
{
    for (size_t i = 0; i < traces.size(); ++i) {
        if (traces[i].get() == trace)
            return int(i);
    }
    return -1;
}

int FindPtrIndex(const CRTraceRefArray& traces, const CRTrace* trace)
{
    for (size_t i = 0; i < traces.size(); ++i) {
        if (traces[i] == trace)
            return int(i);
    }
    return -1;
}

int GetTraceEditPrefKey(QString& key)
{
    key = RPref::DwgView_EditTrace;
    return 1;
}

// Appends without clearing. The names stand in code order, so a name's position equals its style
// code only if the list was empty before.
void FillPtStyleNames(QStringList& names)
{
    for (const RKwdEntry* e = kPtStyleNames; e->name; ++e)
        names.append(QString::fromUtf8(e->name));
}

// New entries go behind those already in the list. When the file cannot be read, the list stays as
// it was and message says why.
bool ReadCustomSymbolFile(const QString& path, QStringList& entries, QString& message)
{
    QString text;
    if (!ReadTextFile(path, text)) {
        message = QStringLiteral("Custom symbol description file doesn't exist:\n    %1").arg(path);
        return false;
    }
    // Pieces as a line reader with an 80-character buffer gives them: a line end closes a
    // piece, and a longer line is cut every 79 characters.
    constexpr qsizetype kPiece = 79;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), pos);
        const qsizetype stop = lineEnd < 0 ? text.size() : lineEnd + 1;
        // The line end counts towards the 79: a 78-character line is one piece, a 79-character
        // line gives a full piece and then an empty entry, and 100 characters give 79 and 21.
        const qsizetype len = std::min(stop - pos, kPiece);
        QString piece = text.mid(pos, len);
        pos += len;
        while (piece.endsWith(QLatin1Char('\n')))
            piece.chop(1);
        entries.append(piece);
    }
    return true;
}

void DeleteTraceLgnds(CRTraceLgndPtrArray& rows) { DeletePtrArrayObjs(rows); }

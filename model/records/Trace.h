// The trace style of a measurement, worksheet item or search pattern: its fields and codes, the
// operations on them, the compact one-line text form and the stream and label-option objects.
#pragma once

#include "foundation/Kwd.h"
#include "platform/wintypes.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CRLkupLst;
class CRStrmIn;
class CRStrmOut;
class CRTraceNode;
class CSbvPtSymbol;

class CRTrace {
public:
    // Data-type codes of the four slots.
    enum DataType : int { NoData = 0, Area = 1, Count = 2, Length = 3, Perimeter = 4, Variable = 5 };
    // Label display, fill, line, point and segment-dimension codes the other members test.
    enum : int { LabelNone = 0, LabelDesc = 1, LabelQty = 2, LabelBoth = 3, LabelDet = 4 };
    enum : int { FillNone = 0, FillSolid = 1 };
    enum : int { LineSolid = 0, LineNone = 5 };
    enum : int { PtNone = 0, PtCust = 9 };
    enum : int { SegDimNone = 0, SegDimDec = 1, SegDimFtIn = 2 };
    // Negative-area warning options.
    enum : int { WarnAuto = 0, WarnYes = 1, WarnNo = 2 };

    CRTrace() = default;

    // Set, slot 0 Length, no line, no fill, no point, texts and breakdown values emptied, the
    // point symbol that of the library's "#0"; the folder node stays.
    void SetDefaults();
    // Every member, the folder node link included.
    void Copy(const CRTrace& source) { *this = source; }
    // False when either trace is unset.
    bool IsSame(const CRTrace& other, bool withBrkdn) const;
    bool IsSameBrkdn(const CRTrace& other) const { return BrkdnValues == other.BrkdnValues; }
    // Whether anything of it shows on a white page.
    bool IsVisible() const;

    bool IsUnset() const { return Unset != 0; }
    // The first data-type slot: what the measurement mainly reports.
    int GetKind() const { return DataTypes[0]; }

    // Data-type slots 0 to 3. Codes 1 to 5 are kept, any other stores 0; an empty name keeps
    // the slot's variable name.
    void SetDataType(int slot, int code, const QString& name);
    QString GetDataTypeName(int slot) const;
    // The stored letter form: "N", "A", "C", "L", "P", or "X" and the variable name.
    void SetDataTypeKwd(int slot, const QString& text);
    QString GetDataTypeKwd(int slot) const;
    // The unit a slot's quantity is labelled in, for a length unit; -1 when it has none.
    int GetSlotUom(int slot, int lengthUom) const;
    // Asks before hiding a quantity that a data-type slot reports; No shows it again.
    void ConfirmHideQtys();
    void ConfirmHideQty(int& showFlag, int code);

    // Keyword forms of the coded members; an unknown keyword gives the style's default.
    void SetDescStyleKwd(const QString& text);
    QString GetDescStyleKwd() const;
    void SetFillStyleKwd(const QString& text);
    QString GetFillStyleKwd() const;
    void SetLineStyleKwd(const QString& text);
    QString GetLineStyleKwd() const;
    // "Cust" and a decimal number for custom symbols.
    void SetPtStyleKwd(const QString& text);
    QString GetPtStyleKwd() const;
    // 1 to 7 kept, anything else no fill.
    void SetFillStyle(int style);
    // 0 to 4 kept, anything else no line.
    void SetLineStyle(int style);
    // The symbol's old index and ID; null changes nothing.
    void SetPtSymbol(const CSbvPtSymbol* symbol);
    // A new extension template: slots that named its variables go back to Length (slot 0) or
    // no data, their names cleared; the same ID changes nothing.
    void ReplaceExtID(const QString& id);

    const QString& GetExtID() const { return ExtID; }
    void SetExtID(const QString& id) { ExtID = id; }
    const QString& GetPtSymID() const { return PtSymID; }
    void SetLayerID(const QString& id) { LayerID = id; }
    void SetPntText(const QString& text) { PtText = text; }

    // Breakdown values by category ID.
    bool GetBrkdnValue(const QString& category, QString& value) const;
    void SetBrkdnValue(const QString& category, const QString& value) { BrkdnValues.insert(category, value); }
    // The categories whose value is not empty.
    void ListBrkdnCats(QStringList& categories) const;
    // Entries of mapped categories move to the new ID; the others are dropped.
    void RemapBrkdnCats(const QMap<QString, QString>& oldToNew);
    // The current property's entry text; a category the breakdown manager does not know is
    // dropped.
    void ReadBrkdnEntry(CRStrmIn& in);
    void WriteBrkdnEntries(CRStrmOut& out, const QString& key) const;

    // The bid code, or the description when it is empty and "BidCode/DfltDesc" is on.
    QString GetBidCode() const;
    // The warning option; *effective tells whether negative areas are warned about.
    int GetWFlag(int* effective) const;
    // The point text for point index number ('%' gives number + 1, '\' quotes the next one).
    QString GetPointText(int number) const;
    // The look of a quick measurement by the text's first letter ("A", "C", "L", "P").
    void SetQuickDefaults(const QString& text);
    // Leader, curves, show flags, segment lengths and text colour back to their plain form;
    // with lookUpSymbol the point-symbol ID follows the point style.
    void ResetLabelOpts(bool clearSegDims, bool lookUpSymbol);

    // One line of comma-separated items; empty for an unset trace.
    void ToStr(QString& text) const;
    // An empty text makes the trace unset and changes nothing else. Never fails: missing items
    // take their defaults, and codes out of range their style's default.
    void FromStr(const QString& text, bool lookUpSymbol = false);

    // The trace object: "Text" and one "WBS" per breakdown value.
    void WriteObj(CRStrmOut& out) const;
    // The properties of the current object level until it ends.
    void ReadObj(CRStrmIn& in, bool lookUpSymbol);
    // The label options that have no column of their own in the standards table.
    void WriteLabelOpts(CRStrmOut& out) const;
    void ReadLabelOpts(CRStrmIn& in);

    int DataTypes[4] = {0, 0, 0, 0};
    int LabelDisplay = 0;
    int FillStyle = 0;
    int FillOpacity = 1;
    int LeaderSize = 0;
    int LineStyle = 0;
    int LineOpacity = 2;
    int LineWidth = 1;
    int NegAreaWarn = 0;
    int PtStyle = 0;
    int PtOpacity = 3;
    int PtSize = 100;
    int TextSize = 100;
    int SegDims = 0;
    int Unset = 1;
    int LineClosed = 0;
    int Curved = 0;
    int ShowQtys[4] = {1, 1, 1, 1};  // Area, Count, Length, Perimeter
    int SegLengths = 0;
    COLORREF FillColor = 0;
    COLORREF LineColor = 0;
    COLORREF PtColor = 0;
    COLORREF TextColor = 0;
    QString BidCode;
    QString Desc;
    QString VarNames[4];
    QString ExtID;
    QString Folder;
    QString LayerID;
    QString PtSymID;
    QString PtText;
    QMap<QString, QString> BrkdnValues;
    // The folder of a standard trace while a folder tree shows it; not owned.
    CRTraceNode* FolderNode = nullptr;
};

using CRTracePtrArray = std::vector<std::unique_ptr<CRTrace>>;
using CRTraceRefArray = std::vector<CRTrace*>;

// The name of data-type codes 0 to 4; empty for any other.
QString GetDataTypeCodeName(int code);
// The unit of a quantity of that data type for a length unit (units table ids); -1 for no
// data, an extension variable, an unknown code or an area of an unknown length unit.
int SlotUomOf(int lengthUom, int code);

// Keywords (as stored) and display names of the coded members, as {code, text} tables in list
// order.
const RKwdEntry* TraceDescStyleKwds();
const RKwdEntry* TraceDescStyleNames();
const RKwdEntry* TraceFillStyleKwds();
const RKwdEntry* TraceFillStyleNames();
const RKwdEntry* TraceLineStyleKwds();
const RKwdEntry* TraceLineStyleNames();
const RKwdEntry* TracePtStyleKwds();
const RKwdEntry* TracePtStyleNames();
const RKwdEntry* TraceSegDimKwds();
const RKwdEntry* TraceDataTypeNames();

// Empties the list, then one item per keyword: the keyword as abbreviation, its display name
// (the entry of the same code) as description.
void FillListFromKwds(CRLkupLst& list, const RKwdEntry* keywords, const RKwdEntry* names);
void FillDescStyleList(CRLkupLst& list);
void FillFillStyleList(CRLkupLst& list);
void FillLineStyleList(CRLkupLst& list);
// The data types 0 to 4 ("code," abbreviations), then the visible variables of the extension.
void FillDataTypeList(const QString& extId, CRLkupLst& list);

// The visible variables of the extension manager's template in template order; none for a
// template it does not know.
QStringList ListExtVars(const QString& extId);

void DeleteTraces(CRTracePtrArray& traces);
// The first trace described exactly so, or null.
CRTrace* FindTraceByDesc(const CRTracePtrArray& traces, const QString& desc, int* index = nullptr);
int FindPtrIndex(const CRTracePtrArray& traces, const CRTrace* trace);
int FindPtrIndex(const CRTraceRefArray& traces, const CRTrace* trace);
// The setting under which the trace dialogs keep the standard trace of new measurements.
int GetTraceEditPrefKey(QString& key);
// Appends the display names of the point styles 0 to 8.
void FillPtStyleNames(QStringList& names);
// The file's lines in pieces of at most 79 characters; false with the message when it cannot
// be opened.
bool ReadCustomSymbolFile(const QString& path, QStringList& entries, QString& message);

// One row of a trace legend: the page total of the trace's quantity in its unit.
struct CRTraceLgnd {
    double Qty = 0.0;
    QString Uom;
    CRTrace Trace;
};
using CRTraceLgndPtrArray = std::vector<std::unique_ptr<CRTraceLgnd>>;
void DeleteTraceLgnds(CRTraceLgndPtrArray& rows);

// The stream form of an item node: its "ItemNode" object in a transfer file and the same
// properties in the variable part of its row.
#include "model/projects/SbvItemNode.h"

#include "foundation/Kwd.h"
#include "foundation/Strm.h"
#include "foundation/StrmProps.h"
#include "foundation/Units.h"
#include "model/records/Trace.h"

#include <climits>

namespace {

// Writes an item node as named properties and reads it back. WriteProps spells the names itself,
// while ReadStream finds them through kItemProps and switches on the ids, so a new property needs
// the enum, the table, the writer and the switch to agree. Properties that are empty are mostly
// left out, and reading touches just the members whose properties are present, so the node should
// be fresh before ReadStream. A long description travels in two parts that are joined at the end.
enum RItemProp : int {
    PropBrkdnCode, PropDesc, PropDataType, PropDecPlaces, PropLevel, PropDoxAsn, PropNodeID, PropTraceOvrd,
    PropValidID, PropValue, PropTrace, PropFmla, PropUomBase, PropUomDsp, PropGuid, PropLayer, PropStdExt,
    PropDTypNoun, PropBidCode, PropValStat, PropDescEx, PropCostbook, PropQuoteID,
};

// The null name marks the end; the id 0 beside it cannot, because PropBrkdnCode is 0 as well.
const RKwdEntry kItemProps[] = {
    {PropBrkdnCode, "BrkdnCode"}, {PropDesc, "Desc"},         {PropDataType, "DataType"}, {PropDecPlaces, "DecPlaces"},
    {PropLevel, "Level"},         {PropDoxAsn, "DoxAsn"},     {PropNodeID, "NodeID"},     {PropTraceOvrd, "TraceOvrd"},
    {PropValidID, "ValidID"},     {PropValue, "Value"},       {PropTrace, "Trace"},       {PropFmla, "Fmla"},
    {PropUomBase, "UomBase"},     {PropUomDsp, "UomDsp"},     {PropGuid, "Guid"},         {PropLayer, "Layer"},
    {PropStdExt, "StdExt"},       {PropDTypNoun, "DTypNoun"}, {PropBidCode, "BidCode"},   {PropValStat, "ValStat"},
    {PropDescEx, "DescEx"},       {PropCostbook, "Costbook"}, {PropQuoteID, "QuoteID"},   {0, nullptr},
};

// An unknown unit gives an empty text, which WriteIfSet then leaves out.
QString UnitName(int id)
{
    const RUomInfo* u = GetUomInfo(id);
    return u ? QString::fromLatin1(u->name) : QString();
}

void WriteIfSet(CRStrmOut& out, const char* name, const QString& text)
{
    if (!text.isEmpty())
        out.WriteStr(QLatin1String(name), text);
}

// Types whose value is entered, not computed from measurements.
bool HasEnteredValue(int type)
{
    return type == ItemTypeNone || type == ItemTypeFormula || type == ItemTypeNumber || type == ItemTypeText;
}

}  // namespace

// The first eight properties are written even when empty or zero; the later ones only when they
// hold something.
void CSbvItemNode::WriteProps(CRStrmOut& out) const
{
    // Desc carries what fits the description column and DescEx the remainder. With a cut of 100, a
    // description of 130 characters is written as 100 and 30.
    const int cut = DescColumnLength(INT_MAX);
    out.WriteStr(QStringLiteral("BrkdnCode"), BrkdnCode);
    out.WriteStr(QStringLiteral("Desc"), Desc.left(cut));
    out.WriteStr(QStringLiteral("DataType"), ItemDataTypeLetter(DataType));
    out.WriteInt(QStringLiteral("DecPlaces"), DecPlaces);
    out.WriteInt(QStringLiteral("Level"), Level);
    out.WriteBool(QStringLiteral("DoxAsn"), DoxAsn != 0);
    out.WriteStr(QStringLiteral("NodeID"), NodeID);
    out.WriteBool(QStringLiteral("TraceOvrd"), TraceOvrd != 0);
    WriteIfSet(out, "ValidID", ValidID);
    // A value computed from measurements is not stored here, as it can be summed again from them.
    if (HasEnteredValue(DataType))
        WriteIfSet(out, "Value", Value);
    QString trace;
    m_trace->ToStr(trace);
    WriteIfSet(out, "Trace", trace);
    if (DataType == ItemTypeFormula)
        WriteIfSet(out, "Fmla", Fmla);
    // A base unit of -1 means the unit is free text, which goes out under the same property name
    // as a listed unit.
    WriteIfSet(out, "UomBase", UomBase == -1 ? UomBaseText : UnitName(UomBase));
    if (UomDisplay != -1)
        WriteIfSet(out, "UomDsp", UnitName(UomDisplay));
    WriteIfSet(out, "Guid", ItemGuid);
    // The layer belongs to the trace object but travels as a property of its own.
    WriteIfSet(out, "Layer", m_trace->LayerID);
    WriteIfSet(out, "StdExt", StdExtID);
    WriteIfSet(out, "DTypNoun", DTypNoun);
    WriteIfSet(out, "BidCode", BidCode);
    WriteIfSet(out, "ValStat", ValStatus);
    // A description exactly as long as the cut needs no second part.
    if (cut < Desc.size())
        out.WriteStr(QStringLiteral("DescEx"), Desc.mid(cut));
    WriteIfSet(out, "Costbook", CostBook);
    WriteIfSet(out, "QuoteID", QuoteID);
}

void CSbvItemNode::ReadStream(CRStrmIn& in)
{
    QString descEx;
    ReadPropsOf(in, kItemProps, [&](int id) {
        switch (id) {
        case PropBrkdnCode: BrkdnCode = in.GetStr(); break;
        case PropDesc: Desc = in.GetStr(); break;
        case PropDataType: DataType = ItemDataTypeFromLetter(in.GetStr()); break;
        case PropDecPlaces: DecPlaces = in.GetInt(); break;
        case PropLevel: Level = in.GetInt(); break;
        case PropDoxAsn: DoxAsn = in.GetBool(); break;
        case PropNodeID: NodeID = in.GetStr(); break;
        case PropTraceOvrd: TraceOvrd = in.GetBool(); break;
        case PropValidID: ValidID = in.GetStr(); break;
        case PropValue: Value = in.GetStr(); break;
        case PropTrace: SetTraceText(in.GetStr()); break;
        case PropFmla: Fmla = in.GetStr(); break;
        case PropUomBase: {
            const QString text = in.GetStr();
            // The stream does not tell a listed unit from free text, so the name is looked up and
            // the text is passed along with the result.
            SetBaseUnit(FindUomByName(text), text);
            break;
        }
        case PropUomDsp: UomDisplay = FindUomByName(in.GetStr()); break;
        case PropGuid: ItemGuid = in.GetStr(); break;
        case PropLayer: m_trace->LayerID = in.GetStr(); break;
        case PropStdExt: SetStdExtId(in.GetStr()); break;
        case PropDTypNoun: DTypNoun = in.GetStr(); break;
        case PropBidCode: BidCode = in.GetStr(); break;
        case PropValStat: ValStatus = in.GetStr(); break;
        // Collected apart from Desc, because reading Desc assigns it and would wipe a part that
        // had been appended earlier. Several parts join in stream order.
        case PropDescEx: descEx += in.GetStr(); break;
        case PropCostbook: CostBook = in.GetStr(); break;
        case PropQuoteID: QuoteID = in.GetStr(); break;
        }
    });
    Desc += descEx;
}

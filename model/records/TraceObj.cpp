// The trace's property-stream forms: the trace object, its breakdown entries and the
// label-options object that the standard-trace record keeps in its variable part.
#include "model/records/Trace.h"

#include "foundation/Strm.h"
#include "foundation/TextEsc.h"
#include "foundation/ValueList.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/PtSymLib.h"
#include "model/records/PtSymbol.h"

namespace {

// Saves and restores a trace as named properties in two separate forms. The object form wraps the
// compact text of ToStr and FromStr and adds one property per breakdown entry, as that text
// carries none. The label-options form writes its fields one by one. Both share the breakdown
// helpers, and both readers loop over Next until the object ends, so properties may come in any
// order and an absent one leaves its field as it was.
enum : int { ObjText = 0, ObjWbs = 1 };
const RKwdEntry kObjKwds[] = {{ObjText, "Text"}, {ObjWbs, "WBS"}, {0, nullptr}};

enum : int { OptLeader = 0, OptCurved = 1, OptSegDim = 2, OptPtSym = 3, OptTxtCr = 4, OptWbs = 5, OptShowVars = 6,
             OptSegLn = 7 };
// Rows are found by id, not by position, so their order may differ from the enum. WriteLabelOpts
// uses the row it finds without a null test, so an id written there must have a row here.
const RKwdEntry kLabelOptKwds[] = {{OptLeader, "Leader"}, {OptCurved, "Curved"},     {OptPtSym, "PtSym"},
                                   {OptSegDim, "SegDim"}, {OptTxtCr, "TxtCr"},       {OptWbs, "WBS"},
                                   {OptShowVars, "ShowVars"}, {OptSegLn, "SegLn"},   {0, nullptr}};

// Category and value as two escaped comma-list items; an empty category keeps its place.
QString BrkdnEntryText(const QString& category, const QString& value)
{
    return EscapeWithBackslash(category, QLatin1Char(',')) + QLatin1Char(',') +
           EscapeWithBackslash(value, QLatin1Char(','));
}

}  // namespace

void CRTrace::WriteBrkdnEntries(CRStrmOut& out, const QString& key) const
{
    for (auto it = BrkdnValues.constBegin(); it != BrkdnValues.constEnd(); ++it)
        out.WriteStr(key, BrkdnEntryText(it.key(), it.value()));
}

// Takes one entry per call, so the calling loop gathers repeated properties. An entry whose
// category the breakdown manager does not know is dropped.
void CRTrace::ReadBrkdnEntry(CRStrmIn& in)
{
    const QString text = in.GetStr();
    qsizetype pos = 0;
    // Both reads advance the same pos, so the category must be read before the value.
    const QString category = ReadCommaStr(text, pos);
    const QString value = ReadCommaStr(text, pos);
    if (CSbvBrkdnMgr::Get().LookupCat(category))
        BrkdnValues.insert(category, value);
}

void CRTrace::WriteObj(CRStrmOut& out) const
{
    QString text;
    // An unset trace gives an empty text, which FromStr turns back into Unset.
    ToStr(text);
    out.WriteStr(QString::fromLatin1(kObjKwds[0].name), text);
    WriteBrkdnEntries(out, QString::fromLatin1(kObjKwds[1].name));
}

void CRTrace::ReadObj(CRStrmIn& in, bool lookUpSymbol)
{
    while (in.Next()) {
        switch (in.MatchProp(kObjKwds)) {
        // FromStr uses lookUpSymbol just for a text that ends before the label options, when it
        // resets them.
        case ObjText: FromStr(in.GetStr(), lookUpSymbol); break;
        case ObjWbs: ReadBrkdnEntry(in); break;
        default:
            // An unknown nested object is left as a whole, so that its properties are not matched
            // against this table.
            if (in.IsObject())
                in.LeaveLevels(-1);
            break;
        }
    }
}

void CRTrace::WriteLabelOpts(CRStrmOut& out) const
{
    auto key = [](int id) { return QString::fromLatin1(FindKwdById(kLabelOptKwds, id)->name); };
    out.WriteInt(key(OptLeader), LeaderSize);
    out.WriteBool(key(OptCurved), Curved != 0);
    out.WriteStr(key(OptPtSym), PtSymID);
    out.WriteKwd(key(OptSegDim), TraceSegDimKwds(), SegDims);
    // The colour goes out as a signed number and the cast in ReadLabelOpts restores it: 0xFFFFFFFF
    // is written as -1.
    out.WriteInt(key(OptTxtCr), std::int32_t(TextColor));
    WriteBrkdnEntries(out, key(OptWbs));
    QString show;
    for (const int flag : ShowQtys)
        show += flag ? QLatin1Char('1') : QLatin1Char('0');
    out.WriteStr(key(OptShowVars), show);
    out.WriteBool(key(OptSegLn), SegLengths != 0);
}

void CRTrace::ReadLabelOpts(CRStrmIn& in)
{
    while (in.Next()) {
        switch (in.MatchProp(kLabelOptKwds)) {
        case OptLeader: LeaderSize = in.GetInt(); break;
        case OptCurved: Curved = in.GetBool() ? 1 : 0; break;
        case OptSegDim: {
            const int id = in.MatchStr(TraceSegDimKwds());
            // An unknown word gives a negative id and leaves SegDims unchanged.
            if (id >= 0)
                SegDims = id;
            break;
        }
        case OptPtSym:
            PtSymID = in.GetStr();
            // The ID is kept even when the library has no such symbol; PtStyle then keeps its
            // earlier value.
            if (const CSbvPtSymbol* symbol = CSbvPtSymLib::Get().Lookup(PtSymID))
                PtStyle = symbol->IdxOld;
            break;
        case OptTxtCr: TextColor = COLORREF(in.GetInt()); break;
        case OptWbs: ReadBrkdnEntry(in); break;
        case OptShowVars: {
            const QString show = in.GetStr();
            // Only a '0' hides a quantity, and missing places count as shown: "01" gives 0, 1, 1,
            // 1.
            for (int i = 0; i < 4; ++i)
                ShowQtys[i] = i < show.size() && show[i] == QLatin1Char('0') ? 0 : 1;
            break;
        }
        case OptSegLn: SegLengths = in.GetBool() ? 1 : 0; break;
        default:
            if (in.IsObject())
                in.LeaveLevels(-1);
            break;
        }
    }
}

// The stored body of a takeoff measurement: its properties in keyword-table order, and the
// reader that maps identifiers through an import context.
#include "model/doxels/SbvDoxTko.h"

#include "model/extensions/SbvExtMgr.h"
#include "foundation/Font.h"
#include "foundation/Strm.h"
#include "foundation/Units.h"
#include "model/doxels/DoxStrmCtx.h"
#include "model/doxels/SbvMPTko.h"
#include "model/records/PtSymLib.h"
#include "model/records/StrmLayerMap.h"
#include "model/records/TkoBrkdn.h"
#include "model/records/Trace.h"

#include <QHash>

namespace {

enum : int { KwItem, KwTrace, KwTrFreeze, KwScaleID, KwXPerPix, KwYPerPix, KwUomLn, KwDescLf, KwDescTp, KwLayer,
             KwExtInst, KwPSrch, KwPSrchLeg, KwMPTko, KwFont, KwCreated, KwExtAsn, KwCreatedBy, KwBrkdn, KwLeaderIdx };

const RKwdEntry kTkoKeys[] = {
    {KwItem, "Item"},           {KwTrace, "Trace"},       {KwTrFreeze, "TrFreeze"},   {KwScaleID, "ScaleID"},
    {KwXPerPix, "XActPerPix"},  {KwYPerPix, "YActPerPix"}, {KwUomLn, "UomLn"},        {KwDescLf, "DescLf"},
    {KwDescTp, "DescTp"},       {KwLayer, "Layer"},       {KwExtInst, "ExtInst"},     {KwPSrch, "PSrch"},
    {KwPSrchLeg, "PSrchLeg"},   {KwMPTko, "MPTko"},       {KwFont, "Font"},           {KwCreated, "Created"},
    {KwExtAsn, "ExtAsn"},       {KwCreatedBy, "CreatedBy"}, {KwBrkdn, "Brkdn"},       {KwLeaderIdx, "LeaderIdx"},
    {0, nullptr},
};

QString Key(int id) { return QString::fromLatin1(FindKwdById(kTkoKeys, id)->name); }

// Matched once for every property of every measurement read.
const CRKwdIndex kTkoIndex(kTkoKeys);

// The measurements of one trace read on a thread share one record: what the trace text makes
// of the same record is kept for the next measurement that reads that text into it (a new
// measurement's record is the one all new measurements share). The entries hold their records,
// so none is ever changed; a measurement changing its trace copies it first.
struct RTraceRead {
    std::shared_ptr<const CRTrace> from;
    std::shared_ptr<const CRTrace> made;
};
constexpr qsizetype kMaxTraceReads = 256;

// The trace text is the key as its UTF-8 bytes: as the stream holds it, it needs no text made
// of it when the record is known.
std::shared_ptr<const CRTrace> SharedTraceRead(const std::shared_ptr<const CRTrace>& from, CRStrmIn& in)
{
    thread_local QHash<QByteArray, RTraceRead> reads;
    QByteArrayView ascii;
    const bool peeked = in.PeekAsciiStr(ascii);
    QString text;
    QByteArray key;
    if (peeked) {
        key = QByteArray::fromRawData(ascii.data(), ascii.size());
    } else {
        text = in.GetStr();
        key = text.toUtf8();
    }
    auto found = reads.find(key);
    if (found != reads.end() && found->from == from)
        return found->made;
    if (peeked) {
        text = QString::fromLatin1(ascii.data(), ascii.size());
        key = QByteArray(ascii.data(), ascii.size());
    }
    auto made = std::make_shared<CRTrace>(*from);
    made->FromStr(text, false);
    if (found == reads.end() && reads.size() >= kMaxTraceReads)
        reads.clear();
    reads.insert(key, RTraceRead{from, made});
    return made;
}

}  // namespace

void CSbvDoxTko::WriteBody(CRStrmOut& out, RDoxStrmCtx* context) const
{
    for (const CRTkoItem& item : m_tko.Items) {
        if (item.GetCount() > 0)
            item.WriteItem(out);
    }
    QString trace;
    m_trace->ToStr(trace);
    out.WriteStr(Key(KwTrace), trace);
    out.WriteBool(Key(KwTrFreeze), m_tko.TrFreeze != 0);
    out.WriteStr(Key(KwScaleID), m_tko.ScaleID);
    out.WriteDouble(Key(KwXPerPix), m_tko.XPerPix, 12);
    out.WriteDouble(Key(KwYPerPix), m_tko.YPerPix, 12);
    out.WriteStr(Key(KwUomLn), GetUomKey(m_tko.LengthUom));
    if (m_tko.LabelLeft != -1)
        out.WriteInt(Key(KwDescLf), m_tko.LabelLeft);
    if (m_tko.LabelTop != -1)
        out.WriteInt(Key(KwDescTp), m_tko.LabelTop);
    if (context)
        context->GetLayerMap().WriteTraceLayer(m_trace.get(), out, Key(KwLayer));
    if (m_ext) {
        out.BeginObject(Key(KwExtInst));
        m_ext->WriteProps(out);
        out.EndObject();
    }
    out.WriteInt(Key(KwPSrchLeg), m_tko.PSrchLeg);
    if (m_mpTko)
        m_mpTko->Write(out, context);
    if (m_font) {
        out.BeginObject(Key(KwFont));
        m_font->WriteProps(out);
        out.EndObject();
    }
    // The stored form keeps 32 bits of the creation time.
    out.WriteInt(Key(KwCreated), std::int32_t(std::uint32_t(m_tko.Created & 0xFFFFFFFF)));
    out.WriteInt(Key(KwExtAsn), m_tko.ExtAsn);
    out.WriteStr(Key(KwCreatedBy), m_vals.CreatedBy);
    for (const auto& value : m_brkdns) {
        out.BeginObject(Key(KwBrkdn));
        value->Write(out);
        out.EndObject();
    }
    out.WriteInt(Key(KwLeaderIdx), m_tko.LeaderIdx);
}

void CSbvDoxTko::ReadProps(CRStrmIn& in, RDoxStrmCtx* context)
{
    ClearBody();
    CSbvDox::ReadProps(in, context);
}

CRTkoItem& CSbvDoxTko::FillItem()
{
    if (m_tko.Items.empty() || m_tko.Items.back().GetCount() > 0)
        m_tko.Items.emplace_back();
    return m_tko.Items.back();
}

void CSbvDoxTko::ReadTrace(CRStrmIn& in, RDoxStrmCtx* context)
{
    InvalidateDesc();
    if (!context) {
        m_trace = SharedTraceRead(m_trace, in);
        return;
    }
    CRTrace* trace = EditTrace();
    trace->FromStr(in.GetStr(), true);
    if (!trace->GetExtID().isEmpty())
        trace->SetExtID(context->MapID(RDoxStrmCtx::IdExtStd, trace->GetExtID()));
    // The point symbol: a custom one travels by ID (the stream brought it ahead of the doxel,
    // so the manager maps it), a built-in style names its library symbol. The ID goes first:
    // the text form keeps no negative style, so a symbol added later reads as style 0.
    CSbvPtSymLib& lib = CSbvPtSymLib::Get();
    QString id;
    if (!trace->GetPtSymID().isEmpty())
        id = context->MapID(RDoxStrmCtx::IdPtSymbol, trace->GetPtSymID());
    const CSbvPtSymbol* symbol = nullptr;
    if (id.isEmpty() && trace->PtStyle >= 0 && trace->PtStyle <= 8)
        symbol = lib.FindByIndex(trace->PtStyle);
    if (symbol)
        id = symbol->ID;
    if (id.isEmpty()) {
        symbol = lib.FindByIndex(trace->PtStyle);
        if (!symbol)
            symbol = lib.FindByIndex(4);
        if (symbol)
            id = symbol->ID;
    }
    trace->PtSymID = id;
}

void CSbvDoxTko::ReadBrkdn(CRStrmIn& in, RDoxStrmCtx* context)
{
    CSbvTkoBrkdn value;
    value.Read(in);
    if (value.Code.isEmpty())
        return;
    if (context) {
        QString mapped;
        if (!context->MapBrkdnCat(QString::number(value.CatID), mapped))
            return;
        value.CatID = mapped.toInt();
    } else if (!value.HasCat()) {
        return;
    }
    SetTkoBrkdn(value.CatID, value.CodeID, value.Code);
}

void CSbvDoxTko::ReadBodyProp(CRStrmIn& in, RDoxStrmCtx* context)
{
    switch (in.MatchProp(kTkoIndex)) {
    case KwItem:
        if (!FillItem().ReadItem(in))
            in.AddError(0, QStringLiteral("Point coordinates out of range"), true);
        break;
    case KwTrace: ReadTrace(in, context); break;
    case KwTrFreeze: m_tko.TrFreeze = in.GetBool() ? 1 : 0; break;
    case KwScaleID: {
        const QString id = in.GetStr();
        m_tko.ScaleID = context && !id.isEmpty() ? context->MapID(RDoxStrmCtx::IdScale, id) : id;
        ApplyScale();
        break;
    }
    case KwXPerPix: m_tko.XPerPix = in.GetDouble(); break;
    case KwYPerPix: m_tko.YPerPix = in.GetDouble(); break;
    case KwUomLn: m_tko.LengthUom = FindUomByKey(in.GetStr()); break;
    case KwDescLf: m_tko.LabelLeft = in.GetInt(); break;
    case KwDescTp: m_tko.LabelTop = in.GetInt(); break;
    case KwLayer: {
        const QString desc = in.GetStr();
        if (context && !desc.isEmpty())
            context->GetLayerMap().SetTraceLayer(desc, *EditTrace());
        break;
    }
    case KwExtInst: {
        m_ext.reset();
        std::unique_ptr<CSbvExtInst> inst;
        if (!m_trace->GetExtID().isEmpty())
            inst = CSbvExtMgr::Get().CreateInst(m_trace->GetExtID());
        if (!inst) {
            in.LeaveLevels(-1);
            break;
        }
        m_ext = std::move(inst);
        m_ext->Attach(this);
        m_ext->ReadProps(in);
        m_ext->Recalc();
        break;
    }
    case KwPSrch: m_tko.PSrchLeg = in.GetBool() ? 1 : 0; break;
    case KwPSrchLeg: m_tko.PSrchLeg = in.GetInt(); break;
    case KwMPTko:
        m_mpTko = std::make_unique<CSbvMPTko>(this);
        m_mpTko->Read(in, context);
        break;
    case KwFont:
        m_font = std::make_unique<CRFont>();
        m_font->ReadProps(in);
        break;
    case KwCreated:
        // Zero-extended, so that times after 2038 keep their meaning.
        m_tko.Created = std::int64_t(std::uint32_t(in.GetInt()));
        break;
    case KwExtAsn: m_tko.ExtAsn = in.GetInt(); break;
    case KwCreatedBy: m_vals.CreatedBy = in.GetStr(); break;
    case KwBrkdn: ReadBrkdn(in, context); break;
    case KwLeaderIdx: m_tko.LeaderIdx = in.GetInt(); break;
    default: break;
    }
}

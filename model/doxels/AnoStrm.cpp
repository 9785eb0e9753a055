// The stored body of annotations: points, colours, font, line, layer, link target, arrow and
// transparency.
#include "model/doxels/SbvDoxAno.h"

#include "foundation/Font.h"
#include "foundation/Strm.h"
#include "model/doxels/DoxStrmCtx.h"
#include "model/records/StrmLayerMap.h"

namespace {

// Writes an annotation's properties under keywords and reads them back one property at a time,
// with one key table serving both directions. Each writer puts the points first and the shared
// properties after them. On reading, a derived class handles the keys it treats differently and
// passes the rest to the base reader. The order written matters where one property also sets
// another, as the line colour does with the text colour.
enum : int { KwPoints, KwColor, KwBkColor, KwFont, KwFontSize, KwLnThk, KwLayerID, KwLayerDesc, KwDstDocID,
             KwDstView, KwArrow, KwTrans, KwCreatedBy, KwTxtColor };

// The entry with the null name ends the table.
const RKwdEntry kAnoKeys[] = {
    {KwPoints, "Points"},       {KwColor, "Color"},         {KwBkColor, "BkColor"},   {KwFont, "Font"},
    {KwFontSize, "FontSize"},   {KwLnThk, "LnThk"},         {KwLayerID, "LayerID"},   {KwLayerDesc, "LayerDesc"},
    {KwDstDocID, "DstDocID"},   {KwDstView, "DstView"},     {KwArrow, "Arrow"},       {KwTrans, "Trans"},
    {KwCreatedBy, "CreatedBy"}, {KwTxtColor, "TxtColor"},   {0, nullptr},
};

// The lookup result is used unchecked, so each id passed in needs a row in the table.
QString Key(int id) { return QString::fromLatin1(FindKwdById(kAnoKeys, id)->name); }

}  // namespace

void CSbvDoxAno::WriteBody(CRStrmOut& out, RDoxStrmCtx* context) const
{
    out.WriteStr(Key(KwPoints), FormatAnoPts(m_ano.Pts, m_ano.PtCount));
    WriteCommonProps(out, context);
}

void CSbvDoxAno::WriteCommonProps(CRStrmOut& out, RDoxStrmCtx* context) const
{
    out.WriteInt(Key(KwColor), std::int32_t(m_ano.LineColor));
    out.WriteInt(Key(KwBkColor), std::int32_t(m_ano.BkColor));
    // The font is a nested object, left out when the annotation has none; the reader creates one
    // only when it meets this key.
    if (m_font) {
        out.BeginObject(Key(KwFont));
        m_font->WriteProps(out);
        out.EndObject();
    }
    // Despite its keyword, this property holds the font scaling flag, not a size.
    out.WriteBool(Key(KwFontSize), m_ano.ScaleFont != 0);
    out.WriteInt(Key(KwLnThk), m_ano.LineThk);
    if (!m_ano.LayerID.isEmpty())
        out.WriteStr(Key(KwLayerID), m_ano.LayerID);
    // The description goes beside the ID so that a reader with a context can look the layer up by
    // description. Without a context only the ID is stored.
    if (context)
        context->GetLayerMap().WriteLayer(m_ano.LayerID, out, Key(KwLayerDesc));
    if (m_arrow && m_arrow->HasHead()) {
        QString list;
        m_arrow->AppendToList(list);
        out.WriteStr(Key(KwArrow), list);
    }
    out.WriteInt(Key(KwTrans), m_ano.Trans);
    out.WriteStr(Key(KwCreatedBy), m_vals.CreatedBy);
    // Must follow the line colour, because reading that one overwrites the text colour too.
    out.WriteInt(Key(KwTxtColor), std::int32_t(m_ano.TextColor));
}

void CSbvDoxAnoHLnk::WriteBody(CRStrmOut& out, RDoxStrmCtx* context) const
{
    // Written out separately instead of through the common properties, so font, line thickness and
    // arrow are not stored for a link.
    out.WriteStr(Key(KwPoints), FormatAnoPts(m_ano.Pts, m_ano.PtCount));
    out.WriteInt(Key(KwColor), std::int32_t(m_ano.LineColor));
    out.WriteInt(Key(KwBkColor), std::int32_t(m_ano.BkColor));
    if (!m_ano.LayerID.isEmpty())
        out.WriteStr(Key(KwLayerID), m_ano.LayerID);
    if (context)
        context->GetLayerMap().WriteLayer(m_ano.LayerID, out, Key(KwLayerDesc));
    // The target drawing's ID passes through the context's ID mapping here and again on reading;
    // without a context it is kept as it is.
    out.WriteStr(Key(KwDstDocID), context ? context->MapID(RDoxStrmCtx::IdDrawing, DstDocID) : DstDocID);
    out.WriteStr(Key(KwDstView), DstView);
    out.WriteInt(Key(KwTrans), m_ano.Trans);
    out.WriteStr(Key(KwCreatedBy), m_vals.CreatedBy);
    out.WriteInt(Key(KwTxtColor), std::int32_t(m_ano.TextColor));
}

void CSbvDoxAnoItem::WriteBody(CRStrmOut& out, RDoxStrmCtx* context) const
{
    // Each list becomes a points property of its own, which is how the reader tells lists apart.
    // Empty lists are skipped and do not come back.
    for (const CRAnoItem& list : m_lists) {
        if (list.GetCount() > 0)
            out.WriteStr(Key(KwPoints), list.FormatPts());
    }
    WriteCommonProps(out, context);
}

void CSbvDoxAno::ReadPointsProp(CRStrmIn& in)
{
    std::vector<POINT> points;
    // The limit keeps the copy below within the fixed array; extra points are dropped silently.
    // After an error the previous points and count stay, as neither has been changed yet.
    if (!ParseAnoPts(in.GetStr(), points, GetMaxPoints())) {
        in.AddError(0, QStringLiteral("Point coordinates out of range"), true);
        return;
    }
    m_ano.PtCount = int(points.size());
    for (int i = 0; i < m_ano.PtCount; ++i)
        m_ano.Pts[i] = points[size_t(i)];
}

void CSbvDoxAno::ReadBodyProp(CRStrmIn& in, RDoxStrmCtx* context)
{
    switch (in.MatchProp(kAnoKeys)) {
    case KwPoints: ReadPointsProp(in); break;
    case KwColor:
        // Older streams carry no text colour: their text shows in the line colour.
        m_ano.LineColor = COLORREF(in.GetInt());
        m_ano.TextColor = m_ano.LineColor;
        break;
    case KwBkColor: m_ano.BkColor = COLORREF(in.GetInt()); break;
    case KwFont:
        if (!m_font)
            m_font = std::make_unique<CRFont>();
        m_font->ReadProps(in);
        break;
    case KwFontSize: m_ano.ScaleFont = in.GetBool() ? 1 : 0; break;
    case KwLnThk: m_ano.LineThk = in.GetInt(); break;
    case KwLayerID: m_ano.LayerID = in.GetStr(); break;
    case KwLayerDesc: {
        const QString desc = in.GetStr();
        // The ID is handed over by address, so the lookup can replace the one read just before
        // from its own property.
        if (context)
            context->GetLayerMap().FindIdByDesc(desc, &m_ano.LayerID);
        break;
    }
    case KwArrow:
        // An annotation that has no arrow object ignores the property.
        if (m_arrow) {
            const QString list = in.GetStr();
            qsizetype pos = 0;
            m_arrow->ReadFromList(list, pos);
        }
        break;
    case KwTrans: m_ano.Trans = in.GetInt(); break;
    case KwCreatedBy: m_vals.CreatedBy = in.GetStr(); break;
    case KwTxtColor: m_ano.TextColor = COLORREF(in.GetInt()); break;
    default: break;
    }
}

void CSbvDoxAnoHLnk::ReadBodyProp(CRStrmIn& in, RDoxStrmCtx* context)
{
    switch (in.MatchProp(kAnoKeys)) {
    case KwDstDocID: {
        const QString id = in.GetStr();
        DstDocID = context ? context->MapID(RDoxStrmCtx::IdDrawing, id) : id;
        break;
    }
    case KwDstView: DstView = in.GetStr(); break;
    default: CSbvDoxAno::ReadBodyProp(in, context); break;
    }
}

void CSbvDoxAnoItem::ReadBodyProp(CRStrmIn& in, RDoxStrmCtx* context)
{
    // Anything but points goes to the base reader, which matches the same property again.
    if (in.MatchProp(kAnoKeys) != KwPoints) {
        CSbvDoxAno::ReadBodyProp(in, context);
        return;
    }
    // A new list is started only when the last one already has points. Reading "10,20,30,40" and
    // then "50,60" into an empty annotation gives two lists, of two points and one.
    if (m_lists.empty() || m_lists.back().GetCount() > 0)
        m_lists.emplace_back();
    if (!m_lists.back().ParsePts(in.GetStr()))
        in.AddError(0, QStringLiteral("Point coordinates out of range"), true);
}

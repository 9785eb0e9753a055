// Reading and writing a standard trace through its bound columns.
#include "model/records/TraceCols.h"

#include "data/DataLayer.h"
#include "foundation/CNum.h"
#include "foundation/StrmTxt.h"
#include "foundation/ValueList.h"
#include "data/fields/FieldBind.h"
#include "model/records/Trace.h"

namespace {

// Carries one standard trace between a CRTrace and its table columns. Bind looks up the columns by
// these names and keeps the table and field pointers, so it has to run before Read or Write. Read
// takes the table's current record, while Write fills a record buffer handed in by the caller.
// Both share one encoding, so a change on one side needs its counterpart on the other. The names
// are indexed by the Column enum and must stay in its order.
const char* const kColumnNames[CRTraceCols::ColumnCount] = {
    "Desc",      "DataType",  "DataType2", "DataType3", "DataType4", "PntStyle",     "PntText",   "PntColor",
    "LineStyle", "LineWidth", "LineClose", "LineColor", "FillStyle", "FillColor",    "LayerID",   "DescStyle",
    "ExtID",     "BidCode",   "Folder",    "Transparency", "PointSize", "TextSize",
};

// The hexadecimal digits of the text in order, anything else skipped.
COLORREF HexDigitsOf(const QString& text)
{
    // Each digit shifts the value by four bits, so "1a" gives 26. Text without digits gives 0, and
    // beyond eight significant digits the leading ones drop out of the 32 bits.
    std::uint32_t value = 0;
    for (const QChar c : text) {
        const int d = c.unicode() < 0x80 ? RHexDigit(c.unicode()) : -1;
        if (d >= 0)
            value = value * 16u + std::uint32_t(d);
    }
    return COLORREF(value);
}

int SizeOrFull(double value)
{
    // A stored 0 means full size and becomes 100; 80 stays 80.
    const int n = RTruncToInt(value);
    return n == 0 ? 100 : n;
}

}  // namespace

bool CRTraceCols::Bind(CRDataSrc* table)
{
    m_table = table;
    bool all = true;
    for (int i = 0; i < ColumnCount; ++i) {
        // The loop goes on after a missing column, so the others are still bound and only the
        // missing one stays null.
        m_fields[i] = BindField(table, QString::fromLatin1(kColumnNames[i]));
        all = all && m_fields[i];
    }
    return all;
}

void CRTraceCols::Read(CRTrace& trace) const
{
    auto text = [this](Column c) { return ReadFieldText(m_fields[c]); };
    trace.Unset = 0;
    trace.Desc = text(Desc);
    const Column typeCols[4] = {DataType, DataType2, DataType3, DataType4};
    for (int i = 0; i < 4; ++i)
        trace.SetDataTypeKwd(i, text(typeCols[i]));
    trace.SetPtStyleKwd(text(PntStyle));
    trace.PtText = text(PntText);
    trace.PtColor = HexDigitsOf(text(PntColor));
    trace.SetLineStyleKwd(text(LineStyle));
    trace.LineWidth = RTruncToInt(ReadFieldNumber(m_fields[LineWidth]));
    trace.LineClosed = ReadFieldNumber(m_fields[LineClose]) != 0.0 ? 1 : 0;
    trace.LineColor = HexDigitsOf(text(LineColor));
    // The warning option rides on the fill keyword as a "WY" or "WN" suffix.
    const QString fill = text(FillStyle);
    // The W in second-last place marks the suffix; a final Y means yes, any other letter no. A
    // fill keyword of three or more letters must therefore not have W there itself. The suffix is
    // cut off first because SetFillStyleKwd turns an unknown keyword into the default style.
    if (fill.size() > 2 && fill[fill.size() - 2] == QLatin1Char('W')) {
        trace.NegAreaWarn = fill.back() == QLatin1Char('Y') ? CRTrace::WarnYes : CRTrace::WarnNo;
        trace.SetFillStyleKwd(fill.left(fill.size() - 2));
    } else {
        trace.NegAreaWarn = CRTrace::WarnAuto;
        trace.SetFillStyleKwd(fill);
    }
    trace.FillColor = HexDigitsOf(text(FillColor));
    trace.LayerID = text(LayerID);
    trace.SetDescStyleKwd(text(DescStyle));
    trace.ExtID = text(ExtID);
    trace.BidCode = text(BidCode);
    trace.Folder = text(Folder);
    const QString opacities = text(Transparency);
    // An empty column gives the same opacities as a newly constructed trace.
    if (opacities.isEmpty()) {
        trace.FillOpacity = 1;
        trace.LineOpacity = 2;
        trace.PtOpacity = 3;
    } else {
        // The position runs on through the three calls, so the order fill, line, point must match
        // the one in Write.
        qsizetype pos = 0;
        trace.FillOpacity = ReadCommaInt(opacities, pos);
        trace.LineOpacity = ReadCommaInt(opacities, pos);
        trace.PtOpacity = ReadCommaInt(opacities, pos);
    }
    trace.PtSize = SizeOrFull(ReadFieldNumber(m_fields[PointSize]));
    trace.TextSize = SizeOrFull(ReadFieldNumber(m_fields[TextSize]));
    const QByteArray options = ReadVarPart(m_table);
    if (options.isEmpty()) {
        // Without stored options the trace is reset, so an object reused for several records keeps
        // none from the previous one. The symbol lookup follows the point style, which must
        // already be set here.
        trace.ResetLabelOpts(true, true);
        return;
    }
    CRStrmStrIn in(options);
    trace.ReadLabelOpts(in);
}

int CRTraceCols::Write(const CRTrace& trace, CRDataRec& record, CRErrorSet& errors) const
{
    int failed = 0;
    // The comparison adds 0 or 1 per column, so the result counts the failed columns, and a
    // failure does not stop the later ones.
    auto put = [&](Column c, const QString& value) { failed += WriteFieldText(m_fields[c], record, value, errors) != 0; };
    auto num = [&](Column c, double value) { failed += WriteFieldNumber(m_fields[c], record, value, errors) != 0; };
    // Lower-case digits without prefix or padding: 255 becomes "ff", which HexDigitsOf reads back
    // as 255.
    auto hex = [](COLORREF c) { return QString::number(std::uint32_t(c), 16); };
    put(Desc, trace.Desc);
    const Column typeCols[4] = {DataType, DataType2, DataType3, DataType4};
    for (int i = 0; i < 4; ++i)
        put(typeCols[i], trace.GetDataTypeKwd(i));
    put(PntStyle, trace.GetPtStyleKwd());
    put(PntText, trace.PtText);
    put(PntColor, hex(trace.PtColor));
    put(LineStyle, trace.GetLineStyleKwd());
    num(LineWidth, trace.LineWidth);
    num(LineClose, trace.LineClosed ? 1 : 0);
    put(LineColor, hex(trace.LineColor));
    QString fill = trace.GetFillStyleKwd();
    // WarnAuto adds no suffix, which is how Read recognises it.
    if (trace.NegAreaWarn == CRTrace::WarnYes)
        fill += QLatin1String("WY");
    else if (trace.NegAreaWarn == CRTrace::WarnNo)
        fill += QLatin1String("WN");
    put(FillStyle, fill);
    put(FillColor, hex(trace.FillColor));
    put(LayerID, trace.LayerID);
    put(DescStyle, trace.GetDescStyleKwd());
    put(ExtID, trace.ExtID);
    put(BidCode, trace.BidCode);
    put(Folder, trace.Folder);
    QString opacities;
    for (const int v : {trace.FillOpacity, trace.LineOpacity, trace.PtOpacity})
        AppendCommaInt(opacities, v);
    put(Transparency, opacities);
    num(PointSize, trace.PtSize);
    num(TextSize, trace.TextSize);
    CRStrmStrOut out;
    trace.WriteLabelOpts(out);
    // A stream of at most one byte counts as having no options, and the variable part is not set.
    if (out.GetSize() > 1)
        record.SetVarText(QString::fromUtf8(out.GetBuffer()));
    return failed;
}

// The compact text form of a trace: one line of comma-separated items.
#include "model/records/Trace.h"

#include "foundation/ValueList.h"

namespace {

// Reads the items of a compact text one by one; at the end every item reads as 0 or empty.
class CTraceReader {
public:
    explicit CTraceReader(const QString& text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    int U() { return int(ReadCommaUInt(m_text, m_pos)); }
    COLORREF X() { return COLORREF(ReadCommaUInt(m_text, m_pos)); }
    int D() { return ReadCommaInt(m_text, m_pos); }
    QString S() { return ReadCommaStr(m_text, m_pos); }
    // Later items are read only while text remains; a missing one takes its default.
    int UOr(int dflt) { return AtEnd() ? dflt : U(); }
    int DOr(int dflt) { return AtEnd() ? dflt : D(); }
    QString SOrEmpty() { return AtEnd() ? QString() : S(); }

    // The optional warning item "W_", "WY" or "WN": texts written before it existed go straight
    // on to the fill colour, so nothing is consumed unless the item starts with 'W'.
    void Warn(int& option)
    {
        if (AtEnd() || m_text[m_pos] != QLatin1Char('W')) {
            option = CRTrace::WarnAuto;
            return;
        }
        const QString item = S();
        const QChar second = item.size() > 1 ? item[1] : QChar();
        if (second == QLatin1Char('N'))
            option = CRTrace::WarnNo;
        else if (second == QLatin1Char('Y'))
            option = CRTrace::WarnYes;
        else if (second == QLatin1Char('_'))
            option = CRTrace::WarnAuto;
    }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

void PutU(QString& text, int value) { AppendCommaUInt(text, unsigned(value), false); }
void PutX(QString& text, COLORREF value) { AppendCommaUInt(text, unsigned(value), true); }

// Codes that index tables of styles; a stored text may hold anything.
int InRange(int value, int low, int high, int dflt) { return value >= low && value <= high ? value : dflt; }

}  // namespace

void CRTrace::ToStr(QString& text) const
{
    text.clear();
    if (Unset)
        return;
    auto slot = [&](int i) {
        PutU(text, DataTypes[i]);
        if (DataTypes[i] == Variable)
            AppendCommaStr(text, VarNames[i]);
    };
    slot(0);
    PutU(text, PtStyle);
    PutX(text, PtColor);
    AppendCommaStr(text, PtText);
    PutU(text, LineStyle);
    PutU(text, LineWidth);
    PutX(text, LineColor);
    PutU(text, LineClosed);
    PutU(text, FillStyle);
    AppendCommaStr(text, NegAreaWarn == WarnYes ? u"WY" : NegAreaWarn == WarnNo ? u"WN" : u"W_");
    PutX(text, FillColor);
    AppendCommaStr(text, Desc);
    AppendCommaStr(text, LayerID);
    PutU(text, LabelDisplay);
    AppendCommaStr(text, ExtID);
    AppendCommaStr(text, BidCode);
    AppendCommaStr(text, Folder);
    for (const int v : {FillOpacity, LineOpacity, PtOpacity, PtSize, TextSize})
        AppendCommaInt(text, v);
    slot(1);
    slot(2);
    slot(3);
    PutU(text, SegDims);
    PutU(text, Curved);
    AppendCommaInt(text, LeaderSize);
    PutX(text, TextColor);
    AppendCommaStr(text, PtSymID);
    for (const int show : ShowQtys)
        PutU(text, show);
    PutU(text, SegLengths);
}

void CRTrace::FromStr(const QString& text, bool lookUpSymbol)
{
    if (text.isEmpty()) {
        Unset = 1;
        return;
    }
    Unset = 0;
    CTraceReader r(text);
    auto slot = [&](int i, bool always) {
        if (!always && r.AtEnd()) {
            DataTypes[i] = NoData;
            VarNames[i].clear();
            return;
        }
        DataTypes[i] = InRange(r.U(), NoData, Variable, NoData);
        if (DataTypes[i] == Variable)
            VarNames[i] = r.S();
        else
            VarNames[i].clear();
    };
    slot(0, true);
    PtStyle = std::max(r.U(), 0);
    PtColor = r.X();
    PtText = r.S();
    SetLineStyle(r.U());
    LineWidth = r.U();
    LineColor = r.X();
    LineClosed = r.U();
    SetFillStyle(r.U());
    r.Warn(NegAreaWarn);
    FillColor = r.X();
    Desc = r.S();
    LayerID = r.S();
    LabelDisplay = InRange(r.UOr(LabelNone), LabelNone, LabelDet, LabelNone);
    ExtID = r.SOrEmpty();
    BidCode = r.SOrEmpty();
    Folder = r.SOrEmpty();
    FillOpacity = r.DOr(1);
    LineOpacity = r.DOr(2);
    PtOpacity = r.DOr(3);
    PtSize = r.DOr(100);
    TextSize = r.DOr(100);
    slot(1, false);
    slot(2, false);
    slot(3, false);
    SegDims = InRange(r.UOr(SegDimNone), SegDimNone, SegDimFtIn, SegDimNone);
    if (r.AtEnd()) {
        ResetLabelOpts(false, lookUpSymbol);
        return;
    }
    Curved = r.U();
    LeaderSize = r.D();
    TextColor = r.X();
    PtSymID = r.S();
    if (r.AtEnd())
        return;
    for (int& show : ShowQtys)
        show = r.U();
    if (!r.AtEnd())
        SegLengths = r.U();
}

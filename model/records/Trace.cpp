// The compact text form of a trace.
#include "model/records/Trace.h"

#include "foundation/CNum.h"

namespace {

void PutU(QString& out, unsigned long v) { out += QString::number(v) + QLatin1Char(','); }
void PutX(QString& out, unsigned long v) { out += QStringLiteral("0x%1,").arg(v, 0, 16); }
void PutD(QString& out, int v) { out += QString::number(v) + QLatin1Char(','); }
void PutS(QString& out, const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char(',');
}

// Reads the items of a compact text one by one.
class CTraceReader {
public:
    explicit CTraceReader(const QString& text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    QChar Peek() const { return AtEnd() ? QChar() : m_text[m_pos]; }

    unsigned long U()
    {
        unsigned long v = 0;
        if (m_text.mid(m_pos, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
            m_pos += 2;
            for (int d; !AtEnd() && (d = RHexDigit(Peek().unicode())) >= 0; ++m_pos)
                v = v * 16 + unsigned(d);
        } else {
            while (!AtEnd() && Peek() >= QLatin1Char('0') && Peek() <= QLatin1Char('9'))
                v = v * 10 + unsigned(Peek().unicode() - '0'), ++m_pos;
        }
        SkipItem();
        return v;
    }

    int D()
    {
        bool negative = false;
        if (Peek() == QLatin1Char('-')) {
            negative = true;
            ++m_pos;
        }
        long v = 0;
        while (!AtEnd() && Peek() >= QLatin1Char('0') && Peek() <= QLatin1Char('9'))
            v = v * 10 + (Peek().unicode() - '0'), ++m_pos;
        SkipItem();
        return int(negative ? -v : v);
    }

    QString S()
    {
        QString out;
        while (!AtEnd()) {
            QChar c = m_text[m_pos++];
            if (c == QLatin1Char(','))
                break;
            if (c == QLatin1Char('\\')) {
                if (AtEnd())
                    break;
                c = m_text[m_pos++];
            }
            out += c;
        }
        return out;
    }

    // The optional warning item: "W_", "WY" or "WN".
    void Warn(int& option)
    {
        if (Peek() != QLatin1Char('W')) {
            option = 0;
            return;
        }
        const QString item = S();
        const QChar second = item.size() > 1 ? item[1] : QChar();
        if (second == QLatin1Char('N'))
            option = 2;
        else if (second == QLatin1Char('Y'))
            option = 1;
        else if (second == QLatin1Char('_'))
            option = 0;
    }

private:
    void SkipItem()
    {
        while (!AtEnd() && m_text[m_pos++] != QLatin1Char(','))
            ;
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

}  // namespace

void CRTrace::ToStr(QString& text) const
{
    text.clear();
    if (Unset)
        return;
    auto slot = [&](int i) {
        PutU(text, unsigned(DataTypes[i]));
        if (DataTypes[i] == 5)
            PutS(text, VarNames[i]);
    };
    slot(0);
    PutU(text, unsigned(PtStyle));
    PutX(text, PtColor);
    PutS(text, PtText);
    PutU(text, unsigned(LineStyle));
    PutU(text, unsigned(LineWidth));
    PutX(text, LineColor);
    PutU(text, unsigned(LineClosed));
    PutU(text, unsigned(FillStyle));
    PutS(text, NegAreaWarn == 1 ? QStringLiteral("WY") : NegAreaWarn == 2 ? QStringLiteral("WN") : QStringLiteral("W_"));
    PutX(text, FillColor);
    PutS(text, Desc);
    PutS(text, LayerID);
    PutU(text, unsigned(LabelDisplay));
    PutS(text, ExtID);
    PutS(text, BidCode);
    PutS(text, Folder);
    PutD(text, FillOpacity);
    PutD(text, LineOpacity);
    PutD(text, PtOpacity);
    PutD(text, PtSize);
    PutD(text, TextSize);
    slot(1);
    slot(2);
    slot(3);
    PutU(text, unsigned(SegDims));
    PutU(text, unsigned(Curved));
    PutD(text, LeaderSize);
    PutX(text, TextColor);
    PutS(text, PtSymID);
    for (const int show : ShowQtys)
        PutU(text, unsigned(show));
    PutU(text, unsigned(SegLengths));
    text.chop(1);
}

void CRTrace::ResetLabelOpts(bool clearSegDims)
{
    LeaderSize = 0;
    Curved = 0;
    for (int& show : ShowQtys)
        show = 1;
    SegLengths = 0;
    TextColor = PtColor;
    if (clearSegDims)
        SegDims = 0;
}

void CRTrace::FromStr(const QString& text)
{
    if (text.isEmpty()) {
        Unset = 1;
        return;
    }
    Unset = 0;
    CTraceReader r(text);
    auto slot = [&](int i) {
        DataTypes[i] = int(r.U());
        if (DataTypes[i] == 5)
            VarNames[i] = r.S();
        else
            VarNames[i].clear();
    };
    slot(0);
    PtStyle = int(r.U());
    PtColor = COLORREF(r.U());
    PtText = r.S();
    LineStyle = int(r.U());
    LineWidth = int(r.U());
    LineColor = COLORREF(r.U());
    LineClosed = int(r.U());
    FillStyle = int(r.U());
    r.Warn(NegAreaWarn);
    FillColor = COLORREF(r.U());
    Desc = r.S();
    LayerID = r.S();
    LabelDisplay = r.AtEnd() ? 0 : int(r.U());
    ExtID = r.AtEnd() ? QString() : r.S();
    BidCode = r.AtEnd() ? QString() : r.S();
    Folder = r.AtEnd() ? QString() : r.S();
    FillOpacity = r.AtEnd() ? 1 : r.D();
    LineOpacity = r.AtEnd() ? 2 : r.D();
    PtOpacity = r.AtEnd() ? 3 : r.D();
    PtSize = r.AtEnd() ? 100 : r.D();
    TextSize = r.AtEnd() ? 100 : r.D();
    for (int i = 1; i < 4; ++i) {
        if (r.AtEnd()) {
            DataTypes[i] = 0;
            VarNames[i].clear();
        } else {
            slot(i);
        }
    }
    SegDims = r.AtEnd() ? 0 : int(r.U());
    if (r.AtEnd()) {
        ResetLabelOpts(false);
        return;
    }
    Curved = int(r.U());
    LeaderSize = r.D();
    TextColor = COLORREF(r.U());
    PtSymID = r.S();
    if (r.AtEnd())
        return;
    for (int& show : ShowQtys)
        show = int(r.U());
    if (!r.AtEnd())
        SegLengths = int(r.U());
}

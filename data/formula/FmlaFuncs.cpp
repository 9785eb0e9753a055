// The 34 built-in functions of the formula language and the table that names them.
#include "data/formula/Fmla.h"
#include "data/formula/FmlaFormat.h"
#include "data/formula/FmlaTok.h"
#include "foundation/CNum.h"
#include "foundation/OleTypes.h"
#include "foundation/TextDecode.h"
#include "foundation/Var.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace {

// The angle functions use this value of pi, not the full-precision constant.
constexpr double kPi = 3.14159;

// Reads the argument at index converted to kind and moves past the "," or ")" after it;
// true when a "," followed.
bool ReadArg(CRFmla& fmla, int& index, CRVar& value, int kind)
{
    // Precedence 0 lets the operand take in the whole argument expression, up to the separator
    // that is tested next.
    fmla.EvalOperand(index, value, 0, kind);
    const bool more = IsFmlaOper(fmla.GetTok(index), CRFmlaTokOper::OpComma);
    // Steps over the separator whether it is a comma or the closing parenthesis. After the last
    // argument the index is therefore past the whole call, which is where an Eval has to leave it.
    ++index;
    return more;
}

// Passes over the argument at index without evaluating it, like ReadArg.
bool SkipArg(CRFmla& fmla, int& index)
{
    // Uses the same precedence as ReadArg, so both stop at the same separator and can be mixed
    // freely within one argument list.
    index = fmla.SkipOperand(index, 0);
    const bool more = IsFmlaOper(fmla.GetTok(index), CRFmlaTokOper::OpComma);
    ++index;
    return more;
}

// Drops the answer whether another argument follows, so it suits arguments whose place in the list
// is fixed. A caller with an optional next argument has to use ReadArg.
double NumArg(CRFmla& fmla, int& index)
{
    CRVar value;
    ReadArg(fmla, index, value, CRVar::Number);
    return value.GetDouble();
}

QString TextArg(CRFmla& fmla, int& index)
{
    CRVar value;
    ReadArg(fmla, index, value, CRVar::Text);
    return value.GetStr();
}

// Text positions count characters: a surrogate pair is one character, never cut in two.
qsizetype CharCount(QStringView text)
{
    // Half of a surrogate pair standing alone counts as one character. The letter a, one emoji and
    // the letter b take four UTF-16 units but count as 3.
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return count;
}

// The UTF-16 offset of the character at a zero-based character position (the size when the
// text has fewer characters).
qsizetype OffsetOfChar(QStringView text, qsizetype chars)
{
    // A position of zero or less gives offset 0. The inner step is taken only when a second unit
    // exists, so the result never exceeds the size.
    qsizetype i = 0;
    for (; i < text.size() && chars > 0; ++i, --chars) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return i;
}

// Only these six ASCII characters are blanks; a no-break space, for example, is not.
bool IsBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\v' || u == '\f';
}

// Degrees; angles beyond a full turn are reduced to it, so Cos(400) is Cos(40).
double Radians(double degrees) { return std::fmod(degrees, 360.0) * kPi / 180; }

// The magnitude of x rounded by round (to a multiple of |m| when m is given), with x's sign.
template <typename Round>
double RoundMagnitude(double x, const double* m, Round round)
{
    // A multiple of zero keeps this 0 and avoids a division by zero. Otherwise x is counted in
    // steps: with ceil, 7.2 and a multiple of 5 give 1.44 steps, rounded to 2, so the result is
    // 10. Since the magnitude is rounded, ceil turns -2.1 into -3, away from zero.
    double r = 0;
    if (!m) {
        r = round(std::fabs(x));
    } else if (*m != 0) {
        const double step = std::fabs(*m);
        r = round(std::fabs(x) / step) * step;
    }
    return x < 0 ? -r : r;
}

// Collects the date and time parts of the value into the form that FormatDatePattern takes.
RFmlaMoment MomentOf(const CRVar& value)
{
    RFmlaMoment m;
    value.SplitYmd(&m.year, &m.month, &m.day);
    value.SplitHms(&m.hour, &m.minute, &m.second);
    return m;
}

}  // namespace

// Shows the pattern the function tokens follow: the constructor passes the name and the smallest
// and largest number of arguments, and Eval starts with the index on the first argument, reads the
// arguments in text order and leaves the index past the closing parenthesis.
class CRFmlaTokAbs : public CRFmlaTokFunc {
public:
    CRFmlaTokAbs() : CRFmlaTokFunc(QStringLiteral("Abs"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        result.SetDouble(std::fabs(NumArg(fmla, index)));
    }
};

// Shared by And and Or: arguments are evaluated until one equals stop; the rest are passed
// over unevaluated.
static void EvalShortCircuit(CRFmla& fmla, int& index, CRVar& result, bool stop)
{
    // The result holds the flag evaluated last, which is also the answer: either the one that
    // decided the outcome or, if none did, the final argument. In And(1, 0, x) the 0 equals stop,
    // x is skipped and the result is false.
    bool more = true;
    while (more) {
        more = ReadArg(fmla, index, result, CRVar::Flag);
        if (!result.IsZero() == stop) {
            // Skipping still has to walk the remaining arguments, or the index would stay inside
            // the call. It ends with more false, which also ends the outer loop.
            while (more)
                more = SkipArg(fmla, index);
        }
    }
}

// Stops at the first false argument, so later arguments can rely on earlier ones having been true.
class CRFmlaTokAnd : public CRFmlaTokFunc {
public:
    CRFmlaTokAnd() : CRFmlaTokFunc(QStringLiteral("And"), 2, 99) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override { EvalShortCircuit(fmla, index, result, false); }
};

class CRFmlaTokArcCos : public CRFmlaTokFunc {
public:
    CRFmlaTokArcCos() : CRFmlaTokFunc(QStringLiteral("ArcCos"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        const double x = NumArg(fmla, index);
        // Arguments outside -1 to 1 have no arc cosine and give 0 instead of a NaN. Because of the
        // shortened pi, ArcCos(-1) comes out as about 180.00015, not exactly 180.
        result.SetDouble(x < -1 || x > 1 ? 0.0 : std::acos(x) * 180 / kPi);
    }
};

class CRFmlaTokArcSin : public CRFmlaTokFunc {
public:
    CRFmlaTokArcSin() : CRFmlaTokFunc(QStringLiteral("ArcSin"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        const double x = NumArg(fmla, index);
        // Out-of-range arguments give 0, the same result as ArcSin(0), so a formula cannot tell
        // the two apart.
        result.SetDouble(x < -1 || x > 1 ? 0.0 : std::asin(x) * 180 / kPi);
    }
};

class CRFmlaTokArcTan : public CRFmlaTokFunc {
public:
    CRFmlaTokArcTan() : CRFmlaTokFunc(QStringLiteral("ArcTan"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        const double x = NumArg(fmla, index);
        // The test for zero also turns a negative zero into a plain one.
        result.SetDouble(x == 0 ? 0.0 : std::atan(x) * 180 / kPi);
    }
};

// Shared by Ceiling and Floor, which differ only in the rounding passed in. The return value of
// ReadArg tells whether the optional multiple was written; it must be read only then, since
// otherwise the index is already past the call.
template <typename Round>
static void EvalRounding(CRFmla& fmla, int& index, CRVar& result, Round round)
{
    CRVar x;
    if (ReadArg(fmla, index, x, CRVar::Number)) {
        const double m = NumArg(fmla, index);
        result.SetDouble(RoundMagnitude(x.GetDouble(), &m, round));
    } else {
        result.SetDouble(RoundMagnitude(x.GetDouble(), nullptr, round));
    }
}

class CRFmlaTokCeiling : public CRFmlaTokFunc {
public:
    CRFmlaTokCeiling() : CRFmlaTokFunc(QStringLiteral("Ceiling"), 1, 2) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        // The lambda is needed because std::ceil is overloaded and cannot be passed as a template
        // argument by name alone.
        EvalRounding(fmla, index, result, [](double v) { return std::ceil(v); });
    }
};

class CRFmlaTokChar : public CRFmlaTokFunc {
public:
    CRFmlaTokChar() : CRFmlaTokFunc(QStringLiteral("Char"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        const double n = NumArg(fmla, index);
        // Reduces the number to one byte while it is still a double, so a huge value never reaches
        // the conversion to int. Char(321) gives code 65; for Char(-1) the remainder is -1 and the
        // next step makes it 255.
        double low = std::isfinite(n) ? std::fmod(std::trunc(n), 256.0) : 0;
        if (low < 0)
            low += 256;
        const int code = int(low);
        // The byte's character in the code page of the text escapes, so Char(233) = '\xe9'.
        result.SetStr(code == 0 ? QString() : QString(RCharOfByte(static_cast<unsigned char>(code))));
    }
};

class CRFmlaTokClean : public CRFmlaTokFunc {
public:
    CRFmlaTokClean() : CRFmlaTokFunc(QStringLiteral("Clean"), 2, 2) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        const QString text = TextArg(fmla, index);
        // The option letters may be written in either case and in any order; letters not tested
        // below have no effect.
        const QString options = TextArg(fmla, index).toUpper();
        const bool all = options.contains(QLatin1Char('A'));
        const bool begin = all || options.contains(QLatin1Char('B'));
        const bool end = all || options.contains(QLatin1Char('E'));
        const bool commas = options.contains(QLatin1Char('C'));
        const bool upper = options.contains(QLatin1Char('U'));
        const bool lower = options.contains(QLatin1Char('L'));
        // True while blanks are being dropped. It starts on for leading blanks and is set to all
        // at the first character kept, so it stays on only when every blank is to go.
        bool skipping = begin;
        int nonBlankEnd = 0;
        QString out;
        for (QChar c : text) {
            if (IsBlank(c)) {
                if (!skipping)
                    out += c;
                continue;
            }
            // A dropped comma leaves skipping unchanged, so blanks after a leading comma still
            // count as leading: " , a b" with "BC" becomes "a b".
            if (commas && c == QLatin1Char(','))
                continue;
            skipping = all;
            // U and L together swap the case of each letter rather than cancelling out.
            if (upper && lower)
                c = c.isUpper() ? c.toLower() : c.toUpper();
            else if (upper)
                c = c.toUpper();
            else if (lower)
                c = c.toLower();
            out += c;
            // Remembers the length up to the last character that is not blank, so trailing blanks
            // can be cut off at the end without scanning back.
            nonBlankEnd = int(out.size());
        }
        if (end)
            out.truncate(nonBlankEnd);
        result.SetStr(out);
    }
};

class CRFmlaTokCos : public CRFmlaTokFunc {
public:
    CRFmlaTokCos() : CRFmlaTokFunc(QStringLiteral("Cos"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        // With the shortened pi the results are slightly off at exact angles, so comparing them
        // for equality with 0 or 1 is unreliable.
        result.SetDouble(std::cos(Radians(NumArg(fmla, index))));
    }
};

class CRFmlaTokDateTotDays : public CRFmlaTokFunc {
public:
    CRFmlaTokDateTotDays() : CRFmlaTokFunc(QStringLiteral("DateTotDays"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        // A fraction is dropped, so 1.5 gives day 1. A NaN fails both comparisons and clears the
        // result, and the range test also keeps the conversion to int within bounds.
        const double n = NumArg(fmla, index);
        // Day 1 is 1 January 1900; day numbers outside the calendar give no date.
        if (n >= 1 && n <= kMaxDayNumber)
            result.SetDayNumber(int(n));
        else
            result.Clear();
    }
    // 31 December 9999.
    static constexpr double kMaxDayNumber = 2958465;
};

class CRFmlaTokDay : public CRFmlaTokFunc {
public:
    CRFmlaTokDay() : CRFmlaTokFunc(QStringLiteral("Day"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        CRVar date;
        ReadArg(fmla, index, date, CRVar::Date);
        // SplitYmd accepts null for the parts that are not wanted; Month and Year use it the same
        // way.
        int day = 0;
        date.SplitYmd(nullptr, nullptr, &day);
        result.SetDouble(day);
    }
};

class CRFmlaTokFloor : public CRFmlaTokFunc {
public:
    CRFmlaTokFloor() : CRFmlaTokFunc(QStringLiteral("Floor"), 1, 2) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        // Works on the magnitude, so it rounds toward zero: Floor(-2.5) is -2, while Int(-2.5) is
        // -3.
        EvalRounding(fmla, index, result, [](double v) { return std::floor(v); });
    }
};

class CRFmlaTokFmtDate : public CRFmlaTokFunc {
public:
    CRFmlaTokFmtDate() : CRFmlaTokFunc(QStringLiteral("FmtDate"), 2, 2) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        const QString pattern = TextArg(fmla, index);
        CRVar date;
        ReadArg(fmla, index, date, CRVar::Date);
        const RFmlaMoment m = MomentOf(date);
        QString text;
        ROleDate ole;
        date.ToOleDate(ole);
        // The order of the tests matters: a value at or below this limit gives an empty text even
        // when its status is not Valid, so "INVDATE" appears only for values above it. A pattern
        // refused as too long also ends in an empty text.
        if (date.GetDate() <= 19000000)
            text.clear();
        else if (ole.status != ROleDate::Valid)
            text = QStringLiteral("INVDATE");
        else
            FormatDatePattern(pattern, m, text);
        result.SetStr(text);
    }
};

class CRFmlaTokFmtNum : public CRFmlaTokFunc {
public:
    CRFmlaTokFmtNum() : CRFmlaTokFunc(QStringLiteral("FmtNum"), 2, 2) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        const QString picture = TextArg(fmla, index);
        const double number = NumArg(fmla, index);
        QString text;
        // The return value can be ignored because a refused picture or number leaves the text
        // empty, and that is the result.
        FmtNumPicture(picture, number, text);
        result.SetStr(text);
    }
};

class CRFmlaTokFmtTime : public CRFmlaTokFunc {
public:
    CRFmlaTokFmtTime() : CRFmlaTokFunc(QStringLiteral("FmtTime"), 2, 2) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        const QString pattern = TextArg(fmla, index);
        CRVar time;
        ReadArg(fmla, index, time, CRVar::Time);
        RFmlaMoment m;  // the time falls on 30 December 1899
        // Only the time fields are filled in, so date directives print the preset date: "%A" gives
        // Saturday and "%Y" gives 1899.
        time.SplitHms(&m.hour, &m.minute, &m.second);
        ROleDate ole;
        time.ToOleDate(ole);
        QString text;
        if (ole.status != ROleDate::Valid)
            text = QStringLiteral("Invalid DateTime");
        else
            FormatDatePattern(pattern, m, text);
        result.SetStr(text);
    }
};

class CRFmlaTokFrac : public CRFmlaTokFunc {
public:
    CRFmlaTokFrac() : CRFmlaTokFunc(QStringLiteral("Frac"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        const double x = NumArg(fmla, index);
        // Subtracts the same floor that Int returns, so Int(x) plus Frac(x) is x again. The result
        // is not negative: Frac(-1.25) is -1.25 + 2 = 0.75.
        result.SetDouble(x - std::floor(x));
    }
};

class CRFmlaTokIf : public CRFmlaTokFunc {
public:
    CRFmlaTokIf() : CRFmlaTokFunc(QStringLiteral("If"), 3, 3) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        CRVar condition;
        ReadArg(fmla, index, condition, CRVar::Flag);
        if (!condition.IsZero()) {
            // Kind 0 leaves the chosen value in its own type, so the two branches may deliver
            // different types. The other branch is passed over unevaluated, and both paths consume
            // exactly two arguments to reach the end of the call.
            ReadArg(fmla, index, result, 0);
            SkipArg(fmla, index);
        } else {
            SkipArg(fmla, index);
            ReadArg(fmla, index, result, 0);
        }
    }
};

class CRFmlaTokInt : public CRFmlaTokFunc {
public:
    CRFmlaTokInt() : CRFmlaTokFunc(QStringLiteral("Int"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        result.SetDouble(std::floor(NumArg(fmla, index)));
    }
};

class CRFmlaTokInStr : public CRFmlaTokFunc {
public:
    CRFmlaTokInStr() : CRFmlaTokFunc(QStringLiteral("InStr"), 2, 2) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        // The text to look for comes first and the text to search second. The search is
        // case-sensitive.
        const QString find = TextArg(fmla, index);
        const QString in = TextArg(fmla, index);
        const qsizetype at = in.indexOf(find);
        // The match offset is in UTF-16 units, so the characters before it are counted and 1 is
        // added: positions start at 1 and 0 means not found.
        result.SetDouble(at < 0 ? 0.0 : double(CharCount(QStringView(in).left(at)) + 1));
    }
};

class CRFmlaTokLength : public CRFmlaTokFunc {
public:
    CRFmlaTokLength() : CRFmlaTokFunc(QStringLiteral("Len"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        // The temporary text lives until the end of the statement, so the view that CharCount
        // takes of it stays valid.
        result.SetDouble(double(CharCount(TextArg(fmla, index))));
    }
};

class CRFmlaTokMid : public CRFmlaTokFunc {
public:
    CRFmlaTokMid() : CRFmlaTokFunc(QStringLiteral("Mid"), 2, 3) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        const QString text = TextArg(fmla, index);
        CRVar startArg;
        const bool hasCount = ReadArg(fmla, index, startArg, CRVar::Number);
        const int length = int(CharCount(text));
        const double s = startArg.GetDouble();
        // Clamped while still a double, so large numbers are not converted to int. A start beyond
        // the end becomes the last character: Mid("abc", 5) is "c".
        const int start = s < 2 ? 1 : s > length ? length : RTruncToInt(s);
        // Characters left from the start position onward. Mid("abcdef", 3, 2) has start 3, rest 4
        // and offset 2, and returns "cd".
        const int rest = length - (start - 1);
        const qsizetype from = OffsetOfChar(text, start - 1);
        if (!hasCount) {
            result.SetStr(text.mid(from));
            return;
        }
        const double c = NumArg(fmla, index);
        const int count = c < 1 ? 0 : c > rest ? rest : RTruncToInt(c);
        // The count is in characters but mid wants UTF-16 units, so the offset is measured again
        // on the remaining text.
        result.SetStr(text.mid(from, OffsetOfChar(QStringView(text).mid(from), count)));
    }
};

class CRFmlaTokMonth : public CRFmlaTokFunc {
public:
    CRFmlaTokMonth() : CRFmlaTokFunc(QStringLiteral("Month"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        CRVar date;
        ReadArg(fmla, index, date, CRVar::Date);
        int month = 0;
        date.SplitYmd(nullptr, &month, nullptr);
        result.SetDouble(month);
    }
};

class CRFmlaTokNot : public CRFmlaTokFunc {
public:
    CRFmlaTokNot() : CRFmlaTokFunc(QStringLiteral("Not"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        CRVar flag;
        ReadArg(fmla, index, flag, CRVar::Flag);
        // The argument was converted to a flag first, so any type that has such a conversion can
        // be negated.
        result.SetBool(flag.IsZero());
    }
};

// The mirror image of And: stops at the first true argument and leaves the rest unevaluated.
class CRFmlaTokOr : public CRFmlaTokFunc {
public:
    CRFmlaTokOr() : CRFmlaTokFunc(QStringLiteral("Or"), 2, 99) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override { EvalShortCircuit(fmla, index, result, true); }
};

class CRFmlaTokRound : public CRFmlaTokFunc {
public:
    CRFmlaTokRound() : CRFmlaTokFunc(QStringLiteral("Round"), 2, 2) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        const double x = NumArg(fmla, index);
        const double n = NumArg(fmla, index);
        // Keeps the decimals within 0 to 12. A negative count acts like 0, so Round does not round
        // to tens or hundreds.
        const int decimals = n < 1 ? 0 : n > 11 ? 12 : RTruncToInt(n);
        // Shifts the wanted decimals in front of the point and back: Round(3.14159, 2) takes the
        // floor of 314.659, which is 314, and returns 3.14.
        const double scale = std::pow(10.0, decimals);
        // Halves round up, toward plus infinity: Round(-2.5, 0) is -2.
        result.SetDouble(std::floor(x * scale + 0.5) / scale);
    }
};

class CRFmlaTokSin : public CRFmlaTokFunc {
public:
    CRFmlaTokSin() : CRFmlaTokFunc(QStringLiteral("Sin"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        // Sin(180) is about 0.0000027 rather than 0, because the angle is converted with the
        // shortened pi.
        result.SetDouble(std::sin(Radians(NumArg(fmla, index))));
    }
};

class CRFmlaTokSqrt : public CRFmlaTokFunc {
public:
    CRFmlaTokSqrt() : CRFmlaTokFunc(QStringLiteral("Sqrt"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        const double x = NumArg(fmla, index);
        // Negative numbers give 0 instead of a NaN.
        result.SetDouble(x > 0 ? std::sqrt(x) : 0.0);
    }
};

class CRFmlaTokSSplit : public CRFmlaTokFunc {
public:
    CRFmlaTokSSplit() : CRFmlaTokFunc(QStringLiteral("SSplit"), 2, 2) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        const QString text = TextArg(fmla, index);
        const double n = NumArg(fmla, index);
        // Fields are numbered from 1, and the number is held within 1 to 100: asking for field 250
        // returns field 100.
        const int field = n <= 1 ? 1 : n > 100 ? 100 : RTruncToInt(n);
        const QStringList fields = text.split(QLatin1Char(';'));
        // Empty fields are kept by the split and counted, so in "a;;c" field 2 is empty and field
        // 3 is "c". A number past the last field gives an empty text.
        result.SetStr(field <= fields.size() ? fields[field - 1] : QString());
    }
};

class CRFmlaTokTan : public CRFmlaTokFunc {
public:
    CRFmlaTokTan() : CRFmlaTokFunc(QStringLiteral("Tan"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        // Tan(90) is a large finite number, about 750,000, since the shortened pi puts the angle
        // just below the pole.
        result.SetDouble(std::tan(Radians(NumArg(fmla, index))));
    }
};

class CRFmlaTokToday : public CRFmlaTokFunc {
public:
    CRFmlaTokToday() : CRFmlaTokFunc(QStringLiteral("Today"), 0, 0) {}
    void Eval(CRFmla&, int& index, CRVar& result) override
    {
        // The clock is read once, so date and time belong to the same moment even around midnight.
        // The result carries the time of day along with the date.
        const QDateTime now = QDateTime::currentDateTime();
        const QDate d = now.date();
        const QTime t = now.time();
        result.SetOleDate(ROleDate::FromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()));
        ++index;  // past the ")"
    }
};

class CRFmlaTokTotDays : public CRFmlaTokFunc {
public:
    CRFmlaTokTotDays() : CRFmlaTokFunc(QStringLiteral("TotDays"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        CRVar date;
        ReadArg(fmla, index, date, CRVar::Date);
        result.SetDouble(date.DayNumber());
    }
};

class CRFmlaTokTotHours : public CRFmlaTokFunc {
public:
    CRFmlaTokTotHours() : CRFmlaTokFunc(QStringLiteral("TotHours"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        CRVar time;
        ReadArg(fmla, index, time, CRVar::Time);
        int h = 0, m = 0, s = 0;
        time.SplitHms(&h, &m, &s);
        // Dividing by 60.0 and 3600.0 keeps the fractions: 2:15:36 gives 2 + 0.25 + 0.01 = 2.26.
        result.SetDouble(h + m / 60.0 + s / 3600.0);
    }
};

class CRFmlaTokYear : public CRFmlaTokFunc {
public:
    CRFmlaTokYear() : CRFmlaTokFunc(QStringLiteral("Year"), 1, 1) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        CRVar date;
        ReadArg(fmla, index, date, CRVar::Date);
        int year = 0;
        date.SplitYmd(&year, nullptr, nullptr);
        result.SetDouble(year);
    }
};

class CRFmlaTokYYMMDD : public CRFmlaTokFunc {
public:
    CRFmlaTokYYMMDD() : CRFmlaTokFunc(QStringLiteral("YYMMDD"), 3, 3) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override
    {
        // Each argument is read in its own statement because reading moves the shared index;
        // inside one call expression C++ would not fix the order.
        const double y = NumArg(fmla, index);
        const double m = NumArg(fmla, index);
        const double d = NumArg(fmla, index);
        // Two-digit years are split at 50: 49 becomes 2049 and 50 becomes 1950. Years from 100 to
        // 2099 are taken as written, larger ones become 2099 and negative ones 2000.
        int year = 2000;
        if (y > 2099) {
            year = 2099;
        } else if (y >= 0) {
            year = RTruncToInt(y);
            if (year <= 49)
                year += 2000;
            else if (year <= 99)
                year += 1900;
        }
        // Month and day are pulled into 1 to 12 and 1 to 31 separately, so their combination can
        // still be a date that does not exist.
        const int month = m < 1 ? 1 : m > 12 ? 12 : RTruncToInt(m);
        const int day = d < 1 ? 1 : d > 31 ? 31 : RTruncToInt(d);
        // A day the month does not have gives the empty value.
        result.SetOleDate(ROleDate::FromParts(year, month, day, 0, 0, 0));
    }
};

namespace {

// Ids 1 to 34 in this order.
const char* const kFuncNames[] = {
    "Abs",     "And",  "ArcCos", "ArcSin", "ArcTan", "Ceiling",  "Char",     "Clean", "Cos",
    "DateTotDays", "Day", "Floor", "FmtDate", "FmtNum", "FmtTime", "Frac", "If", "Int",
    "InStr",   "Len",  "Mid",    "Month",  "Not",    "Or",       "Round",    "Sin",   "Sqrt",
    "SSplit",  "Tan",  "Today",  "TotDays", "TotHours", "Year",  "YYMMDD",
};
constexpr int kFuncCount = int(sizeof kFuncNames / sizeof kFuncNames[0]);
// Catches a name added to or removed from the table without a look at the count; it does not check
// the order against the switch in NewFunc.
static_assert(kFuncCount == 34);

// The id is the position in kFuncNames plus 1, so table and switch must change together. A name
// inserted in the middle shifts the ids after it, and those names would create the wrong tokens.
std::unique_ptr<CRFmlaTokFunc> NewFunc(int id)
{
    switch (id) {
    case 1: return std::make_unique<CRFmlaTokAbs>();
    case 2: return std::make_unique<CRFmlaTokAnd>();
    case 3: return std::make_unique<CRFmlaTokArcCos>();
    case 4: return std::make_unique<CRFmlaTokArcSin>();
    case 5: return std::make_unique<CRFmlaTokArcTan>();
    case 6: return std::make_unique<CRFmlaTokCeiling>();
    case 7: return std::make_unique<CRFmlaTokChar>();
    case 8: return std::make_unique<CRFmlaTokClean>();
    case 9: return std::make_unique<CRFmlaTokCos>();
    case 10: return std::make_unique<CRFmlaTokDateTotDays>();
    case 11: return std::make_unique<CRFmlaTokDay>();
    case 12: return std::make_unique<CRFmlaTokFloor>();
    case 13: return std::make_unique<CRFmlaTokFmtDate>();
    case 14: return std::make_unique<CRFmlaTokFmtNum>();
    case 15: return std::make_unique<CRFmlaTokFmtTime>();
    case 16: return std::make_unique<CRFmlaTokFrac>();
    case 17: return std::make_unique<CRFmlaTokIf>();
    case 18: return std::make_unique<CRFmlaTokInt>();
    case 19: return std::make_unique<CRFmlaTokInStr>();
    case 20: return std::make_unique<CRFmlaTokLength>();
    case 21: return std::make_unique<CRFmlaTokMid>();
    case 22: return std::make_unique<CRFmlaTokMonth>();
    case 23: return std::make_unique<CRFmlaTokNot>();
    case 24: return std::make_unique<CRFmlaTokOr>();
    case 25: return std::make_unique<CRFmlaTokRound>();
    case 26: return std::make_unique<CRFmlaTokSin>();
    case 27: return std::make_unique<CRFmlaTokSqrt>();
    case 28: return std::make_unique<CRFmlaTokSSplit>();
    case 29: return std::make_unique<CRFmlaTokTan>();
    case 30: return std::make_unique<CRFmlaTokToday>();
    case 31: return std::make_unique<CRFmlaTokTotDays>();
    case 32: return std::make_unique<CRFmlaTokTotHours>();
    case 33: return std::make_unique<CRFmlaTokYear>();
    case 34: return std::make_unique<CRFmlaTokYYMMDD>();
    // Reached only by an id without a class; the lookup below would then report the name as
    // unknown.
    default: return nullptr;
    }
}

}  // namespace

// Searches the table from the start and compares whole names, so "abs" finds Abs but "Ab" finds
// nothing. Each call creates a new token that belongs to the caller.
std::unique_ptr<CRFmlaTokFunc> CRFmla::NewFuncToken(const QString& name)
{
    for (int i = 0; i < kFuncCount; ++i) {
        if (name.compare(QLatin1String(kFuncNames[i]), Qt::CaseInsensitive) == 0)
            return NewFunc(i + 1);
    }
    return nullptr;
}

// Evaluation of formulas: operators, precedence, short cuts and the function library.
#include "foundation/ErrorSet.h"
#include "data/formula/Fmla.h"
#include "data/formula/FmlaNFact.h"
#include "data/formula/FmlaTok.h"

#include <QDate>

#include "platform/testing/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Deliberately not exchanged for a more exact value: the expected angles are compared to within
// 1e-12, so they must be worked out with the same short constant that the results show. With full
// precision, ArcCos(0.5) would already differ in the fifth decimal place.
constexpr double kPi = 3.14159;

double Deg(double degrees) { return degrees * kPi / 180; }

// A noun that counts how often it is evaluated, to show what the short cuts pass over.
class CountingNoun : public CRFmlaTokNoun {
public:
    // The width is that of the one-character name "X". The counter is not owned and must outlive
    // the token.
    explicit CountingNoun(int* count) : m_count(count) { SetWidth(1); }
    // Each call leaves a trace in two places: the counter, and the formula's empty-value flag. The
    // fixed result 5 is not zero, so And and products do not stop at it.
    void Eval(CRFmla& fmla, int&, CRVar& result) override
    {
        ++*m_count;
        result.SetDouble(5);
        fmla.SetEmptyValue(1);
    }
    QString GetText() const override { return QStringLiteral("X"); }

private:
    int* m_count;
};

class EvalFactory : public CRFmlaNFactMap {
public:
    EvalFactory() : CRFmlaNFactMap(1, QStringLiteral("_"), QStringLiteral("_")) {}
    // Takes out the exact name "X" and hands all others to the map. The token gets the address of
    // the factory's counter, so the factory has to live longer than any formula parsed with it.
    std::unique_ptr<CRFmlaTokNoun> MakeNoun(const QString& name, int& code, QString& message) override
    {
        if (name == QLatin1String("X"))
            return std::make_unique<CountingNoun>(&evaluated);
        return CRFmlaNFactMap::MakeNoun(name, code, message);
    }
    // Adds up over all X tokens and all evaluations until a test sets it back to 0.
    int evaluated = 0;
};

class FmlaEval : public ::testing::Test {
protected:
    FmlaEval() : fmla(&factory)
    {
        // One variable is used for all the values. Each setter changes its kind as well, so the
        // factory ends up with a number, a text, a flag, a date and a time.
        CRVar v;
        v.SetDouble(3);
        factory.SetValue(QStringLiteral("Area"), v);
        v.SetDouble(0);
        factory.SetValue(QStringLiteral("Zero"), v);
        v.SetStr(QStringLiteral("Wall"));
        factory.SetValue(QStringLiteral("Name"), v);
        v.SetBool(1);
        factory.SetValue(QStringLiteral("Done"), v);
        v.SetDate(2024, 3, 1);
        factory.SetValue(QStringLiteral("Bid"), v);
        v.SetTime(14, 30, 0);
        factory.SetValue(QStringLiteral("Start"), v);
    }

    // Parses and evaluates in one step. The checks are EXPECT because the ASSERT macros cannot be
    // used in a function that returns a value, so after a failed parse the evaluation still runs
    // and the formula text appears in both messages.
    CRVar Eval(const QString& text)
    {
        CRErrorSet errors;
        CRVar result;
        EXPECT_EQ(fmla.Parse(text, errors), 1) << text.toStdString() << ": " << errors.GetErrorText(0).toStdString();
        EXPECT_EQ(fmla.Evaluate(result), 1) << text.toStdString();
        return result;
    }

    // Declared before the formula, which is given its address and must be destroyed first.
    EvalFactory factory;
    CRFmla fmla;
};

struct NumCase {
    const char* text;
    double value;
};

TEST_F(FmlaEval, NumbersOperatorsAndPrecedence)
{
    // Division by zero gives 0, not an error. A zero base gives 0 whatever the exponent, even for
    // 0^0, while any other base to the power 0 gives 1. A date counts as YYYYMMDD, and a time as
    // HHMMSS behind the decimal point: 14:30:00 becomes 0.143000. Text that is no number counts as
    // 0. In the hexadecimal case 16 + 100 = 116.
    const NumCase cases[] = {
        {"1 + 2 * 3", 7},
        {"2 ^ 3 ^ 2", 64},  // left to right
        {"-2 ^ 2", 4},      // unary minus binds tighter than the power
        {"2-3-4", -5},
        {"10 / 4 * 2", 5},
        {"(1 + 2) * 3", 9},
        {"-(2 + 3)", -5},
        {"3 - -2", 5},
        {"- - 2", 2},
        {"2 * -3 ^ 2", 18},
        {"1/0", 0},
        {"0/0", 0},
        {"5^0", 1},
        {"Area ^ 0", 1},
        {"0^0", 0},
        {"0^-1", 0},
        {"2^-1", 0.5},
        {"2^0.5", std::sqrt(2.0)},
        {"Area * 2 + 1", 7},
        {"'12.5' + 1", 13.5},
        {"'abc' * 2", 0},
        {"Done + 1", 2},
        {"Bid + 0", 20240301},
        {"Start * 1", 0.143},
        {"0x10 + 1e2", 116},
        {"((((1))))", 1},
    };
    for (const NumCase& c : cases) {
        const CRVar v = Eval(QLatin1String(c.text));
        // Arithmetic gives a number even when the operands were text, a flag, a date or a time.
        EXPECT_EQ(v.GetKind(), CRVar::Number) << c.text;
        EXPECT_DOUBLE_EQ(v.GetDouble(), c.value) << c.text;
    }
}

TEST_F(FmlaEval, TextsFlagsAndComparisons)
{
    struct Case {
        const char* text;
        int kind;
        const char* value;
    } cases[] = {
        {"1 & 2 + 3", CRVar::Text, "15"},
        {"'x' & 1.5", CRVar::Text, "x1.5"},
        {"Name & ' ' & (1 = 1)", CRVar::Text, "Wall Yes"},
        {"'a' \\ 'b'", CRVar::Text, "a\\b"},
        {"'a\\\\' \\ 'b'", CRVar::Text, "a\\b"},
        {"'a' \\ '\\\\b'", CRVar::Text, "a\\b"},
        {"'a\\\\' \\ '\\\\b'", CRVar::Text, "a\\b"},
        {"'' \\ 'b'", CRVar::Text, "\\b"},
        {"'C:' \\ Name & '.pdf'", CRVar::Text, "C:\\Wall.pdf"},
        {"'it\\'s' & \"\\\"q\\\"\"", CRVar::Text, "it's\"q\""},
        {"'\\x41\\101\\t.'", CRVar::Text, "AA\t."},
        {"Name", CRVar::Text, "Wall"},
        {"1 = 1", CRVar::Flag, "Yes"},
        {"1 + 2 = 3", CRVar::Flag, "Yes"},
        {"1 <> 1", CRVar::Flag, "No"},
        {"2 >= 2", CRVar::Flag, "Yes"},
        {"1 <= 0", CRVar::Flag, "No"},
        {"2 > 1", CRVar::Flag, "Yes"},
        {"2 < 1", CRVar::Flag, "No"},
        {"'B' < 'a'", CRVar::Flag, "Yes"},  // byte-wise, letter case counting
        {"'a' = 'A'", CRVar::Flag, "No"},
        {"Name = 'Wall'", CRVar::Flag, "Yes"},
        {"Bid > 20240229", CRVar::Flag, "Yes"},
        {"TRUE", CRVar::Flag, "Yes"},
        {"false", CRVar::Flag, "No"},
        {"Done", CRVar::Flag, "Yes"},
    };
    for (const auto& c : cases) {
        CRVar v = Eval(QLatin1String(c.text));
        EXPECT_EQ(v.GetKind(), c.kind) << c.text;
        // The kind has to be checked before this line, because the conversion changes the value in
        // place. Flags turn into "Yes" or "No".
        v.ChangeType(CRVar::Text);
        EXPECT_EQ(v.GetStr(), QLatin1String(c.value)) << c.text;
    }
}

TEST_F(FmlaEval, ShortCutsPassOverWhatDoesNotDecide)
{
    // A zero on the left decides a product, a quotient or a power, so the right side is skipped
    // together with everything that binds tighter: in 0 * 2 ^ X the whole power is passed over,
    // but in 0 * X + 1 the sum goes on. And stops at the first zero, Or at the first value that is
    // not zero, and If evaluates just the branch it takes.
    struct Case {
        const char* text;
        int evaluated;
        double value;
    } cases[] = {
        {"0 * X", 0, 0},
        {"Zero * (X + X)", 0, 0},
        {"0 / Abs(X)", 0, 0},
        {"0 ^ X", 0, 0},
        {"0 * X + 1", 0, 1},
        {"0 * 2 ^ X", 0, 0},
        {"1 * X", 1, 5},
        {"0 + X", 1, 5},
        {"And(1, 0, X)", 0, 0},
        {"And(1, X, 0)", 1, 0},
        {"Or(0, 1, X, X)", 0, 1},
        {"If(0, X, 2)", 0, 2},
        {"If(1, 2, X * X)", 0, 2},
        {"If(1 = 1, X, If(X, X, X))", 1, 5},
    };
    for (const auto& c : cases) {
        // The counter belongs to the factory, which all cases share, so it would carry over from
        // one case to the next.
        factory.evaluated = 0;
        CRVar v = Eval(QLatin1String(c.text));
        EXPECT_EQ(factory.evaluated, c.evaluated) << c.text;
        // And and Or give flags. As numbers they can be compared with the same column as the
        // products.
        v.ChangeType(CRVar::Number);
        EXPECT_DOUBLE_EQ(v.GetDouble(), c.value) << c.text;
    }
}

TEST_F(FmlaEval, EmptyValueFlagIsSetByNounsAndClearedOnEachEvaluation)
{
    // X sets the flag while it is evaluated. The second formula has no such noun, so a 1 there
    // would be left over from the first.
    Eval(QStringLiteral("1 + X"));
    EXPECT_EQ(fmla.GetEmptyValue(), 1);
    Eval(QStringLiteral("1 + Area"));
    EXPECT_EQ(fmla.GetEmptyValue(), 0);
}

TEST_F(FmlaEval, NumericFunctions)
{
    // Ceiling rounds away from zero and Floor towards it, the sign of the step does not count, and
    // a step of 0 gives 0. Int goes down, so Frac(-1.25) is -1.25 - (-2) = 0.75. Round takes
    // floor(x * 10^n + 0.5), so -2.5 becomes floor(-2) = -2. Its digits are cut to a whole number
    // and held between 0 and 12. Arguments outside the domain of ArcCos, ArcSin or Sqrt give 0.
    const NumCase cases[] = {
        {"Abs(-2.5)", 2.5},
        {"abs(3)", 3},
        {"ArcCos(0.5)", std::acos(0.5) * 180 / kPi},
        {"ArcCos(2)", 0},
        {"ArcCos(-1.5)", 0},
        {"ArcSin(1)", std::asin(1.0) * 180 / kPi},
        {"ArcSin(2)", 0},
        {"ArcTan(1)", std::atan(1.0) * 180 / kPi},
        {"ArcTan(0)", 0},
        {"Ceiling(2.1)", 3},
        {"Ceiling(-2.5)", -3},
        {"Ceiling(7, 5)", 10},
        {"Ceiling(-7, 5)", -10},
        {"Ceiling(7, -5)", 10},
        {"Ceiling(7, 0)", 0},
        {"Floor(7.9)", 7},
        {"Floor(-2.5)", -2},
        {"Floor(-7, 5)", -5},
        {"Floor(12, 5)", 10},
        {"Cos(60)", std::cos(Deg(60))},
        {"Cos(0)", 1},
        {"Cos(360)", 1},
        {"Cos(400)", std::cos(Deg(40))},
        {"Cos(-400)", std::cos(Deg(-40))},
        {"Sin(30)", std::sin(Deg(30))},
        {"Sin(390)", std::sin(Deg(30))},
        {"Sin(-750)", std::sin(Deg(-30))},
        {"Tan(45)", std::tan(Deg(45))},
        {"Tan(405)", std::tan(Deg(45))},
        {"Frac(-1.25)", 0.75},
        {"Frac(2.5)", 0.5},
        {"Int(-1.5)", -2},
        {"Int(1.9)", 1},
        {"Round(2.5, 0)", 3},
        {"Round(-2.5, 0)", -2},
        {"Round(1.23456, 2)", 1.23},
        {"Round(1.5, -1)", 2},
        {"Round(1.23456, 3.9)", 1.235},
        {"Round(1.23456, 20)", std::floor(1.23456 * 1e12 + 0.5) / 1e12},
        {"Sqrt(16)", 4},
        {"Sqrt(-4)", 0},
        {"Sqrt(0)", 0},
        {"InStr('b', 'abc')", 2},
        {"InStr('', 'abc')", 1},
        {"InStr('x', 'abc')", 0},
        {"InStr('bc', 'abcbc')", 2},
        {"InStr('B', 'abc')", 0},
        {"Len('abc')", 3},
        {"Len('')", 0},
        {"Len(12.5)", 4},
        {"Day(20240315)", 15},
        {"Month(20240315)", 3},
        {"Year(20240315)", 2024},
        {"Day('20240315')", 15},
        {"Year(Bid)", 2024},
        {"Year(5)", 1900},
        {"TotDays(20240301)", 45352},
        {"TotDays(19000101)", 1},
        {"TotDays(18991231)", 0},
        {"TotDays(DateTotDays(61))", 61},
        {"TotHours(0.143000)", 14.5},
        {"TotHours(0.013015)", 1 + 30 / 60.0 + 15 / 3600.0},
        {"TotHours(Start)", 14.5},
    };
    for (const NumCase& c : cases) {
        const CRVar v = Eval(QLatin1String(c.text));
        EXPECT_EQ(v.GetKind(), CRVar::Number) << c.text;
        // The tolerance is tight enough to show that whole turns are removed before the angle is
        // converted. With the short value of pi, the cosine of an unreduced 360 degrees would miss
        // 1 by about 1.4e-11.
        EXPECT_NEAR(v.GetDouble(), c.value, 1e-12) << c.text;
    }
}

TEST_F(FmlaEval, TextFunctions)
{
    // Char works modulo 256, so 321 gives 65, "A", and 256 gives the empty text like 0. Clean with
    // both U and L swaps the case. Mid counts from 1, raises a start of 0 to 1 and pulls one past
    // the end back to the last character. SSplit treats part 0 as part 1, and a part that does not
    // exist is empty. Number pictures keep their width: unused places become blanks, so
    // "(#,##0.00)" always fills ten here. The time 0.006000 stands for minute 60 and is rejected.
    struct Case {
        const char* text;
        const char* value;
    } cases[] = {
        {"Char(65)", "A"},
        {"Char(65.9)", "A"},
        {"Char(321)", "A"},
        {"Char(0)", ""},
        {"Char(256)", ""},
        {"Clean('  a , b  ', 'BE')", "a , b"},
        {"Clean('  a , b  ', 'A')", "a,b"},
        {"Clean('  a , b  ', 'AC')", "ab"},
        {"Clean('  a , b  ', 'U')", "  A , B  "},
        {"Clean('Mixed Case', 'ul')", "mIXED cASE"},
        {"Clean('Mixed Case', 'L')", "mixed case"},
        {"Clean('\\t x \\n', 'b')", "x \n"},
        {"Clean(' x ', 'e')", " x"},
        {"Clean(' a, ', 'E')", " a,"},
        {"Clean(' a, ', 'EC')", " a"},
        {"Mid('abc', 5)", "c"},
        {"Mid('abc', 0, 2)", "ab"},
        {"Mid('abc', 2, 0)", ""},
        {"Mid('abc', 2)", "bc"},
        {"Mid('abcdef', 2, 3)", "bcd"},
        {"Mid('abc', 2, 99)", "bc"},
        {"Mid('abc', 2.9, 1.9)", "b"},
        {"Mid('', 1)", ""},
        {"SSplit('a;b;c', 2)", "b"},
        {"SSplit('a;b', 3)", ""},
        {"SSplit('a;b', 0)", "a"},
        {"SSplit('a;b;c', 2.9)", "b"},
        {"SSplit(';x', 2)", "x"},
        {"FmtNum('#,##0.00', 1234.5)", "1,234.50"},
        {"FmtNum('(#,##0.00)', -5)", "    (5.00)"},
        {"FmtNum('$$$$0.00', Area)", "   $3.00"},
        {"FmtDate('%Y-%m-%d', 20240301)", "2024-03-01"},
        {"FmtDate('%A %#d %B %Y', Bid)", "Friday 1 March 2024"},
        {"FmtDate('%m/%d/%y', YYMMDD(24, 3, 1))", "03/01/24"},
        {"FmtDate('%d', 0)", ""},
        {"FmtDate('%d', 20240230)", "INVDATE"},
        {"FmtTime('%H:%M', 0.143000)", "14:30"},
        {"FmtTime('%I:%M %p', Start)", "02:30 PM"},
        {"FmtTime('%H', 0.006000)", "Invalid DateTime"},
        {"If(1=1, 'a', 2)", "a"},
    };
    for (const auto& c : cases) {
        const CRVar v = Eval(QLatin1String(c.text));
        // The error cases are ordinary texts too, so a bad date or time shows up in the result and
        // not as a failed evaluation.
        EXPECT_EQ(v.GetKind(), CRVar::Text) << c.text;
        EXPECT_EQ(v.GetStr(), QLatin1String(c.value)) << c.text;
    }
}

TEST_F(FmlaEval, TextFunctionsCountCharactersNotUtf16Units)
{
    // U+1F600 takes two UTF-16 units; U+00E9 one.
    const NumCase numbers[] = {
        {"Len('a😀b')", 3},
        {"Len('😀😀')", 2},
        {"InStr('b', 'a😀b')", 3},
        {"InStr('😀', 'é😀')", 2},
        {"InStr('x', 'a😀b')", 0},
    };
    // The literals hold UTF-8 bytes. Read as Latin-1, as in the other tests, each emoji would turn
    // into four characters and the counts would be wrong.
    for (const NumCase& c : numbers)
        EXPECT_EQ(Eval(QString::fromUtf8(c.text)).GetDouble(), c.value) << c.text;
    // A start past the end must fall back to the last whole character, not to the last UTF-16
    // unit, which would be half of a pair.
    const struct {
        const char* text;
        const char* value;
    } texts[] = {
        {"Mid('a😀b', 2, 1)", "😀"},
        {"Mid('a😀b', 3)", "b"},
        {"Mid('a😀b', 2)", "😀b"},
        {"Mid('a😀b', 1, 2)", "a😀"},
        {"Mid('😀😀', 9)", "😀"},
        {"Mid('a😀', 2, 5)", "😀"},
    };
    for (const auto& c : texts)
        EXPECT_EQ(Eval(QString::fromUtf8(c.text)).GetStr(), QString::fromUtf8(c.value)) << c.text;
    // Every prefix that Mid gives is whole characters.
    const QString text = QString::fromUtf8("x😀y😀😀z");
    // The text has six characters in nine UTF-16 units. Counts from 0 to 7 cover the empty part,
    // each character boundary and one count past the end.
    for (int count = 0; count <= 7; ++count) {
        const QString part = Eval(QStringLiteral("Mid('%1', 1, %2)").arg(text).arg(count)).GetStr();
        EXPECT_TRUE(text.startsWith(part)) << count;
        // back() must not be called on an empty string, which is what count 0 gives. A part ending
        // in a high surrogate would have been cut through the middle of a character.
        if (!part.isEmpty())
            EXPECT_FALSE(part.back().isHighSurrogate()) << count;
    }
}

TEST_F(FmlaEval, CharAndCodeEscapesGiveTheSameCharacter)
{
    // The doubled backslashes leave the escapes for the formula to decode. Hexadecimal \xe9 is 233
    // and octal \377 is 255, and both must go through the same character table as Char.
    const char* trueOnes[] = {
        "Char(233) = '\\xe9'", "Char(233) = 'é'",   "Char(255) = '\\377'", "Char(128) = '\\x80'",
        "Char(65) = '\\101'",  "Len('\\xe9') = 1", "'\\xfc' = \"ü\"",
    };
    for (const char* text : trueOnes) {
        const CRVar v = Eval(QString::fromUtf8(text));
        EXPECT_EQ(v.GetKind(), CRVar::Flag) << text;
        // For a flag GetDate gives a value other than 0 when it is true.
        EXPECT_NE(v.GetDate(), 0) << text;
    }
    // Codes from 128 on follow the Windows-1252 table, where 128 is the euro sign. Code 129 has no
    // character there and maps to the control character of the same number.
    EXPECT_EQ(Eval(QStringLiteral("Char(128)")).GetStr(), QString(QChar(0x20AC)));
    EXPECT_EQ(Eval(QStringLiteral("Char(129)")).GetStr(), QString(QChar(0x81)));
}

TEST_F(FmlaEval, FlagFunctions)
{
    // The texts 'yes', 'Yes' and 'Y' count as true. The functions give a flag whatever the kind of
    // their arguments.
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"And(1, 1)", 1},   {"And(1, 0)", 0},      {"And(1, 'yes', Done)", 1},
        {"Or(0, 0)", 0},    {"Or(0, 'Y')", 1},     {"Or(0, 0, 0, 1)", 1},
        {"Not(0)", 1},      {"Not('Yes')", 0},     {"Not(Done)", 0},
    };
    for (const auto& c : cases) {
        const CRVar v = Eval(QLatin1String(c.text));
        EXPECT_EQ(v.GetKind(), CRVar::Flag) << c.text;
        // Both sides are reduced to whether the value is zero, so the test does not depend on
        // which number stands for true.
        EXPECT_EQ(v.IsZero(), c.value == 0) << c.text;
    }
}

TEST_F(FmlaEval, DateFunctions)
{
    // Month 13 is pulled back to 12 and day 0 up to 1, but a day that its month lacks, such as 31
    // June, gives an empty value. Years 0 to 49 fall in the 2000s and 50 to 99 in the 1900s; -5
    // ends up as 2000 and 3000 as 2099. Day number 60 is 29 February 1900, a date the real
    // calendar does not have, so day numbers after it are one higher than a true count.
    struct Case {
        const char* text;
        int kind;
        int date;
        int time;
    } cases[] = {
        {"YYMMDD(75, 13, 0)", CRVar::DateTime, 19751201, 0},
        {"YYMMDD(24, 2, 29)", CRVar::DateTime, 20240229, 0},
        {"YYMMDD(49.9, 1, 1)", CRVar::DateTime, 20490101, 0},
        {"YYMMDD(50, 1, 1)", CRVar::DateTime, 19500101, 0},
        {"YYMMDD(-5, 1, 1)", CRVar::DateTime, 20000101, 0},
        {"YYMMDD(3000, 1, 1)", CRVar::DateTime, 20990101, 0},
        {"YYMMDD(2024, 6, 31)", CRVar::Empty, 0, 0},
        {"YYMMDD(24, 2, 30)", CRVar::Empty, 0, 0},
        {"DateTotDays(45352)", CRVar::Date, 20240301, 0},
        {"DateTotDays(60)", CRVar::Date, 19000229, 0},
        {"DateTotDays(0)", CRVar::Empty, 0, 0},
        {"DateTotDays(-3)", CRVar::Empty, 0, 0},
        {"DateTotDays(1e12)", CRVar::Empty, 0, 0},
        {"Bid", CRVar::Date, 20240301, 0},
        {"Start", CRVar::Time, 0, 143000},
        {"If(0, 1, Bid)", CRVar::Date, 20240301, 0},
    };
    for (const auto& c : cases) {
        const CRVar v = Eval(QLatin1String(c.text));
        // A wrong kind ends the test here, since splitting such a value would just add misleading
        // failures.
        ASSERT_EQ(v.GetKind(), c.kind) << c.text;
        // An empty value has no date or time to take apart, so its two zeros in the table are not
        // compared.
        if (c.kind == CRVar::Empty)
            continue;
        int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
        v.SplitYmd(&y, &m, &d);
        v.SplitHms(&hh, &mm, &ss);
        // Packs the parts into one number for comparing: 2024, 3 and 1 give 20240301, and below
        // 14, 30 and 0 give 143000.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.date) << c.text;
        EXPECT_EQ(hh * 10000 + mm * 100 + ss, c.time) << c.text;
    }
}

TEST_F(FmlaEval, TodayIsTheCurrentDateAndTime)
{
    // The date is read before and after the evaluation, so the test also passes when midnight
    // falls in between.
    const QDate before = QDate::currentDate();
    const CRVar v = Eval(QStringLiteral("Today()"));
    const QDate after = QDate::currentDate();
    ASSERT_EQ(v.GetKind(), CRVar::DateTime);
    int y = 0, m = 0, d = 0;
    v.SplitYmd(&y, &m, &d);
    const QDate today(y, m, d);
    EXPECT_TRUE(today == before || today == after);
    EXPECT_DOUBLE_EQ(Eval(QStringLiteral("TotDays(Today()) - TotDays(Today() ) + 1")).GetDouble(), 1);
}

TEST_F(FmlaEval, ResultKeepsTheKindOfTheLastOperation)
{
    // If hands on the chosen branch with its own kind. The text in the other branch has no
    // influence.
    EXPECT_EQ(Eval(QStringLiteral("If(0, 'a', 2)")).GetKind(), CRVar::Number);
    EXPECT_EQ(Eval(QStringLiteral("(Name)")).GetKind(), CRVar::Text);
    EXPECT_EQ(Eval(QStringLiteral("Done")).GetKind(), CRVar::Flag);
}

TEST_F(FmlaEval, AFormulaEvaluatesAgainWithTheSameResult)
{
    CRErrorSet errors;
    // Parsed once and evaluated twice: an evaluation must leave the tokens as they were. Area * 2
    // is 6, and joined with 'x' it gives "6x".
    ASSERT_EQ(fmla.Parse(QStringLiteral("Area * 2 & 'x'"), errors), 1);
    CRVar a;
    CRVar b;
    fmla.Evaluate(a);
    fmla.Evaluate(b);
    EXPECT_EQ(a.GetStr(), QStringLiteral("6x"));
    EXPECT_EQ(b.GetStr(), QStringLiteral("6x"));
}

}  // namespace

// CRVar: conversions between kinds, comparison, day numbers, escapes and automation values.
#include "foundation/OleTypes.h"
#include "foundation/Var.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

// Checks CRVar, a value that is empty or holds a text, number, flag, date, time or both date and
// time. The small builders make one value of a given kind, and tables run such values through
// ChangeType, which converts in place and returns 1 on success and 0 on failure. Dates are
// integers coded yyyymmdd and times hhmmss; as one number they join to yyyymmdd.hhmmss, which is
// the form conversions pass through. Comparison, zero tests, day numbers, escapes and the exchange
// with OLE dates and variants are checked on the same values.
CRVar Num(double n)
{
    CRVar v;
    v.SetDouble(n);
    return v;
}

CRVar Str(const char* s)
{
    CRVar v;
    v.SetStr(QString::fromUtf8(s));
    return v;
}

CRVar Bool(int b)
{
    CRVar v;
    v.SetBool(b);
    return v;
}

CRVar DateOf(int y, int m, int d)
{
    CRVar v;
    v.SetDate(y, m, d);
    return v;
}

CRVar DateTimeOf(int y, int mo, int d, int h, int mi, int s)
{
    CRVar v;
    v.SetDateTime(y, mo, d, h, mi, s);
    return v;
}

CRVar TimeOf(int h, int m, int s)
{
    CRVar v;
    v.SetTime(h, m, s);
    return v;
}

// Takes its value by copy because ChangeType works in place; the caller's value keeps its kind, so
// this can also be used in failure messages.
QString AsText(CRVar v)
{
    v.ChangeType(CRVar::Text);
    return v.GetStr();
}

}  // namespace

TEST(Var, NumbersBecomeTextsWithoutTrailingZeros)
{
    // Numbers are rounded to six decimals and then lose their trailing zeros: 0.1234567 gives
    // 0.123457 and 2.0 gives "2" without a point. Six decimals are just what an hhmmss fraction
    // needs, so 20240301.143 comes through whole.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.5, "1.5"},          {2.0, "2"},       {-0.25, "-0.25"},      {0.0, "0"},
        {1234567.0, "1234567"}, {0.1234567, "0.123457"}, {20240301.143, "20240301.143"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsText(Num(c.value)), QString::fromLatin1(c.text)) << c.value;
}

TEST(Var, EveryKindBecomesText)
{
    EXPECT_EQ(AsText(CRVar()), QString());
    EXPECT_EQ(AsText(Bool(1)), QStringLiteral("Yes"));
    EXPECT_EQ(AsText(Bool(0)), QStringLiteral("No"));
    EXPECT_EQ(AsText(DateOf(2024, 3, 1)), QStringLiteral("20240301"));
    // The time is padded to six digits: without the leading zero, 9:05:07 would read back as
    // .90507, which is no time of day.
    EXPECT_EQ(AsText(DateTimeOf(2024, 3, 1, 9, 5, 7)), QStringLiteral("20240301.090507"));
    // A time without a date starts with the point, so that reading the text as a number gives the
    // fraction 0.143.
    EXPECT_EQ(AsText(TimeOf(14, 30, 0)), QStringLiteral(".143000"));
}

TEST(Var, TextsBecomeNumbersAsStrtodReadsThem)
{
    // Converting a text to a number reports success even for "abc". As with strtod, the longest
    // valid prefix counts: leading blanks are skipped, "-3e2x" stops at the x with -300, and 0x10
    // is read as hexadecimal 16.
    const struct {
        const char* text;
        double value;
    } cases[] = {{"12.5", 12.5}, {"abc", 0.0}, {"  -3e2x", -300.0}, {"", 0.0}, {"0x10", 16.0}};
    for (const auto& c : cases) {
        CRVar v = Str(c.text);
        EXPECT_EQ(v.ChangeType(CRVar::Number), 1) << c.text;
        EXPECT_EQ(v.GetKind(), CRVar::Number);
        EXPECT_DOUBLE_EQ(v.GetDouble(), c.value) << c.text;
        // The old text has to go with the old kind, or it would still be visible through GetStr().
        EXPECT_TRUE(v.GetStr().isEmpty());
    }
}

TEST(Var, OtherKindsBecomeNumbers)
{
    // A flag counts as 1 whatever nonzero value it was set with, so 7 becomes 1.0. A time becomes
    // its code divided by a million: 143015 gives 0.143015.
    const struct {
        CRVar value;
        double number;
    } cases[] = {
        {CRVar(), 0.0},
        {Bool(7), 1.0},
        {Bool(0), 0.0},
        {DateOf(2024, 3, 1), 20240301.0},
        {DateTimeOf(2024, 3, 1, 14, 30, 0), 20240301.143},
        {TimeOf(14, 30, 15), 0.143015},
    };
    for (const auto& c : cases) {
        CRVar v = c.value;
        EXPECT_EQ(v.ChangeType(CRVar::Number), 1);
        EXPECT_DOUBLE_EQ(v.GetDouble(), c.number);
    }
}

TEST(Var, FlagsFromTextsAndOtherKinds)
{
    // "Yellow" is as true as "Y", while the text "1" is false. NaN is true because it differs from
    // zero, and midnight is true although its code is 0. The empty value is the one case here that
    // reports failure, and it still ends up as a false flag.
    const struct {
        CRVar value;
        int flag;
        int result;
    } cases[] = {
        {Str("yes"), 1, 1},    {Str("Y"), 1, 1},      {Str("Yellow"), 1, 1},
        {Str("No"), 0, 1},     {Str(""), 0, 1},       {Str("1"), 0, 1},
        {Num(0.0), 0, 1},      {Num(-2.0), 1, 1},     {Num(std::nan("")), 1, 1},
        {DateOf(2024, 1, 1), 1, 1}, {TimeOf(0, 0, 0), 1, 1}, {CRVar(), 0, 0},
    };
    for (const auto& c : cases) {
        CRVar v = c.value;
        EXPECT_EQ(v.ChangeType(CRVar::Flag), c.result);
        EXPECT_EQ(v.GetKind(), CRVar::Flag);
        // For this kind GetDate() returns the flag. Only zero or nonzero is compared, as the exact
        // nonzero value is not part of the rule.
        EXPECT_EQ(v.GetDate() != 0, c.flag != 0);
    }
}

TEST(Var, DatesFromNumbersInRangeOnly)
{
    // Numbers from 19000000 to 21000000 are accepted, both ends included. The limit is applied
    // before the fraction is dropped, so 21000000.5 fails although its whole part is in range. A
    // failure still switches the kind and leaves 19000000 as the date, so callers must look at the
    // result or at IsNullDate().
    const struct {
        CRVar value;
        int result;
        std::int32_t date;
    } cases[] = {
        {Num(20240301.75), 1, 20240301},
        {Num(19000000.0), 1, 19000000},
        {Num(21000000.0), 1, 21000000},
        {Num(5.0), 0, 19000000},
        {Num(21000000.5), 0, 19000000},
        {Str("20240301"), 1, 20240301},
        {DateTimeOf(2024, 3, 1, 12, 0, 0), 1, 20240301},
        {CRVar(), 0, 19000000},
        {Bool(1), 0, 19000000},
        {TimeOf(12, 0, 0), 0, 19000000},
    };
    for (const auto& c : cases) {
        CRVar v = c.value;
        EXPECT_EQ(v.ChangeType(CRVar::Date), c.result);
        EXPECT_EQ(v.GetKind(), CRVar::Date);
        EXPECT_EQ(v.GetDate(), c.date);
        EXPECT_EQ(v.GetTime(), 0);
    }
}

TEST(Var, DateTimesFromNumbersTakeTheFractionAsHhmmss)
{
    // The fraction times a million is the time code: .1430 gives 143000, or 14:30:00. Since
    // 20240301.143 has no exact double, the product must be rounded; cutting it off could give
    // 142999.
    CRVar v = Num(20240301.1430);
    ASSERT_EQ(v.ChangeType(CRVar::DateTime), 1);
    EXPECT_EQ(v.GetDate(), 20240301);
    EXPECT_EQ(v.GetTime(), 143000);
    ASSERT_EQ(v.ChangeType(CRVar::Number), 1);
    EXPECT_EQ(AsText(v), QStringLiteral("20240301.143"));

    // A plain date gains midnight, and a plain time succeeds with date 0, which differs from the
    // 19000000 left by a failure. 1.5 fails on its date part before its time could matter.
    const struct {
        CRVar value;
        int result;
        std::int32_t date, time;
    } cases[] = {
        {Str("20240301.235959"), 1, 20240301, 235959},
        {Num(20240301.25), 0, 19000000, 0},   // 25:00:00 is no time of day
        {Num(1.5), 0, 19000000, 0},
        {DateOf(2024, 3, 1), 1, 20240301, 0},
        {TimeOf(8, 15, 0), 1, 0, 81500},
        {CRVar(), 0, 19000000, 0},
        {Bool(1), 0, 19000000, 0},
    };
    for (const auto& c : cases) {
        CRVar w = c.value;
        EXPECT_EQ(w.ChangeType(CRVar::DateTime), c.result);
        EXPECT_EQ(w.GetKind(), CRVar::DateTime);
        EXPECT_EQ(w.GetDate(), c.date);
        EXPECT_EQ(w.GetTime(), c.time);
    }
}

TEST(Var, TimesFromFractionsAndDateTimes)
{
    // Only the fraction counts here, so 0.235959 is accepted without any date in front. 0.5 means
    // 500000, hour 50, and fails with time 0. A plain date fails too, although the same value
    // converts to DateTime with midnight.
    const struct {
        CRVar value;
        int result;
        std::int32_t time;
    } cases[] = {
        {Num(20240301.0915), 1, 91500}, {Num(0.235959), 1, 235959}, {Num(0.5), 0, 0},
        {DateTimeOf(2024, 3, 1, 7, 0, 1), 1, 70001}, {DateOf(2024, 3, 1), 0, 0},
        {CRVar(), 0, 0}, {Str(".1200"), 1, 120000},
    };
    for (const auto& c : cases) {
        CRVar v = c.value;
        EXPECT_EQ(v.ChangeType(CRVar::Time), c.result);
        EXPECT_EQ(v.GetKind(), CRVar::Time);
        EXPECT_EQ(v.GetDate(), 0);
        EXPECT_EQ(v.GetTime(), c.time);
    }
}

TEST(Var, ChangeTypeToSameOrUnknownKindOnlySetsTheKind)
{
    CRVar v = Num(3.0);
    EXPECT_EQ(v.ChangeType(CRVar::Number), 1);
    EXPECT_DOUBLE_EQ(v.GetDouble(), 3.0);
    // A kind number outside the known ones is accepted and stored as it is, and the call reports
    // success.
    EXPECT_EQ(v.ChangeType(9), 1);
    EXPECT_EQ(v.GetKind(), 9);
    EXPECT_EQ(v.ChangeType(CRVar::Empty), 1);
    EXPECT_EQ(v.GetKind(), CRVar::Empty);
}

TEST(Var, CompareConvertsTheOtherValueToThisKind)
{
    // The result is 0 for less, 1 for equal and 2 for greater, not a negative, zero or positive
    // number. The left value's kind decides how both are read: 3.0 against "abc" compares 3 with
    // 0, while "abc" against 5.0 compares two texts. Swapping the operands can therefore change
    // the kind of comparison as well as the order. An empty left side adapts to the right one
    // instead. NaN is neither less nor greater than 1.0 and so ends up equal.
    const struct {
        CRVar a, b;
        int order;
    } cases[] = {
        {Num(1.0), Num(2.0), 0},
        {Num(2.0), Str("2"), 1},
        {Num(3.0), Str("abc"), 2},
        {CRVar(), Num(0.0), 1},          // empty compares as 0.0 with a number
        {CRVar(), Num(-1.0), 2},
        {CRVar(), Str(""), 1},
        {Str("B"), Str("a"), 0},         // byte order, case-sensitive
        {Str("abc"), Num(5.0), 2},       // "abc" against the text "5"
        {Bool(0), Bool(3), 0},
        {Bool(1), Str("Yes"), 1},
        {DateOf(2024, 3, 1), Num(20240301.0), 1},
        {DateOf(2024, 3, 1), DateOf(2024, 2, 29), 2},
        {DateTimeOf(2024, 3, 1, 10, 0, 0), Str("20240301.100000"), 1},
        {DateTimeOf(2024, 3, 1, 10, 0, 0), Str("20240301.100001"), 0},
        {TimeOf(10, 0, 0), TimeOf(9, 59, 59), 2},
        {Num(std::nan("")), Num(1.0), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.Compare(c.b), c.order) << AsText(c.a).toStdString() << " vs "
                                             << AsText(c.b).toStdString();
    }
}

TEST(Var, IsZeroByKind)
{
    EXPECT_TRUE(CRVar().IsZero());
    EXPECT_TRUE(Bool(0).IsZero());
    EXPECT_FALSE(Bool(1).IsZero());
    EXPECT_TRUE(Num(0.0).IsZero());
    EXPECT_FALSE(Num(std::nan("")).IsZero());
    EXPECT_TRUE(Str("").IsZero());
    EXPECT_TRUE(Str("0").IsZero());
    // A text is zero only when it is empty or exactly "0"; it is not converted to a number first.
    EXPECT_FALSE(Str("0.0").IsZero());
    // Midnight is zero here, although converting it to a flag gives true.
    EXPECT_TRUE(TimeOf(0, 0, 0).IsZero());
    EXPECT_FALSE(DateTimeOf(0, 0, 0, 0, 0, 1).IsZero());
    EXPECT_TRUE(DateTimeOf(0, 0, 0, 0, 0, 0).IsZero());
}

TEST(Var, CopyKeepsOnlyTheMembersOfTheKind)
{
    CRVar t = TimeOf(1, 2, 3);
    CRVar copy(t);
    EXPECT_EQ(copy.GetKind(), CRVar::Time);
    EXPECT_EQ(copy.GetTime(), 10203);
    CRVar d;
    d = DateOf(2020, 2, 29);
    EXPECT_EQ(d.GetDate(), 20200229);
    // The source had no time, so the copy must show 0 and nothing left from elsewhere.
    EXPECT_EQ(d.GetTime(), 0);
    CRVar n = Num(1.0);
    n = Str("x");
    EXPECT_EQ(n.GetStr(), QStringLiteral("x"));
    // Going from text back to a number must drop the text, or GetStr() would return the "x" of the
    // earlier value.
    n = Num(2.0);
    EXPECT_TRUE(n.GetStr().isEmpty());
}

TEST(Var, DayNumbersFollowTheEveryFourthYearRule)
{
    // Day 1 is 1 January 1900, and every fourth year is a leap year without the century exception.
    // 1900 therefore has a 29 February, day 60, and 366 days, which puts 1 January 1901 at 367.
    // 2100 gets its extra day in the same way, as day 73110.
    const struct {
        int y, m, d, day;
    } cases[] = {
        {1900, 1, 1, 1},   {1900, 2, 28, 59}, {1900, 2, 29, 60}, {1900, 3, 1, 61},
        {1900, 12, 31, 366}, {1901, 1, 1, 367}, {1970, 1, 1, 25569}, {2000, 2, 29, 36585},
        {2024, 3, 1, 45352}, {2100, 2, 29, 73110}, {2100, 3, 1, 73111},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateOf(c.y, c.m, c.d).DayNumber(), c.day) << c.y << "-" << c.m << "-" << c.d;
        CRVar v;
        v.SetDayNumber(c.day);
        EXPECT_EQ(v.GetKind(), CRVar::Date);
        EXPECT_EQ(v.GetDate(), c.y * 10000 + c.m * 100 + c.d) << c.day;
    }
    // Dates before 1900 have no number of their own and share 0 with the empty value.
    EXPECT_EQ(DateOf(1899, 12, 31).DayNumber(), 0);
    EXPECT_EQ(CRVar().DayNumber(), 0);
}

TEST(Var, EveryDayNumberSurvivesTheRoundTrip)
{
    CRVar v;
    // The range runs past day 73110, so the extra leap day of 2100 is covered as well. ASSERT ends
    // the loop at the first mismatch instead of printing thousands.
    for (int n = 1; n <= 80000; ++n) {
        v.SetDayNumber(n);
        ASSERT_EQ(v.DayNumber(), n);
    }
}

// OLE dates count from 30 December 1899 by the real calendar, so they run one ahead of this count
// until its extra 29 February 1900 brings both to 61 on 1 March. They part again after 73109,
// which is 28 February 2100.
TEST(Var, DayNumbersAgreeWithOleDatesFromMarch1900)
{
    // The count takes 2100 as a leap year, the calendar does not.
    for (int n = 61; n <= 73109; n += 97) {
        CRVar v;
        v.SetDayNumber(n);
        ROleDate ole;
        v.ToOleDate(ole);
        ASSERT_EQ(ole.status, ROleDate::Valid) << n;
        EXPECT_DOUBLE_EQ(ole.value, double(n)) << n;
    }
}

TEST(Var, NullDates)
{
    EXPECT_TRUE(CRVar().IsNullDate());
    EXPECT_TRUE(DateOf(1899, 12, 31).IsNullDate());
    EXPECT_FALSE(DateOf(1900, 1, 1).IsNullDate());
    // A failed conversion leaves 19000000, which has month 0 and day 0 and counts as null, so the
    // failure can still be recognised after the return value is gone.
    CRVar failed = Num(5.0);
    failed.ChangeType(CRVar::Date);
    EXPECT_TRUE(failed.IsNullDate());
}

TEST(Var, UnescapedTexts)
{
    // An octal escape needs three digits and a value up to 377, and \x needs two hex digits;
    // otherwise only the backslash is dropped, as with \477, \12 and \x4g. Escape letters work in
    // either case. Each escaped byte is decoded alone as Windows-1252, so \303\251 gives two
    // characters and not the é that the pair means in UTF-8. Byte 80 is the euro sign, and 81,
    // which that code page leaves unassigned, becomes U+0081.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\\101b", "aAb"},     {"\\x4g", "x4g"},     {"\\x41", "A"},     {"\\X4a", "J"},
        {"\\n\\T\\r", "\n\t\r"}, {"\\A\\b\\f\\V", "\a\b\f\v"}, {"\\\"q\\\\", "\"q\\"},
        {"\\9", "9"},           {"\\477", "477"},     {"\\12", "12"},    {"\\303\\251", "Ã©"},
        {"end\\", "end"},     {"\\377", "ÿ"},       {"\\xe9", "é"},   {"\\x80\\x81", "€\u0081"},
        {"é\\xe9", "éé"},
    };
    for (const auto& c : cases) {
        CRVar v;
        v.SetStrUnescaped(QString::fromUtf8(c.in));
        EXPECT_EQ(v.GetKind(), CRVar::Text);
        EXPECT_EQ(v.GetStr(), QString::fromUtf8(c.out)) << c.in;
    }
}

TEST(Var, HexTexts)
{
    CRVar v;
    v.SetHex(0x1f2e);
    EXPECT_EQ(v.GetStr(), QStringLiteral("1f2e"));
    EXPECT_EQ(v.HexValue(), 0x1f2e);
    // Negative values are written as their unsigned 32-bit pattern, so -1 takes eight digits and
    // reads back as -1.
    v.SetHex(-1);
    EXPECT_EQ(v.GetStr(), QStringLiteral("ffffffff"));
    EXPECT_EQ(v.HexValue(), -1);
    // Characters that are not hex digits are passed over, not treated as the end: the digits F, F,
    // a and 0 remain.
    EXPECT_EQ(Str("#FF-a0 g").HexValue(), 0xffa0);
}

TEST(Var, SplitsDecimalCodedParts)
{
    const CRVar v = DateTimeOf(2024, 3, 1, 14, 30, 5);
    int y, m, d, h, mi, s;
    v.SplitYmd(&y, &m, &d);
    v.SplitHms(&h, &mi, &s);
    EXPECT_EQ((std::array{y, m, d, h, mi, s}), (std::array{2024, 3, 1, 14, 30, 5}));
    int onlyMonth = 0;
    // Each output pointer may be null when the caller does not need that part.
    v.SplitYmd(nullptr, &onlyMonth, nullptr);
    EXPECT_EQ(onlyMonth, 3);
}

TEST(Var, OleDatesBothWays)
{
    ROleDate ole;
    DateTimeOf(2024, 3, 1, 18, 0, 0).ToOleDate(ole);
    EXPECT_EQ(ole.status, ROleDate::Valid);
    // The whole part agrees with DayNumber() for this day, and 18 of 24 hours are the .75.
    EXPECT_DOUBLE_EQ(ole.value, 45352.75);
    TimeOf(6, 0, 0).ToOleDate(ole);
    EXPECT_DOUBLE_EQ(ole.value, 0.25);
    // This is one day before OLE's day zero. DayNumber() would give 0 here, so the conversion
    // cannot rest on it.
    DateOf(1899, 12, 29).ToOleDate(ole);
    EXPECT_DOUBLE_EQ(ole.value, -1.0);

    // The code 20230229 can be stored without complaint; the calendar is checked only on
    // conversion, and the status carries the result.
    DateOf(2023, 2, 29).ToOleDate(ole);
    EXPECT_EQ(ole.status, ROleDate::Invalid);
    // The output starts with a known value to show that it is not written at all. Callers passing
    // such kinds must set it up beforehand.
    ole = ROleDate{1.0, ROleDate::Valid};
    Num(3.0).ToOleDate(ole);
    EXPECT_DOUBLE_EQ(ole.value, 1.0);  // other kinds leave it alone

    CRVar v;
    // In a negative OLE date the sign applies to the day only and the fraction still counts
    // forward: -1.25 is day -1, 29 December 1899, plus a quarter of a day, 06:00.
    v.SetOleDate(ROleDate{-1.25, ROleDate::Valid});
    EXPECT_EQ(v.GetKind(), CRVar::DateTime);
    EXPECT_EQ(v.GetDate(), 18991229);
    EXPECT_EQ(v.GetTime(), 60000);
    // The fraction is 86399.91 seconds, which rounds to a full day, so the carry must move the
    // date on to 2 March and not leave a time of 24:00:00.
    v.SetOleDate(ROleDate{45352.999999, ROleDate::Valid});
    EXPECT_EQ(v.GetDate(), 20240302);
    EXPECT_EQ(v.GetTime(), 0);
    v.SetOleDate(ROleDate{0.0, ROleDate::Invalid});
    EXPECT_EQ(v.GetKind(), CRVar::Empty);
    // The status says valid, but the day lies far beyond the range of OLE dates. The value becomes
    // a DateTime, not empty, and both codes are what -1 in all three parts gives: -10000 - 100 - 1
    // = -10101.
    v.SetOleDate(ROleDate{1e9, ROleDate::Valid});
    EXPECT_EQ(v.GetKind(), CRVar::DateTime);
    EXPECT_EQ(v.GetDate(), -10101);
    EXPECT_EQ(v.GetTime(), -10101);
}

TEST(Var, VariantsBothWays)
{
    // Each lambda fills the type tag and the matching member in place, so a row stays a single
    // expression. A by-reference or array bit on top of a known type is enough to make the value
    // empty.
    const struct {
        RVariant in;
        int kind;
        double number;
    } numbers[] = {
        {[] { RVariant v; v.vt = VT_I2; v.iVal = -7; return v; }(), CRVar::Number, -7.0},
        {[] { RVariant v; v.vt = VT_I4; v.lVal = 70000; return v; }(), CRVar::Number, 70000.0},
        {[] { RVariant v; v.vt = VT_R4; v.fltVal = 0.5f; return v; }(), CRVar::Number, 0.5},
        {[] { RVariant v; v.vt = VT_R8; v.dblVal = 2.25; return v; }(), CRVar::Number, 2.25},
        {[] { RVariant v; v.vt = VT_UI1; v.bVal = 200; return v; }(), CRVar::Number, 200.0},
        {[] { RVariant v; v.vt = VT_R8 | VT_BYREF; return v; }(), CRVar::Empty, 0.0},
        {[] { RVariant v; v.vt = VT_I4 | VT_ARRAY; return v; }(), CRVar::Empty, 0.0},
        {[] { RVariant v; v.vt = 20; return v; }(), CRVar::Empty, 0.0},
    };
    for (const auto& c : numbers) {
        // Starting from a text shows that an unsupported type really resets the value and does not
        // leave the old one standing.
        CRVar v = Str("old");
        v.SetVariant(c.in);
        EXPECT_EQ(v.GetKind(), c.kind) << c.in.vt;
        if (c.kind == CRVar::Number) {
            EXPECT_DOUBLE_EQ(v.GetDouble(), c.number);
        }
    }

    RVariant in;
    in.vt = VT_BOOL;
    // Automation's true is -1, so the flag is checked against zero, not against 1.
    in.boolVal = -1;
    CRVar v;
    v.SetVariant(in);
    EXPECT_EQ(v.GetKind(), CRVar::Flag);
    EXPECT_NE(v.GetDate(), 0);
    in.vt = VT_BSTR;
    in.bstrVal = QStringLiteral("Wand ü");
    v.SetVariant(in);
    EXPECT_EQ(v.GetStr(), in.bstrVal);
    in.vt = VT_DATE;
    in.date = 45352.5;
    v.SetVariant(in);
    EXPECT_EQ(v.GetKind(), CRVar::DateTime);
    EXPECT_EQ(v.GetDate(), 20240301);
    EXPECT_EQ(v.GetTime(), 120000);

    RVariant out;
    CRVar().ToVariant(out);
    EXPECT_EQ(out.vt, VT_NULL);
    Bool(0x10001).ToVariant(out);
    EXPECT_EQ(out.vt, VT_BOOL);
    // A flag goes out as 1, whereas the true that came in above was -1; code on either side should
    // test for nonzero.
    EXPECT_EQ(out.boolVal, 1);
    Num(4.5).ToVariant(out);
    EXPECT_EQ(out.vt, VT_R8);
    EXPECT_DOUBLE_EQ(out.dblVal, 4.5);
    Str("t").ToVariant(out);
    EXPECT_EQ(out.vt, VT_BSTR);
    EXPECT_EQ(out.bstrVal, QStringLiteral("t"));
    DateOf(2024, 3, 1).ToVariant(out);
    EXPECT_EQ(out.vt, VT_DATE);
    EXPECT_DOUBLE_EQ(out.date, 45352.0);
}

TEST(Var, CopyVarMapAssignsOrAdds)
{
    CRVarMap target;
    target[QStringLiteral("WIDTH")] = std::make_unique<CRVar>(Num(1.0));
    // Remembers the address of the existing entry, to show later that it was assigned to and not
    // replaced.
    CRVar* kept = target[QStringLiteral("WIDTH")].get();
    CRVarMap source;
    source[QStringLiteral("Width")] = std::make_unique<CRVar>(Num(2.0));
    source[QStringLiteral("Name")] = std::make_unique<CRVar>(Str("wall"));

    // With true the source keys are put in upper case: "Width" meets the existing "WIDTH", and
    // "Name" is added as "NAME". The existing object gets the new value in place, so pointers to
    // it stay usable, and a new entry is a copy of its own, which leaves the source map intact.
    CopyVarMap(target, source, true);
    ASSERT_EQ(target.size(), 2u);
    EXPECT_EQ(target[QStringLiteral("WIDTH")].get(), kept);
    EXPECT_DOUBLE_EQ(kept->GetDouble(), 2.0);
    EXPECT_EQ(target[QStringLiteral("NAME")]->GetStr(), QStringLiteral("wall"));
    EXPECT_NE(target[QStringLiteral("NAME")].get(), source[QStringLiteral("Name")].get());

    CRVarMap exact;
    // With false the keys keep their spelling, so "Width" would not meet a "WIDTH" here.
    CopyVarMap(exact, source, false);
    EXPECT_EQ(exact.count(QStringLiteral("Width")), 1u);
}

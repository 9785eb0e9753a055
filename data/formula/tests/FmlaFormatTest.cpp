// Number pictures and date-time patterns of FmtNum, FmtDate and FmtTime.
#include "data/formula/FmlaFormat.h"

#include "platform/testing/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Each row must be accepted and must produce exactly the given text, blanks included. The date
// table further down is checked the same way, so a new rule usually needs just one more row.
TEST(FmtNumPicture, PicturesAndSigns)
{
    // The picture sets the least width, not the greatest. 5 in "#,##0.00" is padded to eight
    // characters, while 12345 in "$$$$0.00" grows to nine. Only commas present in the picture are
    // written, so 1234567 in "#,##0" gives "1234,567". In the parenthesised picture a positive
    // number gets a blank where ")" would stand, which keeps columns aligned.
    struct Case {
        const char* picture;
        double number;
        const char* text;
    } cases[] = {
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", 5, "    5.00"},
        {"$$$$0.00", 5, "   $5.00"},
        {"$$$$0.00", 12345, "$12345.00"},
        {"(#,##0.00)", -5, "    (5.00)"},
        {"(#,##0.00)", -1234.5, "(1,234.50)"},
        {"(#,##0.00)", 5, "     5.00 "},
        {"#,##0.00-", -5, "    5.00-"},
        {"#,##0", 1234567, "1234,567"},
        {"000", 7, "007"},
        {"###", 7, "  7"},
        {"#.#", 0.25, " .2"},
        {"0.0", -1.5, "-1.5"},
        {"Qty: 0", 3, "Qty: 3"},
        {"", 12, ""},
        {"$0.00", 3, "$3.00"},
    };
    for (const Case& c : cases) {
        QString text;
        EXPECT_TRUE(FmtNumPicture(QLatin1String(c.picture), c.number, text)) << c.picture;
        EXPECT_EQ(text, QLatin1String(c.text)) << c.picture << " " << c.number;
    }
}

TEST(FmtNumPicture, RefusesWhatCannotBeWritten)
{
    // The old content shows that a refused picture also clears the output.
    QString text = QStringLiteral("old");
    EXPECT_FALSE(FmtNumPicture(QString(kMaxPictureDigits + 1, QLatin1Char('#')), 1, text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(FmtNumPicture(QStringLiteral("0.00"), std::numeric_limits<double>::infinity(), text));
    EXPECT_FALSE(FmtNumPicture(QStringLiteral("0.00"), std::nan(""), text));
    // A picture at the limit with a huge number grows the text instead of overflowing it.
    EXPECT_TRUE(FmtNumPicture(QString(kMaxPictureDigits, QLatin1Char('0')), 1e300, text));
    // 1e300 has 301 digits before the point, and all of them are written.
    EXPECT_EQ(text.size(), 301);
    EXPECT_TRUE(text.startsWith(QLatin1Char('1')));
    // This picture has exactly kMaxPictureDigits digit places, so it is not too long by itself;
    // the huge number combined with that many decimals is what gets refused.
    EXPECT_FALSE(FmtNumPicture(QStringLiteral("0.") + QString(kMaxPictureDigits - 1, QLatin1Char('0')), 1e300, text));
}

TEST(FormatDatePattern, DirectivesInTheCLocaleForms)
{
    // Month, day, minute and second have one digit, so zero padding shows, and "#" drops it. March
    // 1 is day 31 + 29 + 1 = 61 of the leap year. %U and %W differ (08 and 09) because 2024 begins
    // on a Monday.
    const RFmlaMoment m{2024, 3, 1, 14, 5, 9};  // a Friday
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"%m/%d/%Y", "03/01/2024"},
        {"%#m/%#d/%y", "3/1/24"},
        {"%A %a %B %b %h", "Friday Fri March Mar Mar"},
        {"%H:%M:%S %I %p", "14:05:09 02 PM"},
        {"%c", "03/01/24 14:05:09"},
        {"%x|%X", "03/01/24|14:05:09"},
        {"%#x", "Friday, March 01, 2024"},
        {"%j %U %W %w %u", "061 08 09 5 5"},
        {"%D %F %T %R %e", "03/01/24 2024-03-01 14:05:09 14:05  1"},
        {"100%% %Q", "100% %Q"},
        {"trailing %", "trailing %"},
        {"", ""},
    };
    for (const Case& c : cases) {
        QString text;
        EXPECT_TRUE(FormatDatePattern(QLatin1String(c.pattern), m, text)) << c.pattern;
        EXPECT_EQ(text, QLatin1String(c.text)) << c.pattern;
    }
}

TEST(FormatDatePattern, MidnightAndNoonOnTheTwelveHourClock)
{
    QString text;
    // Hour 0 is written as 12 AM and hour 12 as 12 PM, never as 00.
    FormatDatePattern(QStringLiteral("%I %p|%r"), RFmlaMoment{1899, 12, 30, 0, 0, 0}, text);
    EXPECT_EQ(text, QStringLiteral("12 AM|12:00:00 AM"));
    FormatDatePattern(QStringLiteral("%I %p %A"), RFmlaMoment{1899, 12, 30, 12, 30, 0}, text);
    EXPECT_EQ(text, QStringLiteral("12 PM Saturday"));
}

TEST(FormatDatePattern, LongPatternsAreRefused)
{
    QString text = QStringLiteral("old");
    EXPECT_FALSE(FormatDatePattern(QStringLiteral("%Y").repeated(kMaxDatePatternLength), RFmlaMoment{}, text));
    EXPECT_TRUE(text.isEmpty());
    // The limit applies to the pattern, not to the text made from it: two characters of pattern
    // become an eight-letter weekday here. The size check below matches only while
    // kMaxDatePatternLength is even, since the repeat count is an integer division.
    EXPECT_TRUE(FormatDatePattern(QStringLiteral("%A").repeated(kMaxDatePatternLength / 2), RFmlaMoment{}, text));
    EXPECT_EQ(text.size(), 8 * kMaxDatePatternLength / 2);
}

}  // namespace

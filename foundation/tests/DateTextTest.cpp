// Date and time texts in fixed time zones: short US form, ISO 8601, compact forms and counts.
#include "foundation/DateText.h"
#include "foundation/Var.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Runs a test in a time zone given as a POSIX rule, so no zone database is needed.
class DateText : public ::testing::Test {
protected:
    // Changes the zone of the whole process. The C library may keep using the old rule until tzset
    // is called, so both steps belong together.
    void SetZone(const char* rule)
    {
        setenv("TZ", rule, 1);
        tzset();
    }
    // The old value is copied into a string because the pointer from getenv may become invalid
    // once setenv changes the variable. Each test then starts in UTC.
    void SetUp() override
    {
        const char* old = std::getenv("TZ");
        m_Had = old != nullptr;
        if (old)
            m_Old = old;
        SetZone("UTC0");
    }
    // Puts the old zone back so later tests are not affected. A variable that was not set before
    // is removed again, since an empty TZ is not the same as none.
    void TearDown() override
    {
        if (m_Had)
            setenv("TZ", m_Old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // POSIX offsets count positive to the west: 5 hours behind UTC, and 4 in summer, from the
    // second Sunday in March to the first Sunday in November.
    static constexpr const char* kEastern = "EST5EDT,M3.2.0,M11.1.0";
    // The minus sign means east, so local time is 5 hours 30 minutes ahead of UTC.
    static constexpr const char* kIndia = "IST-5:30";

private:
    bool m_Had = false;
    std::string m_Old;
};

// Every message of the short-form parser ends with this line.
const QString kFormatLine = QStringLiteral("\nFormat is \"MM/DD/YY HH:MM\" or \"MM/DD/YY\"");

// 2024-03-01 00:00:00 UTC.
constexpr std::int64_t kMarch1 = 1709251200;

}  // namespace

TEST_F(DateText, ShortUsFormParsesAsLocalTime)
{
    // Two-digit years count from 2000. A day past the end of its month rolls over: 2024 has 29
    // days in February, so the 30th is March 1, and in 2023 the 31st lands on March 3. Empty or
    // blank text succeeds with time 0.
    const struct {
        const char* text;
        std::int64_t time;
    } cases[] = {
        {"03/01/24 14:30", kMarch1 + 14 * 3600 + 30 * 60},
        {"3-1-24", kMarch1},
        {" 03/01/24 ", kMarch1},
        {"12/31/24 23:59", TimeFromParts(2024, 12, 31, 23, 59, 0)},
        {"02/30/24", kMarch1},  // normalised like mktime
        {"02/31/23", TimeFromParts(2023, 3, 3, 0, 0, 0)},
        {"", 0},
        {"   ", 0},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a 0 for empty text is seen to be written.
        std::int64_t time = -1;
        QString error;
        EXPECT_TRUE(ParseDateTimeText(QString::fromLatin1(c.text), time, error))
            << c.text << ": " << error.toStdString();
        EXPECT_EQ(time, c.time) << c.text;
    }

    // The same local noon needs a different offset by season: 4 hours in July gives 16:00 UTC, 5
    // hours in January gives 17:00.
    SetZone(kEastern);
    std::int64_t summer = 0, winter = 0;
    QString error;
    ASSERT_TRUE(ParseDateTimeText(QStringLiteral("07/04/24 12:00"), summer, error));
    ASSERT_TRUE(ParseDateTimeText(QStringLiteral("01/04/24 12:00"), winter, error));
    EXPECT_EQ(summer, TimeFromParts(2024, 7, 4, 16, 0, 0));
    EXPECT_EQ(winter, TimeFromParts(2024, 1, 4, 17, 0, 0));
}

TEST_F(DateText, ShortUsFormMessages)
{
    // Each text breaks one rule, and the message names the part at fault. Year 00 is refused, so
    // the short form covers 2001 to 2099. An hour without minutes is incomplete, and seconds count
    // as extra characters.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"13/01/24", "Month must be a maximum of 12"},
        {"12/31/00", "Year must be a minimum of 1"},
        {"00/01/24", "Month must be a minimum of 1"},
        {"12/32/24", "Day must be a maximum of 31"},
        {"12/31/24 24:00", "Hour must be a maximum of 23"},
        {"12/31/24 23:60", "Minute must be a maximum of 59"},
        {"12/31/124", "Year must be a maximum of 99"},
        {"12.31.24", "Illegal separator between Month and Day"},
        {"12/31.24", "Illegal separator between Day and Year"},
        {"12/31/24-23:59", "Illegal separator between Year and Hour"},
        {"12/31/24 23.59", "Illegal separator between Hour and Minute"},
        {"12", "Incomplete date/time"},
        {"12/31", "Incomplete date/time"},
        {"12/31/24 23", "Incomplete date/time"},
        {"12/31/24 23:59:10", "Extra characters at end"},
    };
    for (const auto& c : cases) {
        // The marker value shows that a failed parse leaves the caller's time untouched.
        std::int64_t time = 77;
        QString error;
        EXPECT_FALSE(ParseDateTimeText(QString::fromLatin1(c.text), time, error)) << c.text;
        EXPECT_EQ(error, QString::fromLatin1(c.message) + kFormatLine) << c.text;
        EXPECT_EQ(time, 77) << c.text;
    }
}

TEST_F(DateText, FormatsTheShortUsForm)
{
    EXPECT_EQ(FormatDateTimeText(kMarch1 + 9 * 3600 + 5 * 60), QStringLiteral("03/01/24 09:05"));
    // Time 0 stands for no date and gives an empty text, the reverse of empty text parsing to 0.
    EXPECT_EQ(FormatDateTimeText(0), QString());
    // Output is in local time: midnight UTC is already 05:30 in this zone.
    SetZone(kIndia);
    EXPECT_EQ(FormatDateTimeText(kMarch1), QStringLiteral("03/01/24 05:30"));
}

TEST_F(DateText, IsoFormsOfOneInstant)
{
    const std::int64_t instant = kMarch1 + 14 * 3600 + 30 * 60;
    // The offset is subtracted to reach UTC: 16:30 at +02:00, 09:30 at -05:00 and 20:00 at +05:30
    // are all 14:30 UTC.
    for (const char* text : {"2024-03-01T14:30:00Z", "2024-03-01T16:30:00+02:00",
                             "2024-03-01T09:30:00-05:00", "2024-03-01T20:00:00+05:30"}) {
        std::int64_t time = 0;
        EXPECT_TRUE(ParseIsoDateTime(QString::fromLatin1(text), time, false)) << text;
        EXPECT_EQ(time, instant) << text;
    }
}

// Without an offset in the text the local zone applies, with daylight saving judged by the date in
// the text and not by today. A date alone means local midnight, here 05:00 UTC.
TEST_F(DateText, IsoLocalTimesTakeTheOffsetOfTheirOwnDate)
{
    SetZone(kEastern);
    std::int64_t time = 0;
    ASSERT_TRUE(ParseIsoDateTime(QStringLiteral("2024-07-04T12:00:00"), time, false));
    EXPECT_EQ(time, TimeFromParts(2024, 7, 4, 16, 0, 0));
    ASSERT_TRUE(ParseIsoDateTime(QStringLiteral("2024-01-04T12:00:00"), time, false));
    EXPECT_EQ(time, TimeFromParts(2024, 1, 4, 17, 0, 0));
    ASSERT_TRUE(ParseIsoDateTime(QStringLiteral("2024-01-04"), time, false));
    EXPECT_EQ(time, TimeFromParts(2024, 1, 4, 5, 0, 0));
}

TEST_F(DateText, IsoTextsThatFailLeaveTheTimeAlone)
{
    // The form is strict: two-digit months, dashes, a "T", seconds without fractions, a colon in
    // the offset and nothing after the end. Years 1899 and 2100 are out of range, and a date
    // without a time takes no zone mark.
    for (const char* text :
         {"2024-3-01", "2024/03/01", "2024-03-01T14:30", "2024-03-01 14:30:00",
          "2024-03-01T14:30:00+0200", "2024-03-01T14:30:00Zx", "2024-03-01T14:30:00.000Z",
          "1899-12-31", "2100-01-01", "2024-13-01", "2024-03-32", "2024-03-01T24:00:00",
          "2024-03-01T14:60:00", "2024-03-01T14:30:00+24:00", "2024-03-01T14:30:00-05:60",
          "2024-03-01Z", "x", ""}) {
        std::int64_t time = 77;
        EXPECT_FALSE(ParseIsoDateTime(QString::fromLatin1(text), time, false)) << text;
        EXPECT_EQ(time, 77) << text;
    }
    std::int64_t time = 77;
    // The last argument allows an empty text, which then succeeds and sets the time to 0; with
    // false, the empty text above fails.
    EXPECT_TRUE(ParseIsoDateTime(QString(), time, true));
    EXPECT_EQ(time, 0);
}

TEST_F(DateText, FormatsIsoWithTheZoneMinutes)
{
    const std::int64_t instant = kMarch1 + 9 * 3600;
    EXPECT_EQ(FormatIsoDateTime(instant), QStringLiteral("2024-03-01T09:00:00+00:00"));
    SetZone(kIndia);
    EXPECT_EQ(FormatIsoDateTime(instant), QStringLiteral("2024-03-01T14:30:00+05:30"));
    SetZone(kEastern);
    EXPECT_EQ(FormatIsoDateTime(instant), QStringLiteral("2024-03-01T04:00:00-05:00"));
    // The offset is that of the formatted instant, so July shows -04:00 where March 1, before
    // daylight saving starts, shows -05:00.
    const std::int64_t july = TimeFromParts(2024, 7, 4, 16, 0, 0);
    EXPECT_EQ(FormatIsoDateTime(july), QStringLiteral("2024-07-04T12:00:00-04:00"));
    EXPECT_EQ(FormatIsoDateTime(0), QString());

    for (const char* zone : {kIndia, kEastern, "UTC0"}) {
        SetZone(zone);
        // Formatting and parsing must undo each other in every zone. The 2040 value lies beyond
        // the range of a signed 32-bit count of seconds.
        for (const std::int64_t t : {instant, july, TimeFromParts(2040, 6, 1, 3, 4, 5)}) {
            std::int64_t back = 0;
            ASSERT_TRUE(ParseIsoDateTime(FormatIsoDateTime(t), back, false)) << zone;
            EXPECT_EQ(back, t) << zone;
        }
    }
}

TEST_F(DateText, HourMinuteTexts)
{
    // Without a colon, four digits split into hour and minute. With one, the minutes may be
    // missing, so "12:" is 12:00 while "12" fails. A second colon does not end the minutes: the 2
    // and 3 of "1:2:3" together make 23.
    const struct {
        const char* text;
        bool ok;
        int hour, minute;
    } cases[] = {
        {"1330", true, 13, 30}, {"13:30", true, 13, 30}, {"9:05", true, 9, 5},
        {" 7:45 ", true, 7, 45}, {"12:", true, 12, 0},   {"1:2:3", true, 1, 23},
        {"2430", false, 0, 0},  {"12:60", false, 0, 0},  {"12", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        int hour = -1, minute = -1;
        EXPECT_EQ(ParseHourMinute(QString::fromLatin1(c.text), hour, minute), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(hour, c.hour) << c.text;
            EXPECT_EQ(minute, c.minute) << c.text;
        } else {
            // A refused text must not write the hour.
            EXPECT_EQ(hour, -1) << c.text;
        }
    }
}

TEST_F(DateText, MonthDayYearTexts)
{
    // Separators may be left out where a part has both digits, as in "030124" or "12/3124". The
    // year comes back as its two digits, without a century, and a four-digit year is refused.
    const struct {
        const char* text;
        bool ok;
        int month, day, year;
    } cases[] = {
        {"03/01/24", true, 3, 1, 24}, {"030124", true, 3, 1, 24}, {"3-1-24", true, 3, 1, 24},
        {"12/3124", true, 12, 31, 24}, {"13/01/24", false, 0, 0, 0}, {"00/01/24", false, 0, 0, 0},
        {"03/32/24", false, 0, 0, 0}, {"03/01", false, 0, 0, 0},   {"03/01/2024", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int month = -1, day = -1, year = -1;
        EXPECT_EQ(ParseMdy(QString::fromLatin1(c.text), month, day, year), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(month, c.month) << c.text;
            EXPECT_EQ(day, c.day) << c.text;
            EXPECT_EQ(year, c.year) << c.text;
        }
    }
}

TEST_F(DateText, DayNumbersAndTimesFromParts)
{
    EXPECT_EQ(DayNumberOf(1900, 1, 1), 1);
    // January's 31 days and 29 for February put March 1 at 61. The count includes a February 29
    // that 1900 did not have, as spreadsheet day numbers do.
    EXPECT_EQ(DayNumberOf(1900, 3, 1), 61);
    EXPECT_EQ(DayNumberOf(2024, 3, 1), 45352);
    EXPECT_EQ(DayNumberOf(1899, 12, 31), 0);
    CRVar date;
    date.SetDate(2031, 7, 15);
    // Both ways to a day number have to agree, or dates would shift when passed between them.
    EXPECT_EQ(DayNumberOf(2031, 7, 15), date.DayNumber());

    EXPECT_EQ(TimeFromParts(1970, 1, 1, 0, 0, 0), 0);
    EXPECT_EQ(TimeFromParts(2024, 3, 1, 0, 0, 0), kMarch1);
    EXPECT_EQ(TimeFromParts(2024, 3, 1, 23, 59, 59), kMarch1 + 86399);
    // Past 2038-01-19 the count keeps going instead of wrapping to negative.
    EXPECT_EQ(TimeFromParts(2040, 1, 1, 0, 0, 0), 2208988800LL);
    // Times before 1970 are negative: one hour before the epoch is -3600.
    EXPECT_EQ(TimeFromParts(1969, 12, 31, 23, 0, 0), -3600);
}

// The date may start with the year or with the month. Dots, slashes, dashes and letters merely
// separate the numbers, and missing time parts count as 0, so "2024.3.1T8h" is 08:00:00.
TEST_F(DateText, NumbersOfADateTimeInEitherOrder)
{
    EXPECT_EQ(ParseDateTimeNumbers(QStringLiteral("2024-03-01 14:30:15")),
              kMarch1 + 14 * 3600 + 30 * 60 + 15);
    EXPECT_EQ(ParseDateTimeNumbers(QStringLiteral("  03/01/2024 14:30")),
              kMarch1 + 14 * 3600 + 30 * 60);
    EXPECT_EQ(ParseDateTimeNumbers(QStringLiteral("7/4/2040")), TimeFromParts(2040, 7, 4, 0, 0, 0));
    EXPECT_EQ(ParseDateTimeNumbers(QStringLiteral("2024.3.1T8h")), kMarch1 + 8 * 3600);
}

TEST_F(DateText, ZoneBiasAndToday)
{
    // The bias is the number of minutes to add to local time to reach UTC: 5:30 ahead gives -(5 *
    // 60 + 30) = -330, and 3 hours behind gives 180.
    EXPECT_EQ(TimeZoneBias(), 0);
    SetZone(kIndia);
    EXPECT_EQ(TimeZoneBias(), -330);
    SetZone("XYZ+3");
    EXPECT_EQ(TimeZoneBias(), 180);

    SetZone("UTC0");
    // Packs the date into one number: 2024-03-01 becomes 24 * 10000 + 3 * 100 + 1 = 240301.
    // Reading the UTC date matches the zone set just above.
    auto yymmdd = [] {
        const QDate d = QDateTime::currentDateTimeUtc().date();
        return (d.year() - 2000) * 10000 + d.month() * 100 + d.day();
    };
    const int before = yymmdd();
    const int got = TodayYymmdd();
    const int after = yymmdd();  // the day may turn between the reads
    EXPECT_TRUE(got == before || got == after) << got;
}

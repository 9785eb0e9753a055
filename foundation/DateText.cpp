// Date and time texts.
#include "foundation/DateText.h"

#include <ctime>

namespace {

// Converts times, held as seconds since 1970, to and from typed month/day/year text, ISO
// date-times and loose groups of digits. There are two ways from date parts to seconds:
// LocalToTime lets mktime apply the local zone, while TimeFromParts counts calendar days without
// any zone, so ISO parsing applies the offset itself. The formatters treat 0 as no time and return
// an empty string for it. Apart from constant tables nothing is kept between calls, but local
// results depend on the process's time zone.
const char* const kFieldNames[5] = {"Month", "Day", "Year", "Hour", "Minute"};
// The limits share their index with the names, in the order the fields are typed. The year is the
// two-digit one, so 1 to 99 stand for 2001 to 2099.
const int kFieldMin[5] = {1, 1, 1, 0, 0};
const int kFieldMax[5] = {12, 31, 99, 23, 59};
const char kFormatLine[] = "\nFormat is \"MM/DD/YY HH:MM\" or \"MM/DD/YY\"";

// Numbers typed by users stop growing here, far above any valid field.
constexpr int kNumberCap = 99999999;

bool IsDigit(QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); }

void AddDigit(int& value, QChar ch)
{
    // Testing before multiplying keeps the result within int: the largest value let through,
    // 99999998, grows to at most 999999989.
    if (value < kNumberCap)
        value = value * 10 + (ch.unicode() - '0');
}

bool LocalTime(std::int64_t time, std::tm& out)
{
    const std::time_t t = static_cast<std::time_t>(time);
    return localtime_r(&t, &out) != nullptr;
}

// Seconds local time is ahead of universal time at that instant.
std::int64_t UtcOffset(std::int64_t time)
{
    std::tm tm{};
    return LocalTime(time, tm) ? tm.tm_gmtoff : 0;
}

std::int64_t LocalToTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative flag makes mktime work out whether summer time applies on that date.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Exactly count digits at pos, or -1.
int FixedNumber(const QString& text, qsizetype pos, int count)
{
    // The length test comes first so the loop never reads past the end. Signs and blanks are
    // refused as well, and the -1 then fails the callers' range checks.
    if (pos + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (!IsDigit(text[pos + i]))
            return -1;
        value = value * 10 + (text[pos + i].unicode() - '0');
    }
    return value;
}

bool HasAt(const QString& text, qsizetype pos, char ch)
{
    return pos < text.size() && text[pos] == QLatin1Char(ch);
}

}  // namespace

// Reads five numbers with a separator after each of the first four, and may stop after the year.
// "3/5/24 14:30" becomes 5 March 2024, 14:30 local time. Blank text succeeds with 0; a failure
// leaves time as it was.
bool ParseDateTimeText(const QString& text, std::int64_t& time, QString& error)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        time = 0;
        return true;
    }
    auto fail = [&error](const QString& message) {
        error = message + QLatin1String(kFormatLine);
        return false;
    };
    int value[5] = {0, 0, 0, 0, 0};
    qsizetype pos = 0;
    bool dateOnly = false;
    for (int f = 0; f < 5; ++f) {
        while (pos < t.size() && IsDigit(t[pos]))
            AddDigit(value[f], t[pos++]);
        // A field without digits is still 0 here, so an absent month, day or year fails its
        // minimum, while an absent hour or minute counts as 0.
        if (value[f] < kFieldMin[f])
            return fail(QStringLiteral("%1 must be a minimum of %2")
                            .arg(QLatin1String(kFieldNames[f]))
                            .arg(kFieldMin[f]));
        if (value[f] > kFieldMax[f])
            return fail(QStringLiteral("%1 must be a maximum of %2")
                            .arg(QLatin1String(kFieldNames[f]))
                            .arg(kFieldMax[f]));
        if (f == 4) {
            if (pos < t.size())
                return fail(QStringLiteral("Extra characters at end"));
            break;
        }
        // Text may end only after the year, which gives midnight of that day.
        if (pos >= t.size()) {
            if (f != 2)
                return fail(QStringLiteral("Incomplete date/time"));
            dateOnly = true;
            break;
        }
        // The last field has left the loop by now, so f + 1 in the message below stays within the
        // name table.
        const QChar sep = t[pos++];
        const bool ok = f < 2 ? sep == QLatin1Char('/') || sep == QLatin1Char('-')
                      : f == 2 ? sep == QLatin1Char(' ')
                               : sep == QLatin1Char(':');
        if (!ok)
            return fail(QStringLiteral("Illegal separator between %1 and %2")
                            .arg(QLatin1String(kFieldNames[f]), QLatin1String(kFieldNames[f + 1])));
    }
    if (dateOnly)
        value[3] = value[4] = 0;
    time = LocalToTime(2000 + value[2], value[0], value[1], value[3], value[4], 0);
    return true;
}

QString FormatDateTimeText(std::int64_t time)
{
    std::tm tm{};
    if (time == 0 || !LocalTime(time, tm))
        return QString();
    // tm_year counts from 1900, so 2024 is held as 124 and printed as 24.
    return QString::asprintf("%02d/%02d/%02d %02d:%02d", tm.tm_mon + 1, tm.tm_mday,
                             tm.tm_year % 100, tm.tm_hour, tm.tm_min);
}

QString FormatIsoDateTime(std::int64_t time)
{
    std::tm tm{};
    if (time == 0 || !LocalTime(time, tm))
        return QString();
    const long offset = tm.tm_gmtoff / 60;
    // The sign is printed apart from the digits, since dividing a negative offset would make the
    // minutes negative too: -12600 seconds is -210 minutes and prints as -03:30.
    const long magnitude = offset < 0 ? -offset : offset;
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", tm.tm_year + 1900,
                             tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                             offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
}

// Accepts a date, a date with 'T' and a time to the second, or the latter followed by 'Z' or a
// signed hh:mm offset. Every part sits at a fixed position, so each number needs its leading
// zeros. On failure time is not written.
bool ParseIsoDateTime(const QString& text, std::int64_t& time, bool allowEmpty)
{
    if (text.isEmpty()) {
        if (!allowEmpty)
            return false;
        time = 0;
        return true;
    }
    const int year = FixedNumber(text, 0, 4);
    const int month = FixedNumber(text, 5, 2);
    const int day = FixedNumber(text, 8, 2);
    if (year < 1900 || year > 2099 || !HasAt(text, 4, '-') || month < 1 || month > 12
        || !HasAt(text, 7, '-') || day < 1 || day > 31)
        return false;
    int hour = 0, minute = 0, second = 0;
    qsizetype pos = 10;
    if (HasAt(text, 10, 'T')) {
        hour = FixedNumber(text, 11, 2);
        minute = FixedNumber(text, 14, 2);
        second = FixedNumber(text, 17, 2);
        if (hour < 0 || hour > 23 || !HasAt(text, 13, ':') || minute < 0 || minute > 59
            || !HasAt(text, 16, ':') || second < 0 || second > 59)
            return false;
        pos = 19;
    }
    // The parts are first counted as if they were universal time; the branches below then shift
    // the result by the zone that applies.
    const std::int64_t utc = TimeFromParts(year, month, day, hour, minute, second);
    if (pos == text.size()) {
        // Local time: the offset in force at that time, not today's, so that a summer time
        // read in winter is not an hour off. The second step settles times near a change.
        time = utc - UtcOffset(utc - UtcOffset(utc));
        return true;
    }
    // Without a time part nothing may follow the date, not even a zone.
    if (pos == 10)
        return false;
    if (HasAt(text, pos, 'Z') && pos + 1 == text.size()) {
        time = utc;
        return true;
    }
    const bool plus = HasAt(text, pos, '+');
    if (!plus && !HasAt(text, pos, '-'))
        return false;
    const int zoneHour = FixedNumber(text, pos + 1, 2);
    const int zoneMinute = FixedNumber(text, pos + 4, 2);
    if (pos + 6 != text.size() || zoneHour < 0 || zoneHour > 23 || !HasAt(text, pos + 3, ':')
        || zoneMinute < 0 || zoneMinute > 59)
        return false;
    // Zones ahead of universal time are subtracted: +05:30 gives (5 * 60 + 30) * 60 = 19800
    // seconds to take off.
    const std::int64_t shift = (zoneHour * 60 + zoneMinute) * 60;
    time = plus ? utc - shift : utc + shift;
    return true;
}

// Takes "9:30" as well as "0930" and passes over other characters. Text that never reaches the
// minutes, such as "12", is refused, and the outputs are written only on success.
bool ParseHourMinute(const QString& text, int& hour, int& minute)
{
    int value[2] = {0, 0};
    int part = 0, hourDigits = 0;
    for (const QChar ch : text.trimmed()) {
        if (IsDigit(ch)) {
            // A third digit in a row opens the minutes, which is how "0930" splits into 9 and 30
            // without a colon.
            if (part == 0 && hourDigits == 2)
                part = 1;
            AddDigit(value[part], ch);
            if (part == 0)
                ++hourDigits;
        } else if (ch == QLatin1Char(':') && part == 0) {
            part = 1;
        }
    }
    if (part != 1 || value[0] > 23 || value[1] > 59)
        return false;
    hour = value[0];
    minute = value[1];
    return true;
}

// Takes "3/5/24" or "030524", both giving 3, 5 and 24. The year is returned as typed, without a
// century, so one above 99 is refused.
bool ParseMdy(const QString& text, int& month, int& day, int& year)
{
    int value[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    for (const QChar ch : text.trimmed()) {
        if (IsDigit(ch)) {
            // Two digits fill the month or the day and the next digit moves on; the year has no
            // such limit and is checked by value afterwards.
            if (part < 2 && digits[part] == 2)
                ++part;
            AddDigit(value[part], ch);
            ++digits[part];
        } else if ((ch == QLatin1Char('/') || ch == QLatin1Char('-')) && part < 2) {
            ++part;
        }
    }
    if (part != 2 || value[0] < 1 || value[0] > 12 || value[1] < 1 || value[1] > 31
        || value[2] > 99)
        return false;
    month = value[0];
    day = value[1];
    year = value[2];
    return true;
}

// Counts days so that 1 January 1900 is 1 and 1 January 1970 is 25569; years before 1900 give 0.
// Every fourth year is taken as a leap year, 1900 included, a rule that fits the calendar from
// 2000 up to 2099.
int DayNumberOf(int year, int month, int day)
{
    if (year < 1900)
        return 0;
    const std::int64_t yy = year - 1900;
    // The product gives the days before the month as though February had 30, so later months take
    // off 2, or 1 in a leap year. For 5 March 2024, 66 becomes 65, and 124 * 365 + 65 + 31 is
    // 45356.
    std::int64_t v = std::int64_t((month + 2) * 30.55 - 91 + day);
    if (month > 2)
        v -= yy % 4 != 0 ? 2 : 1;
    return int(yy * 365 + v + (yy + 3) / 4);
}

std::int64_t TimeFromParts(int year, int month, int day, int hour, int minute, int second)
{
    // Subtracting the number of 1 January 1970 moves the count to that day, so earlier dates come
    // out negative. 5 March 2024 gives 45356 - 25569 = 19787 days.
    const std::int64_t days = std::int64_t(DayNumberOf(year, month, day)) - DayNumberOf(1970, 1, 1);
    return (days * 1440 + std::int64_t(hour) * 60 + minute) * 60 + second;
}

std::int64_t ParseDateTimeNumbers(const QString& text)
{
    int n[6] = {0, 0, 0, 0, 0, 0};
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size && text[pos] == QLatin1Char(' '))
        ++pos;
    for (int i = 0; i < 6 && pos < size; ++i) {
        while (pos < size && IsDigit(text[pos]))
            AddDigit(n[i], text[pos++]);
        // Any run of other characters separates two numbers, so signs and letters carry no
        // meaning; numbers not reached stay 0.
        while (pos < size && !IsDigit(text[pos]))
            ++pos;
    }
    // The third number decides the order: up to 100 it is a day and the year came first, as in
    // "2024-03-05"; above that it is the year, as in "3/5/2024".
    if (n[2] <= 100)
        return TimeFromParts(n[0], n[1], n[2], n[3], n[4], n[5]);
    return TimeFromParts(n[2], n[0], n[1], n[3], n[4], n[5]);
}

int TimeZoneBias()
{
    std::tm tm{};
    if (!LocalTime(std::time(nullptr), tm))
        return 0;
    // The sign is turned round: these are the minutes to add to local time to reach universal
    // time, so two hours ahead gives -120.
    return int(-tm.tm_gmtoff / 60);
}

int TodayYymmdd()
{
    std::tm tm{};
    if (!LocalTime(std::time(nullptr), tm))
        return 0;
    // Packs the local date into one number, 5 March 2024 giving 240305; the 0 above means the
    // local time could not be had.
    return (tm.tm_year + 1900 - 2000) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

// OLE date arithmetic on the proleptic Gregorian calendar.
#include "foundation/OleTypes.h"

#include <cmath>

namespace {

// Days from 1970-01-01 to a civil date.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before.
    y -= m <= 2;
    // Rounds down for negative years too, so that the year within the 400-year era stays in 0 ...
    // 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Day of the March-based year: April has month number 1, and (153 + 2) / 5 = 31 days lie
    // before it.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, through the same eras and March-based years.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Undoes the month formula: day 31 gives (155 + 2) / 153 = 1, which is April, and the day then
    // comes out as 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kOleEpoch = -25569;
constexpr double kMinOle = -657434.0;          // 0100-01-01
constexpr double kEndOle = 2958466.0;           // 10000-01-01

}  // namespace

ROleDate ROleDate::FromParts(int year, int month, int day, int hour, int minute, int second)
{
    ROleDate out;
    // The month is checked before DaysInMonth uses it as a table index.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1
        || day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 59) {
        out.status = Invalid;
        return out;
    }
    const double days = double(DaysFromCivil(year, month, day) - kOleEpoch);
    const double fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
    // The fraction is the time of day whatever the sign, so it grows away from zero: 1899-12-29
    // 06:00 is -1.25, not -0.75.
    out.value = days < 0 ? days - fraction : days + fraction;
    return out;
}

bool ROleDate::Split(Parts& parts) const
{
    // Written as a negated range so that NaN fails as well.
    if (!(value >= kMinOle && value < kEndOle))
        return false;
    std::int64_t days = std::int64_t(std::trunc(value));
    std::int64_t seconds = std::llround(std::fabs(value - double(days)) * 86400.0);
    // Rounding to whole seconds can fill up the day; the time then becomes midnight of the next
    // one.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    CivilFromDays(days + kOleEpoch, parts.year, parts.month, parts.day);
    // That carry can lead past the last day of 9999.
    if (parts.year > 9999)
        return false;
    parts.hour = int(seconds / 3600);
    parts.minute = int(seconds / 60 % 60);
    parts.second = int(seconds % 60);
    return true;
}

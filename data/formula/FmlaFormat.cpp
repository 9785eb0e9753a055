// Number pictures and date-time patterns of the formula functions.
#include "data/formula/FmlaFormat.h"

#include "foundation/CNum.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace {

// "$" counts as a digit position too, since it takes up a printed column; the switch in
// FmtNumPicture has to consume columns for the same three characters.
bool IsDigitPosition(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char('$');
}

bool IsSignMarker(QChar c)
{
    return c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('-');
}

}  // namespace

// Works in two passes: the first counts digit positions and scales the number to a whole one, the
// second lays the printed digits over the picture from left to right. With "##0.00" and 12.5 there
// are five positions, the value becomes 1250 and the text is " 12.50".
bool FmtNumPicture(const QString& picture, double number, QString& text)
{
    text.clear();
    int digits = 0;
    int lastDollar = -1;
    bool afterPoint = false;
    bool madePositive = false;
    double value = number;
    for (int k = 0; k < picture.size(); ++k) {
        const QChar c = picture[k];
        if (IsDigitPosition(c)) {
            ++digits;
            // Fraction digits become whole digits, printed without decimals.
            if (afterPoint)
                value *= 10;
            if (c == QLatin1Char('$'))
                lastDollar = k;
        } else if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (IsSignMarker(c) && value < 0 && !madePositive) {
            // The marker shows the sign, so the digits are printed from the positive value.
            // Without a marker the minus sign stays in the printed number and uses up a digit
            // position.
            value = -value;
            madePositive = true;
        }
    }
    // Tested after the scaling, because multiplying by 10 can turn a large finite number into
    // infinity.
    if (digits > kMaxPictureDigits || !std::isfinite(value))
        return false;

    const QByteArray printed = RFormatFixed(value, digits, 0);
    const int len = int(printed.size());
    const bool hasDollar = lastDollar >= 0;
    // The currency sign needs a column of its own. 123 through "$#0" fills all three columns, so
    // overflow is 1 and the text becomes "$123".
    int overflow = len - digits + (hasDollar && printed[0] != ' ' ? 1 : 0);
    if (overflow < 0)
        overflow = 0;
    // Reading beyond the printed digits yields blanks, so the look-ahead at pi + 1 needs no bounds
    // check.
    auto at = [&](int i) { return i < len ? QLatin1Char(printed[i]) : QLatin1Char(' '); };

    const bool negative = number < 0;
    int pi = 0;
    bool significant = false;
    bool pendingSign = hasDollar;
    int openParen = -1;
    QString out;
    out.reserve(picture.size() + overflow);
    auto digit = [&](QChar position) {
        // Digits that do not fit the picture all go where its first digit position is.
        for (; overflow > 0; --overflow) {
            out += at(pi++);
            significant = true;
        }
        const QChar p = at(pi++);
        if (p != QLatin1Char(' ')) {
            out += p;
            significant = true;
        } else if (position == QLatin1Char('0')) {
            // A filled-in zero counts as significant, so separators after it are printed: 5
            // through "0,000" gives "0,005".
            out += QLatin1Char('0');
            significant = true;
        } else {
            out += QLatin1Char(' ');
        }
    };
    for (int k = 0; k < picture.size(); ++k) {
        const QChar c = picture[k];
        switch (c.unicode()) {
        case '#':
        case '0':
            digit(c);
            break;
        case '$':
            // The currency sign floats to just before the first digit.
            if (pendingSign && (!(at(pi) == QLatin1Char(' ') && at(pi + 1) == QLatin1Char(' ')) ||
                                k == lastDollar)) {
                // The sign waits while this column and the next are both blank, but no longer than
                // the last "$": 5 through "$$0" gives " $5".
                out += QLatin1Char('$');
                pendingSign = false;
                // The sign takes the place of a blank column; without this step the later digits
                // would slip one position to the right.
                if (pi < len && at(pi) == QLatin1Char(' '))
                    ++pi;
            } else {
                digit(QLatin1Char('#'));
            }
            break;
        case '(':
            openParen = int(out.size());
            // A blank stands in when the number is not negative, so the text has the same width
            // for both signs.
            out += negative ? c : QLatin1Char(' ');
            break;
        case ')':
        case '-':
            out += negative ? c : QLatin1Char(' ');
            break;
        case ',':
            // A separator before the first printed digit becomes a blank: 12 through "#,##0" gives
            // three blanks and then "12".
            out += significant ? c : QLatin1Char(' ');
            break;
        default:
            out += c;
            break;
        }
    }
    // Moves the parenthesis up against the number: -5 through "(##0)" is first "(  5)" and then "
    // (5)".
    if (openParen >= 0 && out[openParen] == QLatin1Char('(')) {
        int blanks = 0;
        while (openParen + 1 + blanks < out.size() && out[openParen + 1 + blanks] == QLatin1Char(' '))
            ++blanks;
        if (blanks > 0) {
            out.remove(openParen, 1);
            // After the removal the blanks have moved one place left, so this offset lies just
            // before the first character that is not blank.
            out.insert(openParen + blanks, QLatin1Char('('));
        }
    }
    text = out;
    return true;
}

namespace {

// Indexed by the weekday with Sunday as 0; the month table below is indexed by month minus 1.
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday",
                                 "Friday", "Saturday"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// The width is a minimum, so a longer number is never cut. Trimming ignores both width and pad.
QString Number(int value, int width, bool trimZeros, char pad = '0')
{
    if (trimZeros)
        return QString::number(value);
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char(pad));
}

}  // namespace

bool FormatDatePattern(const QString& pattern, const RFmlaMoment& m, QString& text)
{
    text.clear();
    if (pattern.size() > kMaxDatePatternLength)
        return false;
    // The fields may not form a real date; the weekday and day of year then fall back to 0, which
    // prints as Sunday and day 1.
    const QDate date(m.year, m.month, m.day);
    // Weekday 0 is Sunday, as the pattern letters count it.
    const int wday = date.isValid() ? date.dayOfWeek() % 7 : 0;
    const int yday = date.isValid() ? date.dayOfYear() - 1 : 0;
    const int month = m.month >= 1 && m.month <= 12 ? m.month - 1 : 0;
    const QString dayName = QLatin1String(kDayNames[wday]);
    const QString monthName = QLatin1String(kMonthNames[month]);
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = m.hour % 12 == 0 ? 12 : m.hour % 12;

    QString out;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // A "%" that ends the pattern has no directive and is copied as it stands.
        if (c != QLatin1Char('%') || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        int j = i + 1;
        const bool alt = pattern[j] == QLatin1Char('#');
        // In a pattern ending in "%#" the cursor stays on the "#", which then falls to the default
        // case and is copied.
        if (alt && j + 1 < pattern.size())
            ++j;
        const QChar d = pattern[j];
        auto mdy = [&] {
            return Number(m.month, 2, alt) + QLatin1Char('/') + Number(m.day, 2, alt) + QLatin1Char('/') +
                   Number(m.year % 100, 2, alt);
        };
        auto hms = [&] {
            return Number(m.hour, 2, alt) + QLatin1Char(':') + Number(m.minute, 2, alt) + QLatin1Char(':') +
                   Number(m.second, 2, alt);
        };
        // The day keeps its leading zero here even under "#", unlike in mdy.
        auto longDate = [&] {
            return dayName + QLatin1String(", ") + monthName + QLatin1Char(' ') + Number(m.day, 2, false) +
                   QLatin1String(", ") + Number(m.year, 4, false);
        };
        switch (d.unicode()) {
        case 'a': out += dayName.left(3); break;
        case 'A': out += dayName; break;
        case 'b':
        case 'h': out += monthName.left(3); break;
        case 'B': out += monthName; break;
        case 'c': out += alt ? longDate() + QLatin1Char(' ') + hms() : mdy() + QLatin1Char(' ') + hms(); break;
        case 'x': out += alt ? longDate() : mdy(); break;
        case 'X':
        case 'T': out += hms(); break;
        case 'D': out += mdy(); break;
        case 'F':
            out += Number(m.year, 4, alt) + QLatin1Char('-') + Number(m.month, 2, alt) + QLatin1Char('-') +
                   Number(m.day, 2, alt);
            break;
        case 'R': out += Number(m.hour, 2, alt) + QLatin1Char(':') + Number(m.minute, 2, alt); break;
        case 'r':
            out += Number(hour12, 2, alt) + QLatin1Char(':') + Number(m.minute, 2, alt) + QLatin1Char(':') +
                   Number(m.second, 2, alt) + QLatin1Char(' ') +
                   (m.hour < 12 ? QLatin1String("AM") : QLatin1String("PM"));
            break;
        case 'd': out += Number(m.day, 2, alt); break;
        case 'e': out += Number(m.day, 2, alt, ' '); break;
        case 'H': out += Number(m.hour, 2, alt); break;
        case 'I': out += Number(hour12, 2, alt); break;
        case 'j': out += Number(yday + 1, 3, alt); break;
        case 'm': out += Number(m.month, 2, alt); break;
        case 'M': out += Number(m.minute, 2, alt); break;
        case 'S': out += Number(m.second, 2, alt); break;
        case 'p': out += m.hour < 12 ? QLatin1String("AM") : QLatin1String("PM"); break;
        // Counts weeks from the first Sunday; days before it are week 0. If 1 January is a
        // Saturday, (0 + 7 - 6) / 7 is 0, and the next day gives (1 + 7 - 0) / 7 = 1.
        case 'U': out += Number((yday + 7 - wday) / 7, 2, alt); break;
        // The same count from the first Monday: (wday + 6) % 7 renumbers the week so that Monday
        // is 0 and Sunday 6.
        case 'W': out += Number((yday + 7 - (wday + 6) % 7) / 7, 2, alt); break;
        // ISO week number, so the first days of January can belong to the last week of the
        // previous year.
        case 'V': out += Number(date.isValid() ? date.weekNumber() : 0, 2, alt); break;
        case 'u': out += QString::number(wday == 0 ? 7 : wday); break;
        case 'w': out += QString::number(wday); break;
        case 'y': out += Number(m.year % 100, 2, alt); break;
        case 'Y': out += Number(m.year, 4, alt); break;
        case 'z':
        case 'Z': {
            // The offset depends on the moment because of daylight saving time, so a full local
            // date and time is built. The remainders keep too large fields within what QTime
            // accepts.
            const QDateTime local(date.isValid() ? date : QDate(1899, 12, 30),
                                  QTime(m.hour % 24, m.minute % 60, m.second % 60), Qt::LocalTime);
            if (d == QLatin1Char('Z')) {
                out += local.timeZoneAbbreviation();
            } else {
                const int offset = local.offsetFromUtc() / 60;
                // The sign is split off first, so that division and remainder work on a positive
                // number: -210 minutes gives "-0330".
                const int magnitude = offset < 0 ? -offset : offset;
                out += (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) + Number(magnitude / 60, 2, false) +
                       Number(magnitude % 60, 2, false);
            }
            break;
        }
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case '%': out += QLatin1Char('%'); break;
        default:
            // Copies from the "%" up to and including the unknown letter, with the "#" if there
            // was one.
            out += pattern.mid(i, j - i + 1);
            break;
        }
        i = j;
    }
    text = out;
    return true;
}

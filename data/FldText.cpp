// Flag, number, date and time texts of field values.
#include "data/FldText.h"

#include "foundation/ErrorSet.h"
#include "foundation/CNum.h"
#include "foundation/OleTypes.h"

#include <QDate>

#include <clocale>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <locale.h>
#include <vector>

namespace {

// Turns field values into display text and typed text into dates and times. The two parsers walk
// the text once, sorting digits into numbered slots, and put each problem into the caller's error
// set through Report, with a nonzero result. For caller-supplied printf patterns,
// PatternConversion first finds the single conversion, and PrintOne runs only when that conversion
// fits the type of the value. CLocale supplies the one C locale, which CRCLocaleScope sets around
// printing and FormatOleDate passes directly, so the user's locale does not change the output.
void Report(CRErrorSet& errors, const QString& message)
{
    errors.AddError(1, message, CRError::FlagError, QString());
}

// The C locale, made once, for formatting that must not follow the user's locale.
locale_t CLocale()
{
    // A function-level static is initialised once even when several threads arrive together; the
    // locale is shared from then on and never freed.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

// Switches the calling thread to the C locale for the life of the object and then puts the former
// one back, on early returns too. uselocale acts on one thread, so others keep their own setting;
// copying is barred because a second restore could come at the wrong time.
class CRCLocaleScope {
public:
    CRCLocaleScope() : m_old(uselocale(CLocale())) {}
    ~CRCLocaleScope() { uselocale(m_old); }
    CRCLocaleScope(const CRCLocaleScope&) = delete;
    CRCLocaleScope& operator=(const CRCLocaleScope&) = delete;

private:
    locale_t m_old;
};

// The one conversion of a printf pattern, or 0 when the pattern has none, several, '*'
// widths, length modifiers other than 'l', or widths beyond three digits.
char PatternConversion(const QByteArray& f, bool* longModifier)
{
    // Stays 0 until a conversion is found, which is how a second one is noticed: "%5.2f ft" gives
    // 'f', while "%s%s" gives 0.
    char conv = 0;
    *longModifier = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f[i] != '%')
            continue;
        // "%%" prints a percent sign and takes no argument, so it does not count as a conversion.
        if (++i < f.size() && f[i] == '%')
            continue;
        while (i < f.size() && std::strchr("-+ #0", f[i]))
            ++i;
        int digits = 0;
        // A fourth digit raises the count to 4 and ends the loop, so 999 is the widest field let
        // through. The precision below works the same way with two digits.
        while (i < f.size() && f[i] >= '0' && f[i] <= '9' && ++digits <= 3)
            ++i;
        if (digits > 3)
            return 0;
        if (i < f.size() && f[i] == '.') {
            ++i;
            digits = 0;
            while (i < f.size() && f[i] >= '0' && f[i] <= '9' && ++digits <= 2)
                ++i;
            if (digits > 2)
                return 0;
        }
        if (i < f.size() && f[i] == 'l') {
            *longModifier = true;
            ++i;
        }
        // Rejects a pattern that ends inside a conversion, and a second conversion, for which
        // PrintOne would have no argument.
        if (i >= f.size() || conv)
            return 0;
        conv = f[i];
    }
    return conv;
}

// Prints twice: the first call measures the result, the second fills a buffer of that size. T must
// be what the pattern's conversion expects, since the compiler cannot check a run-time pattern;
// callers settle that with PatternConversion.
template <typename T>
QString PrintOne(const QByteArray& pattern, T value)
{
    CRCLocaleScope c;
    const int n = std::snprintf(nullptr, 0, pattern.constData(), value);
    if (n < 0)
        return {};
    // One byte more for the terminating zero, which the returned text leaves out.
    std::vector<char> buf(size_t(n) + 1);
    std::snprintf(buf.data(), buf.size(), pattern.constData(), value);
    return QString::fromUtf8(buf.data(), n);
}

}  // namespace

QString FormatFlagText(bool flag) { return flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

QString FormatNumberText(double value, int decimals, bool commas)
{
    QByteArray text = decimals < 1 ? RFormatFixed(value, 1, 0) : RFormatFixed(value, decimals + 2, decimals);
    if (commas && std::fabs(value) >= 1000.0) {
        qsizetype end = text.indexOf('.');
        if (end < 0)
            end = text.size();
        qsizetype begin = 0;
        // Passes over a sign so that no comma lands behind it: "-123456" becomes "-123,456", not
        // "-,123,456".
        while (begin < end && (text[begin] < '0' || text[begin] > '9'))
            ++begin;
        // Going from right to left keeps the positions still to come valid after an insertion:
        // 1234567.50 has its point at 7, so commas go in at 4 and then at 1, giving 1,234,567.50.
        for (qsizetype at = end - 3; at > begin; at -= 3)
            text.insert(at, ',');
    }
    return QString::fromLatin1(text);
}

int ParseDateText(const QString& text, ROleDate& date, CRErrorSet& errors)
{
    int month = 0;
    int day = 0;
    int year = 0;
    // The next digit slot: 0 and 1 are the month, 2 and 3 the day, 4 to 7 the year. A separator
    // jumps to the start of the next part, so in "1/5/24" the 5 lands in slot 2 and the year
    // starts in slot 4.
    int p = 0;
    bool separator = false;
    bool yearDigits = false;
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            if (p > 7) {
                Report(errors, QStringLiteral("Too many digits in year"));
                return 1;
            }
            const int d = c.unicode() - '0';
            digits += c;
            if (p < 2)
                month = month * 10 + d;
            else if (p < 4)
                day = day * 10 + d;
            else {
                year = year * 10 + d;
                yearDigits = true;
            }
            ++p;
        } else if (c == QLatin1Char('/') || c == QLatin1Char('-')) {
            separator = true;
            if (p <= 2)
                p = 2;
            else if (p <= 4)
                p = 4;
            else {
                // Once a year digit has been read, no further part can follow.
                Report(errors, QStringLiteral("Invalid use of date separator"));
                return 1;
            }
        } else {
            Report(errors, QStringLiteral("Invalid character (%1) in date").arg(c));
            return 1;
        }
    }
    if (!yearDigits) {
        // Three bare digits were read as two for the month and one for the day; "123" is taken
        // again as 1 and 23. With a separator, as in "12/3", the first reading stands.
        if (!separator && digits.size() == 3) {
            month = digits[0].unicode() - '0';
            day = digits.mid(1).toInt();
        }
        year = QDate::currentDate().year();
    }
    // Years 0 to 49 fall in the 2000s and 50 to 99 in the 1900s: 49 is 2049, 50 is 1950.
    // Three-digit years stay as typed and fail the range check.
    if (year < 50)
        year += 2000;
    else if (year < 100)
        year += 1900;
    // The three parts are checked independently, so 13/32/24 yields two reports and the result 2.
    int reports = 0;
    if (month < 1 || month > 12) {
        Report(errors, QStringLiteral("Invalid month number of %1").arg(month));
        ++reports;
    }
    if (day < 1 || day > 31) {
        Report(errors, QStringLiteral("Invalid day number of %1").arg(day));
        ++reports;
    }
    if (year < 1900 || year > 2099) {
        Report(errors, QStringLiteral("Invalid year number of %1").arg(year));
        ++reports;
    }
    if (reports)
        return reports;
    date = ROleDate::FromParts(year, month, day, 0, 0, 0);
    // A day the calendar does not have (31 April) would otherwise be stored as no date.
    if (date.status != ROleDate::Valid) {
        Report(errors, QStringLiteral("Invalid date"));
        return 1;
    }
    return 0;
}

int ParseTimeText(const QString& text, ROleDate& date, CRErrorSet& errors, bool* ambiguous)
{
    // The next digit slot: 0 and 1 are hours, 2 and 3 minutes.
    int p = 0;
    bool separator = false;
    int half = 0;  // 1 AM, 2 PM
    QString hours;
    QString minutes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            if (p > 3) {
                Report(errors, QStringLiteral("Too many digits in time"));
                return 1;
            }
            (p < 2 ? hours : minutes) += c;
            ++p;
        } else if (c == QLatin1Char(' ')) {
            continue;
        } else if (c == QLatin1Char(':') || c == QLatin1Char('-')) {
            // One separator at most, and none after a minute digit. A leading one leaves the hours
            // empty, which reads as hour 0, so ":30" is half past midnight.
            if (p > 2 || separator) {
                Report(errors, QStringLiteral("Invalid use of time separator"));
                return 1;
            }
            separator = true;
            if (p < 2)
                p = 2;
        } else {
            const QChar u = c.toUpper();
            const bool halfLetter = u == QLatin1Char('A') || u == QLatin1Char('P');
            // A or P may end the text or be followed by M. The test below also wants a minute
            // digit before it, so "9:30p" is accepted and "9 AM" is not.
            const bool mNext = i + 1 >= text.size() || text[i + 1].toUpper() == QLatin1Char('M');
            if (halfLetter && mNext && p >= 3 && half == 0) {
                half = u == QLatin1Char('A') ? 1 : 2;
                if (i + 1 < text.size())
                    ++i;
                continue;
            }
            Report(errors, QStringLiteral("Invalid character (%1) in date").arg(c));
            return 1;
        }
    }
    // No digits at all, even with a lone separator, means no time rather than an error; *ambiguous
    // is left as the caller had it.
    if (hours.isEmpty() && minutes.isEmpty()) {
        date.value = 0.0;
        date.status = ROleDate::Null;
        return 0;
    }
    // "930" was split into 93 and 0; the digits are joined and split again as 9 and 30. One or two
    // digits alone remain an hour.
    if (!separator && hours.size() + minutes.size() == 3) {
        const QString all = hours + minutes;
        hours = all.left(1);
        minutes = all.mid(1);
    }
    int h = hours.toInt();
    const int m = minutes.toInt();
    if (m < 0 || m > 59) {
        Report(errors, QStringLiteral("Invalid minute of %1").arg(m));
        return 1;
    }
    if (h < 0 || h > 24) {
        Report(errors, QStringLiteral("Invalid hour of %1").arg(h));
        return 1;
    }
    // Decided from the hour as typed, before the conversions below change it; 0 and 13 to 24 can
    // be read one way only.
    if (ambiguous)
        *ambiguous = half == 0 && h >= 1 && h <= 12;
    // Hour 24 means midnight and becomes 0, keeping its minutes. Below, 1 PM becomes 13, 12 PM
    // stays 12 and 12 AM becomes 0; 13 PM is accepted unchanged, but 13 AM is a contradiction.
    if (h == 24) {
        if (half == 2) {
            Report(errors, QStringLiteral("Contradictory AM/PM specification"));
            return 1;
        }
        h = 0;
    } else if (half == 2 && h < 12) {
        h += 12;
    } else if (half == 1 && h == 12) {
        h = 0;
    } else if (half == 1 && h > 12) {
        Report(errors, QStringLiteral("Contradictory AM/PM specification"));
        return 1;
    }
    // 30 December 1899 is day zero of OLE dates, so the value is just the fraction of the day:
    // 6:00 is 0.25.
    date = ROleDate::FromParts(1899, 12, 30, h, m, 0);
    return 0;
}

QString FormatOleDate(const ROleDate& date, const QString& pattern)
{
    ROleDate::Parts parts{};
    if (date.status != ROleDate::Valid || !date.Split(parts))
        return QStringLiteral("Invalid DateTime");
    std::tm tm{};
    tm.tm_year = parts.year - 1900;
    tm.tm_mon = parts.month - 1;
    tm.tm_mday = parts.day;
    tm.tm_hour = parts.hour;
    tm.tm_min = parts.minute;
    tm.tm_sec = parts.second;
    // timegm normalises its argument, so it works on a copy and just the two derived fields are
    // taken back. It reads the time as UTC, which keeps time zones and daylight saving out of it.
    std::tm norm = tm;
    timegm(&norm);  // fills the day of the week and of the year
    tm.tm_wday = norm.tm_wday;
    tm.tm_yday = norm.tm_yday;
    const QByteArray fmt = pattern.toUtf8();
    char buf[512];
    const size_t n = strftime_l(buf, sizeof buf, fmt.constData(), &tm, CLocale());
    return QString::fromUtf8(buf, qsizetype(n));
}

bool FormatNumberPattern(const QString& pattern, double value, QString& text)
{
    const QByteArray f = pattern.toUtf8();
    bool longModifier;
    const char c = PatternConversion(f, &longModifier);
    // An 'l' is tolerated here because printf treats "%lf" like "%f"; both take a double.
    if (!c || !std::strchr("fFeEgG", c))
        return false;
    text = PrintOne(f, value);
    return true;
}

bool FormatTextPattern(const QString& pattern, const QString& value, QString& text)
{
    const QByteArray f = pattern.toUtf8();
    bool longModifier;
    // "%ls" would expect a wide string, whereas the argument below is a pointer to UTF-8 bytes.
    if (PatternConversion(f, &longModifier) != 's' || longModifier)
        return false;
    const QByteArray v = value.toUtf8();
    text = PrintOne(f, v.constData());
    return true;
}

QByteArray Utf8Left(const QByteArray& text, int max)
{
    if (text.size() <= max)
        return text;
    // A negative max counts as 0. Here n is below the text's size, so text[n], the first byte to
    // be dropped, can be examined: cutting "aé" (three bytes) at 2 finds a continuation byte there
    // and backs off to "a".
    qsizetype n = std::max(max, 0);
    // Back off continuation bytes so that the cut falls before a character's lead byte.
    while (n > 0 && (std::uint8_t(text[n]) & 0xC0) == 0x80)
        --n;
    return text.left(n);
}

// Feet-inch and decimal texts.
#include "foundation/FeetInch.h"

#include "foundation/CNum.h"

#include <cmath>

namespace {

const char kForms[] = "Invalid Feet/Inch.  Enter as \"5'2\" or \"5'2-1/2\"";
const char kDecimalFeet[] = "Invalid decimal feet.   Enter as 5.25";
const char kZeroDenominator[] =
    "Invalid Feet/Inch (denominator is zero).  Enter as \"5'2\" or \"5'2-1/2\"";
const char kMarkInFraction[] = "unexpected '\"' during fraction";

QString Unexpected(QChar ch)
{
    return QStringLiteral("Invalid Feet/Inch (unexpected \"%1\").  Enter as \"5-2\" or \"5-2 1/2\"")
        .arg(ch);
}

QString InvalidCharacter(const QString& text, qsizetype pos)
{
    return QStringLiteral("Invalid character \"%1\" at position %2").arg(text[pos]).arg(pos + 1);
}

bool IsDigit(QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); }

bool IsBlank(QChar ch) { return ch == QLatin1Char(' ') || ch == QLatin1Char('\t'); }

// Halves both while the numerator is even; num is not 0.
void Reduce(long long& num, long long& den)
{
    // With a denominator that is a power of two and a numerator below it, both divisions are
    // exact: 12/16 becomes 6/8, then 3/4.
    while (num % 2 == 0) {
        num /= 2;
        den /= 2;
    }
}

}  // namespace

bool ParseFeetInchTerm(QStringView text, qsizetype& pos, double& feet, QString& error)
{
    // The state tells which number is being read. v holds that number's value and n its count of
    // digits; finished parts move to f (feet), i (inches) and num (numerator), after which v and n
    // start again at 0.
    enum State { Start, DecFeet, Inches, DecInches, Fraction, Denominator };
    State state = Start;
    double v = 0.0, f = 0.0, i = 0.0, num = 0.0;
    int n = 0;
    feet = 0.0;
    // Every failure goes through here, so feet is 0 whenever an error is reported.
    auto fail = [&](const QString& message) {
        error = message;
        feet = 0.0;
        return false;
    };
    const qsizetype size = text.size();
    for (; pos < size; ++pos) {
        const QChar ch = text[pos];
        if (IsDigit(ch)) {
            v = v * 10.0 + (ch.unicode() - '0');
            ++n;
            continue;
        }
        const ushort c = ch.unicode();
        if (c == '.') {
            if (state == Start) {
                f = v;
                state = DecFeet;
            } else if (state == Inches) {
                i = v;
                state = DecInches;
            } else {
                return fail(QLatin1String(kDecimalFeet));
            }
            v = 0.0;
            n = 0;
            continue;
        }
        // Before any feet mark, a dash or a space does the same work as the mark, so "5-2" and "5
        // 2" read like "5'2".
        if (c == '\'' || (state == Start && (c == '-' || c == ' '))) {
            if (state != Start)
                return fail(Unexpected(ch));
            if (n == 0)
                return fail(QLatin1String(kForms));
            f = v;
            v = 0.0;
            n = 0;
            state = Inches;
            // Skips the further separators of a form such as "5' - 2". It stops on the last of
            // them, since the loop's own step moves past it.
            while (pos + 1 < size
                   && (text[pos + 1] == QLatin1Char('\'') || text[pos + 1] == QLatin1Char('-')
                       || text[pos + 1] == QLatin1Char(' ')))
                ++pos;
            continue;
        }
        if (c == '-' || c == ' ') {
            // A dash or space after the inches opens the fraction, as in "5'2-1/2".
            if (state == Inches && n > 0) {
                i = v;
                v = 0.0;
                n = 0;
                state = Fraction;
                continue;
            }
            if (c == '-' || state == Inches)
                return fail(Unexpected(ch));
            break;
        }
        if (c == '/') {
            // Straight after the feet, the number before the slash is the numerator and i stays 0:
            // "5'1/2" is five feet and half an inch.
            if ((state == Inches || state == DecInches || state == Fraction) && n > 0) {
                num = v;
                v = 0.0;
                n = 0;
                state = Denominator;
                continue;
            }
            return fail(QLatin1String(kForms));
        }
        if (c == '"') {
            // The number read so far is inches; elsewhere the mark is only decoration.
            if (state == Start) {
                // The number stays in v and merely changes its meaning from feet to inches, so 6"
                // gives half a foot.
                f = 0.0;
                state = Inches;
            } else if (state == DecFeet) {
                // The whole part was stored as feet at the point; it moves to the inches, so 2.5"
                // reads as 2.5 inches.
                i = f;
                f = 0.0;
                state = DecInches;
            } else if (state == Fraction) {
                return fail(QLatin1String(kMarkInFraction));
            }
            continue;
        }
        // Any other character ends the term without being consumed. ParseFeetInchSum relies on
        // this to find its '+', and ParseFeetInch to report what is left over.
        break;
    }
    // The last number needs at least one digit, except that "5." is accepted as 5 feet. "5'" alone
    // fails here.
    if (n == 0 && state != DecFeet)
        return fail(QLatin1String(kForms));
    switch (state) {
    case Start: feet = v; break;
    // n is the count of decimals, which puts the point back: for "5.25", v is 25 and n is 2,
    // giving 5 + 25 * 0.01.
    case DecFeet: feet = f + v * std::pow(0.1, n); break;
    case Inches: feet = f + v * kFeetPerInch; break;
    case DecInches: feet = f + (i + v * std::pow(0.1, n)) * kFeetPerInch; break;
    // The fraction was begun but no slash came, as in "5'2-1".
    case Fraction: return fail(QLatin1String(kForms));
    case Denominator:
        if (v == 0.0)
            return fail(QLatin1String(kZeroDenominator));
        // For "5'2-1/2", f is 5, i is 2, num is 1 and v is 2: five feet and 2.5 inches.
        feet = f + (i + num / v) * kFeetPerInch;
        break;
    }
    return true;
}

bool ParseFeetInch(const QString& text, double& feet, QString& error)
{
    const QString trimmed = text.trimmed();
    qsizetype pos = 0;
    if (!ParseFeetInchTerm(trimmed, pos, feet, error))
        return false;
    // The term ended early. The reported position counts from 1 in the trimmed text, not in the
    // text as typed.
    if (pos < trimmed.size()) {
        feet = 0.0;
        error = InvalidCharacter(trimmed, pos);
        return false;
    }
    return true;
}

bool ParseFeetInchSum(const QString& text, double& feet, QString& error)
{
    const QString trimmed = text.trimmed();
    qsizetype pos = 0;
    double sum = 0.0;
    for (;;) {
        // Each pass continues at pos, where the previous term stopped: 5'2"+1'6" adds up to 6'8".
        // A '+' at the end fails, because the next term has no digits.
        double term = 0.0;
        if (!ParseFeetInchTerm(trimmed, pos, term, error)) {
            feet = 0.0;
            return false;
        }
        sum += term;
        if (pos >= trimmed.size())
            break;
        if (trimmed[pos] != QLatin1Char('+')) {
            feet = 0.0;
            error = InvalidCharacter(trimmed, pos);
            return false;
        }
        ++pos;
    }
    feet = sum;
    return true;
}

QString FormatFeetInch(double x, int denominator)
{
    const long long den = denominator < 1 ? 1 : denominator;
    const double inches = (x - std::floor(x)) * 12.0;
    long long whole = RTruncToInt(std::floor(inches));
    long long num = std::llround((inches - std::floor(inches)) * double(den));
    long long feet = RTruncToInt(x);
    // The fraction was rounded up to a full inch, which is carried on, to the feet if need be:
    // 5.999 with denominator 16 has 11.988 inches, its fraction rounds to 16/16, and the text is
    // 6'-0" instead of 5'-11 16/16".
    if (num == den) {
        if (whole == 11) {
            whole = 0;
            ++feet;
        } else {
            ++whole;
        }
        num = 0;
    }
    if (num == 0)
        return QString::asprintf("%lld'-%lld\"", feet, whole);
    long long d = den;
    Reduce(num, d);
    return QString::asprintf("%lld'-%lld %lld/%lld\"", feet, whole, num, d);
}

QString FormatInchFraction(double inches, int denominator)
{
    const long long den = denominator < 1 ? 1 : denominator;
    // The magnitude is rounded and the sign is added afterwards, so a value and its negative give
    // the same digits.
    const double a = std::fabs(inches);
    long long whole = RTruncToInt(std::floor(a));
    long long num = std::llround((a - std::floor(a)) * double(den));
    if (num >= den) {
        ++whole;
        num = 0;
    }
    // A negative value that rounds to nothing gets no sign: -0.01 with denominator 16 gives "0".
    const char* sign = inches < 0 && (whole != 0 || num != 0) ? "-" : "";
    if (num == 0)
        return QString::asprintf("%s%lld", sign, whole);
    long long d = den;
    Reduce(num, d);
    return QString::asprintf("%s%lld-%lld/%lld\"", sign, whole, num, d);
}

bool ParseDecimal(QStringView text, qsizetype& pos, double& value, int maxDecimals,
                  bool allowComma)
{
    const qsizetype size = text.size();
    while (pos < size && IsBlank(text[pos]))
        ++pos;
    double whole = 0.0, fraction = 0.0, scale = 1.0;
    bool point = false, minus = false;
    // left is the number of decimals still allowed and goes below 0 when there are too many;
    // trailingZeros is the length of the run of zeros that ends the decimals.
    int left = maxDecimals, trailingZeros = 0;
    for (; pos < size; ++pos) {
        const QChar ch = text[pos];
        if (IsDigit(ch)) {
            const int digit = ch.unicode() - '0';
            if (!point) {
                whole = whole * 10.0 + digit;
            } else {
                scale *= 0.1;
                fraction += digit * scale;
                --left;
                trailingZeros = digit == 0 ? trailingZeros + 1 : 0;
            }
        } else if (ch == QLatin1Char('.') || ch == QLatin1Char('-')) {
            // The reference picks the flag of the mark just read, so one branch lets the point and
            // the minus each occur once.
            bool& seen = ch == QLatin1Char('.') ? point : minus;
            if (seen) {
                ++pos;
                return false;
            }
            seen = true;
        } else if (ch == QLatin1Char(',')) {
            if (!allowComma)
                return false;
        } else {
            break;
        }
    }
    // Zeros at the end do not count against the limit. With two decimals allowed, "1.2500" brings
    // left to -2 and the two zeros bring it back to 0, while "1.255" stays at -1 and fails.
    if (left < 0)
        left += trailingZeros;
    if (left < 0)
        return false;
    // Written on success only. A text without digits also gets here and gives 0.
    value = minus ? -(whole + fraction) : whole + fraction;
    return true;
}

bool ParseDecimalText(const QString& text, double& value, int maxDecimals, bool allowComma)
{
    const QString trimmed = text.trimmed();
    qsizetype pos = 0;
    double read = 0.0;
    // Text left after the number is a failure too, and the caller's value then stays as it was.
    if (!ParseDecimal(trimmed, pos, read, maxDecimals, allowComma) || pos < trimmed.size())
        return false;
    value = read;
    return true;
}

// CRVar conversions, comparison and day numbers.
#include "foundation/Var.h"

#include "foundation/CNum.h"
#include "foundation/DateText.h"
#include "foundation/OleTypes.h"
#include "foundation/TextDecode.h"

#include <QByteArray>

#include <cmath>

// Converts, compares and copies values whose kind can change at run time. The kind tells which
// members count: the number, the text, or the decimal-coded date and time, with a flag kept in the
// date member. Setters may leave the members of other kinds as they were, so look at the kind
// before reading a member. ChangeType is the hub: text passes through number on its way to a date,
// and Compare runs it on a copy until both kinds agree.
const char* const CRVar::kYes = "Yes";
const char* const CRVar::kNo = "No";

namespace {

// Lies below 19000101, so IsNullDate and DayNumber take it as no date, yet equals kMinDateNum, so
// it survives a trip through a number and back.
constexpr std::int32_t kFallbackDate = 19000000;
constexpr double kMinDateNum = 19000000.0;
constexpr double kMaxDateNum = 21000000.0;

// Decimal-coded parts from caller input; wraps instead of overflowing.
std::int32_t Code3(std::int64_t hi, std::int64_t mid, std::int64_t lo, std::int64_t scale)
{
    // 2024, 3, 5 with scale 100 gives 20240305. The sum is formed in 64 bits and cut to 32 through
    // the unsigned type.
    return std::int32_t(std::uint32_t(hi * scale * scale + mid * scale + lo));
}

// The time part of YYYYMMDD.HHMMSS, or -1 when it is not a time of day.
std::int32_t TimeOfFraction(double n)
{
    // Rounding makes up for fractions a double can't hold exactly, so 20240305.143 gives 143000
    // and not 142999. A fraction of 0.25 gives 250000 and is refused with -1, as is a NaN.
    const double t = std::floor((n - std::floor(n)) * 1000000.0 + 0.5);
    return t >= 0.0 && t < 240000.0 ? std::int32_t(t) : -1;
}

double TextToNumber(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return RStrToD(bytes.constData());
}

// "%8.6lf" without trailing zeros and without a point left at the end.
QString NumberText(double value)
{
    QByteArray text = RFormatFixed(value, 8, 6);
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.')) {
            if (text.size() == 1)
                text = "0";
            else
                text.chop(1);
        }
    }
    return QString::fromLatin1(text);
}

template <typename T>
int Order(const T& a, const T& b)
{
    return a < b ? 0 : (b < a ? 2 : 1);
}

}  // namespace

CRVar::CRVar(const CRVar& other) { Assign(other); }

CRVar& CRVar::operator=(const CRVar& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

void CRVar::Assign(const CRVar& other)
{
    m_Kind = other.m_Kind;
    m_Num = other.m_Num;
    // Drops a date that SetTime left in the source, so GetDate of a copy can differ from that of
    // its source.
    m_Date = other.m_Kind == Time ? 0 : other.m_Date;
    m_Time = other.m_Kind == Date ? 0 : other.m_Time;
    if (m_Kind == Text)
        m_Str = other.m_Str;
    else
        m_Str.clear();
}

void CRVar::Clear()
{
    m_Kind = Empty;
    m_Str.clear();
}

void CRVar::SetBool(int flag)
{
    m_Kind = Flag;
    m_Date = flag;
    m_Time = 0;
    m_Str.clear();
}

void CRVar::SetDouble(double value)
{
    m_Kind = Number;
    m_Num = value;
    m_Str.clear();
}

void CRVar::SetStr(const QString& text)
{
    m_Kind = Text;
    m_Str = text;
}

void CRVar::SetDate(int year, int month, int day)
{
    m_Kind = Date;
    m_Date = Code3(year, month, day, 100);
    m_Time = 0;
    m_Str.clear();
}

void CRVar::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    m_Kind = DateTime;
    m_Date = Code3(year, month, day, 100);
    m_Time = Code3(hour, minute, second, 100);
    m_Str.clear();
}

void CRVar::SetTime(int hour, int minute, int second)
{
    m_Kind = Time;
    m_Time = Code3(hour, minute, second, 100);
}

void CRVar::SetHex(int value)
{
    // The unsigned cast writes a negative value as its 32-bit pattern: -1 becomes ffffffff, which
    // HexValue reads back as -1.
    SetStr(QString::number(std::uint32_t(value), 16));
}

void CRVar::SetStrUnescaped(QStringView text)
{
    auto digit = [&text](qsizetype i) {
        return i < text.size() && text[i].unicode() < 0x80 ? char(text[i].unicode()) : '\0';
    };
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\') || i + 1 >= n) {
            if (c != QLatin1Char('\\'))
                out += c;
            continue;
        }
        const QChar e = text[++i];
        switch (e.unicode()) {
        case 'a': case 'A': out += QLatin1Char('\a'); continue;
        case 'b': case 'B': out += QLatin1Char('\b'); continue;
        case 'f': case 'F': out += QLatin1Char('\f'); continue;
        case 'n': case 'N': out += QLatin1Char('\n'); continue;
        case 'r': case 'R': out += QLatin1Char('\r'); continue;
        case 't': case 'T': out += QLatin1Char('\t'); continue;
        case 'v': case 'V': out += QLatin1Char('\v'); continue;
        default: break;
        }
        // Here i already stands on the character behind the backslash. A first digit of at most 3
        // keeps an octal code within one byte: \101 gives 64 + 1 = 65 and \377 gives 255. The code
        // has three characters, so i moves by 2 below and by 1 in the loop head.
        const char d0 = digit(i), d1 = digit(i + 1), d2 = digit(i + 2);
        // A code escape names a byte of the earlier program's code page, so one above 0x7F
        // gives that character.
        if (d0 >= '0' && d0 <= '3' && octal(d1) && octal(d2)) {
            out += RCharOfByte(static_cast<unsigned char>(((d0 - '0') << 6) | ((d1 - '0') << 3) | (d2 - '0')));
            i += 2;
        } else if ((d0 == 'x' || d0 == 'X') && RHexDigit(d1) >= 0 && RHexDigit(d2) >= 0) {
            out += RCharOfByte(static_cast<unsigned char>((RHexDigit(d1) << 4) | RHexDigit(d2)));
            i += 2;
        } else {
            out += e;
        }
    }
    // The result is built apart, so the view may point into this value's own text.
    SetStr(out);
}

void CRVar::SetVariant(const RVariant& variant)
{
    if (variant.vt & (VT_BYREF | VT_ARRAY)) {
        Clear();
        return;
    }
    switch (variant.vt) {
    case VT_I2: SetDouble(variant.iVal); break;
    case VT_I4: SetDouble(variant.lVal); break;
    case VT_R4: SetDouble(variant.fltVal); break;
    case VT_R8: SetDouble(variant.dblVal); break;
    case VT_UI1: SetDouble(variant.bVal); break;
    case VT_DATE: SetOleDate(ROleDate{variant.date, ROleDate::Valid}); break;
    case VT_BSTR: SetStr(variant.bstrVal); break;
    case VT_BOOL: SetBool(variant.boolVal != 0); break;
    default: Clear(); break;
    }
}

void CRVar::SetOleDate(const ROleDate& date)
{
    if (date.status != ROleDate::Valid) {
        Clear();
        return;
    }
    ROleDate::Parts p{-1, -1, -1, -1, -1, -1};
    // All parts go back to -1, whatever Split wrote before it failed. They code to -10000 - 100 -
    // 1 = -10101, which IsNullDate counts as null and SplitYmd takes apart into -1, -1, -1 again.
    if (!date.Split(p))
        p = {-1, -1, -1, -1, -1, -1};
    SetDateTime(p.year, p.month, p.day, p.hour, p.minute, p.second);
}

void CRVar::ToVariant(RVariant& out) const
{
    out = RVariant();
    switch (m_Kind) {
    case Empty:
        out.vt = VT_NULL;
        break;
    case Flag:
        out.vt = VT_BOOL;
        out.boolVal = std::int16_t(std::uint16_t(m_Date));
        break;
    case Number:
        out.vt = VT_R8;
        out.dblVal = m_Num;
        break;
    case Text:
        out.vt = VT_BSTR;
        out.bstrVal = m_Str;
        break;
    case Date:
    case DateTime:
    case Time: {
        ROleDate date;
        ToOleDate(date);
        out.vt = VT_DATE;
        out.date = date.value;
        break;
    }
    default:
        break;
    }
}

void CRVar::ToOleDate(ROleDate& out) const
{
    // Day zero of OLE dates, so a value of kind time turns into a bare fraction of a day: 120000
    // becomes 0.5.
    int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
    switch (m_Kind) {
    case Date:
        SplitYmd(&y, &mo, &d);
        break;
    case DateTime:
        SplitYmd(&y, &mo, &d);
        SplitHms(&h, &mi, &s);
        break;
    case Time:
        SplitHms(&h, &mi, &s);
        break;
    default:
        return;
    }
    out = ROleDate::FromParts(y, mo, d, h, mi, s);
}

void CRVar::SplitYmd(int* year, int* month, int* day) const
{
    if (year)
        *year = m_Date / 10000;
    if (month)
        *month = m_Date / 100 % 100;
    if (day)
        *day = m_Date % 100;
}

void CRVar::SplitHms(int* hour, int* minute, int* second) const
{
    if (hour)
        *hour = m_Time / 10000;
    if (minute)
        *minute = m_Time / 100 % 100;
    if (second)
        *second = m_Time % 100;
}

// The kind is tested too because Clear keeps the old date member.
bool CRVar::IsNullDate() const { return m_Kind == Empty || m_Date < 19000101; }

int CRVar::DayNumber() const
{
    if (m_Date < 19000101)
        return 0;
    int y, m, d;
    SplitYmd(&y, &m, &d);
    return DayNumberOf(y, m, d);
}

void CRVar::SetDayNumber(int dayNumber)
{
    const std::int64_t n = dayNumber;
    // Years count from 1900. Dividing by 366 can't overshoot the year, so the loop only has to
    // step forwards. r is the day within year yy, after taking off 365 days a year and a leap day
    // for every fourth year from 0 on. 45356 gives yy 123 and r 430; one step leads to yy 124 and
    // r 65.
    std::int64_t yy = (n - 1) / 366;
    std::int64_t r = n - 365 * yy - (yy + 3) / 4;
    auto yearLength = [](std::int64_t year) { return year % 4 == 0 ? 366 : 365; };
    std::int64_t length = yearLength(yy);
    while (r > length) {
        r -= length;
        ++yy;
        length = yearLength(yy);
    }
    const std::int64_t before = r;
    r += 91;
    // Treats February as if it had 30 days, so that the month lengths fit the slope of 30.55 used
    // below. For day 65 of leap year 124, r is 65 + 91 + 1 = 157, k is 5, the month 3 and the day
    // 157 - 152 = 5, which codes to 20240305. Day number 0 ends as 19000030, which is still a null
    // date.
    if (length == 365 ? before > 59 : before > 60)
        r += length == 365 ? 2 : 1;
    const std::int64_t k = std::int64_t(double(r) / 30.55);
    const std::int64_t month = k - 2;
    const std::int64_t day = r - std::int64_t(double(k) * 30.55);
    m_Kind = Date;
    m_Date = Code3(yy + 1900, month, day, 100);
    m_Time = 0;
    m_Str.clear();
}

int CRVar::HexValue() const
{
    std::uint32_t value = 0;
    for (const QChar ch : m_Str) {
        const int digit = RHexDigit(ch.unicode());
        // 0x1F gives 31, since the x is skipped. Beyond eight digits the value wraps and keeps the
        // last eight.
        if (digit >= 0)
            value = value * 16u + std::uint32_t(digit);
    }
    return int(value);
}

bool CRVar::IsZero() const
{
    switch (m_Kind) {
    case Empty: return true;
    case Flag:
    case Date: return m_Date == 0;
    case DateTime: return m_Date == 0 && m_Time == 0;
    case Time: return m_Time == 0;
    case Number: return m_Num == 0.0;
    case Text: return m_Str.isEmpty() || m_Str == QLatin1String("0");
    default: return false;
    }
}

// Works on converted copies, so neither value changes, and recurs only once because ChangeType
// ends in the requested kind even when it fails. This value's kind sets the rule: text 10 against
// number 9 compares two texts and gives 0, less. An empty value counts as 0 against a number and
// as 19000000 against a date.
int CRVar::Compare(const CRVar& other) const
{
    if (m_Kind != other.m_Kind) {
        if (m_Kind == Empty) {
            CRVar self(*this);
            self.ChangeType(other.m_Kind);
            return self.Compare(other);
        }
        CRVar converted(other);
        converted.ChangeType(m_Kind);
        return Compare(converted);
    }
    switch (m_Kind) {
    case Flag: return Order(m_Date != 0, other.m_Date != 0);
    case Date: return Order(m_Date, other.m_Date);
    case DateTime: {
        const int byDate = Order(m_Date, other.m_Date);
        return byDate != 1 ? byDate : Order(m_Time, other.m_Time);
    }
    case Time: return Order(m_Time, other.m_Time);
    case Number: return Order(m_Num, other.m_Num);
    case Text: return Order(m_Str.toUtf8(), other.m_Str.toUtf8());
    default: return 1;
    }
}

int CRVar::ChangeType(int kind)
{
    if (kind == m_Kind)
        return 1;
    const int from = m_Kind;
    if (kind < Empty || kind > Time) {
        m_Kind = kind;
        return 1;
    }
    // The text becomes a number and the call is repeated from there: the text 20240305 turns into
    // that number and then into the date. Flags are left out because they go by the first letter.
    if (from == Text && kind != Empty && kind != Flag) {
        // Every other kind reads the text as a number first.
        const double n = TextToNumber(m_Str);
        m_Str.clear();
        m_Kind = Number;
        m_Num = n;
        return kind == Number ? 1 : ChangeType(kind);
    }
    auto fail = [this, kind](std::int32_t date) {
        m_Kind = kind;
        m_Date = date;
        m_Time = 0;
        m_Str.clear();
        return 0;
    };
    switch (kind) {
    case Empty:
        Clear();
        return 1;
    case Flag: {
        bool flag = false;
        // Each date or time counts as true, even a null date or midnight.
        if (from == Date || from == DateTime || from == Time)
            flag = true;
        else if (from == Number)
            flag = !(m_Num == 0.0);
        else if (from == Text)
            flag = !m_Str.isEmpty() && m_Str.front().toUpper() == QLatin1Char(kYes[0]);
        else
            return fail(0);
        SetBool(flag);
        return 1;
    }
    case Date:
        if (from == DateTime) {
            m_Kind = Date;
            m_Time = 0;
            return 1;
        }
        // The limits also keep the cast within 32 bits. The cast drops a time held in the
        // fraction, and a NaN fails the test and gets the fallback.
        if (from == Number && m_Num >= kMinDateNum && m_Num <= kMaxDateNum) {
            m_Kind = Date;
            m_Date = std::int32_t(m_Num);
            m_Time = 0;
            return 1;
        }
        return fail(kFallbackDate);
    case DateTime:
        if (from == Date) {
            m_Kind = DateTime;
            m_Time = 0;
            return 1;
        }
        if (from == Time) {
            m_Kind = DateTime;
            m_Date = 0;
            return 1;
        }
        if (from == Number) {
            const double date = std::floor(m_Num);
            const std::int32_t time = TimeOfFraction(m_Num);
            // Date and time must both fit: 20240305.25 fails as a whole here, though the
            // conversion to a plain date accepts it.
            if (date >= kMinDateNum && date <= kMaxDateNum && time >= 0) {
                m_Kind = DateTime;
                m_Date = std::int32_t(date);
                m_Time = time;
                return 1;
            }
        }
        return fail(kFallbackDate);
    case Number: {
        // An empty value becomes 0 and counts as success, unlike its conversion to a flag, which
        // reports failure.
        double n = 0.0;
        switch (from) {
        case Flag: n = m_Date != 0 ? 1.0 : 0.0; break;
        case Date: n = m_Date; break;
        case DateTime: n = m_Date + m_Time / 1000000.0; break;
        case Time: n = m_Time / 1000000.0; break;
        default: break;
        }
        SetDouble(n);
        return 1;
    }
    case Text: {
        QString text;
        switch (from) {
        case Flag: text = QLatin1String(m_Date != 0 ? kYes : kNo); break;
        case Date: text = QString::number(m_Date); break;
        // The leading zeros keep the digits in their places: 93005 is written as .093005, while
        // .93005 would stand for 930050.
        case DateTime: text = QString::asprintf("%d.%06d", m_Date, m_Time); break;
        case Time: text = QString::asprintf(".%06d", m_Time); break;
        case Number: text = NumberText(m_Num); break;
        default: break;
        }
        SetStr(text);
        return 1;
    }
    case Time:
        if (from == DateTime) {
            m_Kind = Time;
            m_Date = 0;
            return 1;
        }
        if (from == Number) {
            const std::int32_t time = TimeOfFraction(m_Num);
            if (time >= 0) {
                m_Kind = Time;
                m_Date = 0;
                m_Time = time;
                return 1;
            }
        }
        return fail(0);
    }
    return 0;
}

void CopyVarMap(CRVarMap& target, const CRVarMap& source, bool upperCase)
{
    for (const auto& [name, value] : source) {
        if (!value)
            continue;
        const QString key = upperCase ? name.toUpper() : name;
        auto found = target.find(key);
        // Assigns into the existing object, so pointers to it stay valid. When upper-casing makes
        // two source names equal, the later one in map order wins.
        if (found != target.end() && found->second)
            *found->second = *value;
        else
            target[key] = std::make_unique<CRVar>(*value);
    }
}

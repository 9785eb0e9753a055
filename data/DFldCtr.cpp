// Fields of the engine binding: stored encodings, display texts and input checks.
#include "data/DBaseCtr.h"

#include "foundation/ErrorSet.h"
#include "data/FldText.h"
#include "foundation/CNum.h"
#include "foundation/OleTypes.h"
#include "foundation/Var.h"

#include <cmath>
#include <cstring>

namespace {

// Moves field values between the bytes stored in a record, a CRVar, and the text a user reads or
// types. Typed text passes through ParseInput into a CRVar and through EncodeValue into the
// record; DecodeValue and Format lead back the other way. The field's type picks the branch in
// each of these, so a change to a stored layout has to be made in DecodeValue and EncodeValue
// together. The methods are const and take their settings, such as size, decimals and format, from
// the field. The helpers in front convert kinds, report problems and round decimal digits.
int Digits(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

void Warn(CRErrorSet& errors, const QString& message) { errors.AddError(1, message, 0, QString()); }

void Fail(CRErrorSet& errors, const QString& message)
{
    errors.AddError(1, message, CRError::FlagError, QString());
}

// A copy of the value in the field's kind; *converted becomes false when it did not convert.
CRVar As(const CRVar& value, int kind, bool* converted = nullptr)
{
    // An Empty value stays Empty and does not count as a failed conversion. The flag is only ever
    // lowered here, so the caller has to start it at true.
    CRVar v(value);
    if (v.GetKind() != kind && v.GetKind() != CRVar::Empty && !v.ChangeType(kind) && converted)
        *converted = false;
    return v;
}

// Rounds a plain decimal digit text ("12345" with 3 decimals is 12.345) half away from zero
// to the given decimals, working on the digits so that 1.235 becomes 1.24.
QByteArray RoundDigits(QByteArray intPart, QByteArray frac, int decimals)
{
    // Only the first dropped digit decides, and it must be read before the truncation. The caller
    // passes a fraction longer than decimals; with a shorter one the cut below would fall in the
    // wrong place.
    const bool up = frac.size() > decimals && frac[decimals] >= '5';
    frac.truncate(decimals);
    QByteArray all = intPart + frac;
    if (up) {
        qsizetype i = all.size() - 1;
        // The carry runs leftwards through nines, across the decimal point if need be. For 9.99
        // with 1 decimal, "99" becomes "00" and i ends at -1, so a 1 is put in front: "100", which
        // is cut into "10.0".
        for (; i >= 0; --i) {
            if (all[i] == '9') {
                all[i] = '0';
            } else {
                all[i] = char(all[i] + 1);
                break;
            }
        }
        if (i < 0)
            all.prepend('1');
    }
    // The cut counts from the right, because a carry may have made the integer part one digit
    // longer.
    const qsizetype cut = all.size() - decimals;
    QByteArray out = all.left(cut);
    // Without integer digits nothing is left of the point: ".05" with 1 decimal gives "0.1" and
    // not ".1".
    if (out.isEmpty())
        out = "0";
    if (decimals > 0)
        out += '.' + all.mid(cut);
    return out;
}

}  // namespace

CRDFldCtr::CRDFldCtr(CRDataSrc* source, int column) : CRDataFld(source, column) {}

CRDFldCtr::~CRDFldCtr() = default;

int CRDFldCtr::GetVarType() const
{
    switch (m_type) {
    case Flag: return DataVarFlag;
    case Date: return DataVarDate;
    case DateTime: return DataVarDateTime;
    case Number: return DataVarNumber;
    case String: return DataVarText;
    case Time: return DataVarTime;
    }
    return DataVarText;
}

void CRDFldCtr::DecodeValue(const char* b, CRVar& value) const
{
    switch (m_type) {
    case Flag: value.SetBool(b[0] != 0); break;
    case Date:
        // A zero first byte marks an empty date; otherwise the field holds eight digits, so
        // "20240315" is 15 March 2024. Digits does not check the characters.
        if (b[0] == 0)
            value.Clear();
        else
            value.SetDate(Digits(b, 4), Digits(b + 4, 2), Digits(b + 6, 2));
        break;
    case DateTime:
        if (b[0] == 0)
            value.Clear();
        else
            value.SetDateTime(Digits(b, 4), Digits(b + 4, 2), Digits(b + 6, 2), Digits(b + 8, 2),
                              Digits(b + 10, 2), 0);
        break;
    case Number: {
        std::uint64_t bits = 0;
        // The bytes are stored lowest first and are put together from the top one down, so the
        // result does not depend on the machine's byte order.
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | std::uint8_t(b[i]);
        double d;
        std::memcpy(&d, &bits, 8);
        value.SetDouble(d);
        break;
    }
    // A text that fills the whole field has no closing zero, so the length is bounded by m_size.
    case String: value.SetStr(QString::fromUtf8(b, qsizetype(::strnlen(b, size_t(m_size))))); break;
    case Time: {
        std::uint32_t u = 0;
        for (int i = 3; i >= 0; --i)
            u = (u << 8) | std::uint8_t(b[i]);
        const std::int32_t n = std::int32_t(u);
        value.Clear();
        // Time is stored as hours * 100 + minutes: 1430 is 14:30. A negative number means no time,
        // which keeps midnight, stored as 0, distinct from empty.
        if (n >= 0)
            value.SetTime(n / 100, n % 100, 0);
        break;
    }
    }
}

bool CRDFldCtr::EncodeValue(const CRVar& value, char* b) const
{
    bool converted = true;
    // Zeroing first gives empty dates and texts their stored form and pads shorter texts. The
    // Number and Time branches write 8 and 4 bytes whatever m_size says, so the buffer must have
    // room for them.
    std::memset(b, 0, size_t(m_size));
    const bool empty = value.GetKind() == CRVar::Empty;
    switch (m_type) {
    case Flag: b[0] = !empty && As(value, CRVar::Flag, &converted).GetDate() != 0 ? 1 : 0; break;
    case Date:
    case DateTime: {
        if (empty)
            break;
        const CRVar v = As(value, m_type == Date ? CRVar::Date : CRVar::DateTime, &converted);
        // Dates before 1 January 1900 are stored as empty, without lowering the converted flag.
        if (v.GetDate() < 19000101)
            break;
        int y, mo, d, h = 0, mi = 0;
        v.SplitYmd(&y, &mo, &d);
        v.SplitHms(&h, &mi, nullptr);
        const QByteArray text = (m_type == Date ? QString::asprintf("%04d%02d%02d", y, mo, d)
                                                : QString::asprintf("%04d%02d%02d%02d%02d", y, mo, d, h, mi))
                                    .toLatin1();
        // One byte less than the field is the most that is copied, so the zero from the memset
        // stays at the end.
        std::memcpy(b, text.constData(), size_t(std::min<qsizetype>(text.size(), m_size - 1)));
        break;
    }
    case Number: {
        const double d = empty ? 0.0 : As(value, CRVar::Number, &converted).GetDouble();
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        for (int i = 0; i < 8; ++i, bits >>= 8)
            b[i] = char(bits & 0xFF);
        break;
    }
    case String: {
        if (empty)
            break;
        const QByteArray text = Utf8Left(As(value, CRVar::Text, &converted).GetStr().toUtf8(), m_size);
        std::memcpy(b, text.constData(), size_t(text.size()));
        break;
    }
    case Time: {
        // -1 is the stored form of an empty time; DecodeValue turns any negative number back into
        // an empty value.
        std::int32_t n = -1;
        if (!empty) {
            int h, mi;
            As(value, CRVar::Time, &converted).SplitHms(&h, &mi, nullptr);
            n = h * 100 + mi;
        }
        const std::uint32_t u = std::uint32_t(n);
        for (int i = 0; i < 4; ++i)
            b[i] = char((u >> (8 * i)) & 0xFF);
        break;
    }
    }
    return converted;
}

int CRDFldCtr::Format(const CRVar& value, QString& text, const QString* format) const
{
    // A non-empty format from the caller wins over the field's own. Flags use neither.
    const QString fmt = format && !format->isEmpty() ? *format : m_format;
    const bool empty = value.GetKind() == CRVar::Empty;
    switch (m_type) {
    case Flag: text = FormatFlagText(!empty && As(value, CRVar::Flag).GetDate() != 0); break;
    case Date:
    case DateTime:
    case Time: {
        if (empty) {
            text.clear();
            break;
        }
        const int kind = m_type == Date ? CRVar::Date : (m_type == Time ? CRVar::Time : CRVar::DateTime);
        ROleDate ole;
        // The status starts as Invalid, so ole does not count as a valid date before ToOleDate has
        // filled it.
        ole.status = ROleDate::Invalid;
        As(value, kind).ToOleDate(ole);
        const QString dflt = m_type == Date ? QStringLiteral("%m/%d/%Y")
                                            : (m_type == Time ? QStringLiteral("%H:%M")
                                                              : QStringLiteral("%d/%m/%Y %H:%M"));
        text = FormatOleDate(ole, fmt.isEmpty() ? dflt : fmt);
        break;
    }
    case Number: {
        // An empty number is shown as zero, not as blank text.
        const double d = empty ? 0.0 : As(value, CRVar::Number).GetDouble();
        // When FormatNumberPattern returns false, the plain form with the field's decimals and
        // commas is used.
        if (fmt.isEmpty() || !FormatNumberPattern(fmt, d, text))
            text = FormatNumberText(d, m_decimals, m_commas);
        break;
    }
    case String: {
        const QString s = empty ? QString() : As(value, CRVar::Text).GetStr();
        if (fmt.isEmpty() || !FormatTextPattern(fmt, s, text))
            text = s;
        break;
    }
    }
    return 1;
}

int CRDFldCtr::ParseInput(const QString& text, CRVar& value, CRErrorSet& errors,
                          QString* reformatted) const
{
    // Zero means the input was taken without complaint. A nonzero result does not always mean that
    // value was left alone: rounded numbers and shortened texts are stored and still return 1.
    int problems = 0;
    switch (m_type) {
    case Flag:
        // Only the beginning is compared, in either case, so "true" and "Truely" both pass.
        if (text.startsWith(QLatin1String("TRUE"), Qt::CaseInsensitive))
            value.SetBool(1);
        else if (text.startsWith(QLatin1String("FALSE"), Qt::CaseInsensitive))
            value.SetBool(0);
        else {
            Fail(errors, QStringLiteral("Invalid, enter \"%1\" or \"%2\"").arg(QStringLiteral("TRUE"), QStringLiteral("FALSE")));
            return 1;
        }
        break;
    case Date: {
        if (text.isEmpty()) {
            value.Clear();
            break;
        }
        ROleDate d;
        if ((problems = ParseDateText(text, d, errors)) != 0)
            return problems;
        ROleDate::Parts p{};
        d.Split(p);
        value.SetDate(p.year, p.month, p.day);
        break;
    }
    case DateTime: {
        if (text.isEmpty()) {
            value.Clear();
            break;
        }
        const QString t = text.trimmed();
        const qsizetype blank = t.indexOf(QLatin1Char(' '));
        if (blank < 0) {
            Fail(errors, QStringLiteral("Need space separator between date and time"));
            return 1;
        }
        ROleDate d;
        ROleDate tm;
        // Both halves are parsed before the result is checked, so one attempt reports the problems
        // of date and time together.
        problems = ParseDateText(t.left(blank), d, errors);
        problems += ParseTimeText(t.mid(blank).trimmed(), tm, errors);
        if (problems)
            return problems;
        ROleDate::Parts dp{};
        ROleDate::Parts tp{};
        d.Split(dp);
        // If the time is not valid although no problem was reported, the zeroed parts stand and
        // the value gets midnight.
        if (tm.status == ROleDate::Valid)
            tm.Split(tp);
        value.SetDateTime(dp.year, dp.month, dp.day, tp.hour, tp.minute, 0);
        break;
    }
    case Number: {
        QByteArray intPart;
        QByteArray frac;
        bool point = false;
        bool minus = false;
        // The digits are collected as text and converted once at the end, so rounding works on
        // what was typed. Commas are skipped wherever they stand, and a minus counts at any
        // position: "1,200-" gives -1200.
        for (const QChar c : text) {
            if (c.unicode() >= '0' && c.unicode() <= '9') {
                (point ? frac : intPart) += char(c.unicode());
            } else if (c == QLatin1Char('.')) {
                if (point) {
                    Fail(errors, QStringLiteral("Multiple decimal points"));
                    return 1;
                }
                point = true;
            } else if (c == QLatin1Char('-')) {
                if (minus) {
                    Fail(errors, QStringLiteral("Multiple minus signs"));
                    return 1;
                }
                minus = true;
            } else if (c != QLatin1Char(',')) {
                Fail(errors, QStringLiteral("Invalid character (%1) in numeric").arg(c));
                return 1;
            }
        }
        QByteArray digits = (intPart.isEmpty() ? QByteArray("0") : intPart) + '.' + frac;
        // Digits beyond the field's decimals are a warning, not an error: "1.235" with 2 decimals
        // is stored as 1.24 and the call returns 1.
        if (frac.size() > m_decimals) {
            Warn(errors, QStringLiteral("Too many decimal places (%1 max), rounded").arg(m_decimals));
            digits = RoundDigits(intPart, frac, m_decimals);
            problems = 1;
        }
        const double d = RStrToD(digits.constData());
        value.SetDouble(minus ? -d : d);
        break;
    }
    case String: {
        const QByteArray bytes = text.toUtf8();
        // The limit counts UTF-8 bytes, not characters, so a text with accented letters reaches it
        // sooner.
        if (bytes.size() <= m_length) {
            value.SetStr(text);
            break;
        }
        Warn(errors, QStringLiteral("Maximum length (%1) exceeded, string truncated.").arg(m_length));
        value.SetStr(QString::fromUtf8(Utf8Left(bytes, m_length)));
        return 1;
    }
    case Time: {
        if (text.isEmpty()) {
            value.Clear();
            break;
        }
        ROleDate t;
        if ((problems = ParseTimeText(text, t, errors)) != 0)
            return problems;
        ROleDate::Parts p{};
        if (t.status == ROleDate::Valid && t.Split(p)) {
            value.Clear();
            value.SetTime(p.hour, p.minute, 0);
        } else {
            value.Clear();
        }
        break;
    }
    }
    // The reformatted text is written only for input without problems; after a rounding or an
    // error the caller's text stays as it was.
    if (problems == 0 && reformatted)
        Format(value, *reformatted);
    return problems;
}

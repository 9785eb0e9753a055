// Locale-independent number texts.
#include "foundation/CNum.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

// Converts between numbers and text with a '.' separator whatever locale the process has set, and
// narrows doubles to int. Parsing of doubles goes through one "C" locale object, built on first
// use and kept, while formatting uses std::to_chars, which ignores locales.
locale_t CLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

}  // namespace

double RStrToD(const char* text, const char** end)
{
    char* stop = nullptr;
    const double value = strtod_l(text, &stop, CLocale());
    if (end)
        *end = stop;
    return value;
}

std::int32_t RAtoL(const char* text)
{
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Digits gather in an unsigned value because signed overflow is undefined: "4294967295" wraps
    // to -1.
    std::uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = value * 10u + std::uint32_t(*p - '0');
    return std::int32_t(negative ? 0u - value : value);
}

int RTruncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // Converting an out-of-range double to int is undefined, so both limits are tested before the
    // cast.
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

QByteArray RFormatFixed(double value, int width, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    // Keeps the text within the buffer: a sign, 309 integer digits, the point and 340 decimals
    // make 651 characters, below 720.
    if (decimals > 340)
        decimals = 340;
    QByteArray out;
    if (std::isnan(value)) {
        out = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        out = value < 0 ? "-inf" : "inf";
    } else {
        char buffer[720];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                          std::chars_format::fixed, decimals);
        out = QByteArray(buffer, int(result.ptr - buffer));
    }
    if (out.size() < width)
        out.prepend(QByteArray(width - out.size(), ' '));
    return out;
}

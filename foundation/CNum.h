// Number text conversions that never depend on the process locale (Qt sets the user's
// locale at start-up, which would turn "1.5" into "1,5" in printf and strtod).
#pragma once

#include <QByteArray>

#include <cstdint>

// As strtod in the C locale: leading blanks, sign, decimal or hexadecimal forms, inf and nan.
double RStrToD(const char* text, const char** end = nullptr);

// As atol: leading blanks and sign, then decimal digits up to the first other character.
// Wraps like a 32-bit integer on overflow.
std::int32_t RAtoL(const char* text);

// The value of a hexadecimal digit of either case, or -1.
constexpr int RHexDigit(int c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

// Truncated toward zero and kept within int; a value that is not a number counts as 0.
int RTruncToInt(double value);

// "%*.*f" with the given minimum width and decimals, always with a '.' separator.
QByteArray RFormatFixed(double value, int width, int decimals);

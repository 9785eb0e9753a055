// Feet-inch and plain decimal texts: parsers with the system's messages, and formatters with
// fractions of an inch.
#pragma once

#include <QString>
#include <QStringView>

// Inches turn into feet by this factor, not 1/12: 12 inches read as 0.99996 feet.
constexpr double kFeetPerInch = 0.08333;

// Reads one term at pos ("5'2-1/2", "5 2 1/2", "5-2", "5.25", "6\"") into feet and leaves pos
// where it stopped: on the character that caused an error, else on the first one after the
// term. A failed term gives 0.0 and the message.
bool ParseFeetInchTerm(QStringView text, qsizetype& pos, double& feet, QString& error);
// One term of the trimmed text, and nothing after it.
bool ParseFeetInch(const QString& text, double& feet, QString& error);
// Terms of the trimmed text joined by '+' (no blanks around it), summed.
bool ParseFeetInchSum(const QString& text, double& feet, QString& error);

// Whole feet and inches with a reduced fraction of the denominator (a power of two):
// "5'-6\"" or "5'-6 3/8\"". Feet are truncated toward zero, the inches taken above the floor.
QString FormatFeetInch(double feet, int denominator);
// "2-3/8\"" when a fraction remains after rounding to the denominator, else "2" (no mark).
QString FormatInchFraction(double inches, int denominator);

// A decimal number at pos after leading blanks, with at most maxDecimals significant decimals
// (trailing zeros do not count); a '-' anywhere makes it negative and ',' is skipped when
// allowed. pos is left on the character that ended the number.
bool ParseDecimal(QStringView text, qsizetype& pos, double& value, int maxDecimals,
                  bool allowComma);
// The trimmed text as one decimal number and nothing else.
bool ParseDecimalText(const QString& text, double& value, int maxDecimals, bool allowComma);

// Text forms of field values: flag and number texts, date and time input, and the display
// formats (strftime-style for dates, printf-style for numbers and strings), all independent
// of the process locale.
#pragma once

#include <QString>

class CRErrorSet;
struct ROleDate;

// "TRUE" or "FALSE".
QString FormatFlagText(bool flag);
// Fixed decimals (none below 1); with commas, thousands separators before the integer groups.
QString FormatNumberText(double value, int decimals, bool commas);

// Month, day and year ("12/25/24", "12-25-2024", "122524", "12/25" this year, "123" for 23
// January). Reports go into errors (code 1, flags 1); returns their number, 0 when the date
// is set. A day that does not exist in the calendar is reported as "Invalid date".
int ParseDateText(const QString& text, ROleDate& date, CRErrorSet& errors);
// Hours and minutes with an optional AM or PM after the minutes; the date is 30 December
// 1899 at that time, or null for a text of blanks. *ambiguous is set for hours 1 to 12
// without AM or PM. Returns 0 or 1.
int ParseTimeText(const QString& text, ROleDate& date, CRErrorSet& errors, bool* ambiguous = nullptr);

// strftime-style with the C locale's names; an invalid date gives "Invalid DateTime", and a
// pattern whose result does not fit a bounded buffer gives the empty text.
QString FormatOleDate(const ROleDate& date, const QString& pattern);

// printf-style with exactly one conversion (f, e, g for numbers, s for texts), '.' as the
// decimal separator; false (and nothing written) for any other pattern.
bool FormatNumberPattern(const QString& pattern, double value, QString& text);
bool FormatTextPattern(const QString& pattern, const QString& value, QString& text);

// The first bytes of a UTF-8 text, at most max, never ending inside a character.
QByteArray Utf8Left(const QByteArray& text, int max);

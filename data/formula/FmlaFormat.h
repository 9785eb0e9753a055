// Text formats of the formula functions FmtNum, FmtDate and FmtTime: number pictures and
// date-time patterns, both taken from users and therefore bounded.
#pragma once

#include <QString>

// Pictures with more digit positions than this are refused.
constexpr int kMaxPictureDigits = 64;
// Date-time patterns longer than this are refused.
constexpr int kMaxDatePatternLength = 512;

// Writes the number through a picture of digit positions "#", "0" and "$", group separators
// ",", a decimal point "." and sign markers "(", ")" and "-"; other characters are copied.
// Returns false, with an empty text, for a picture of more than kMaxPictureDigits positions
// or a number that cannot be written (infinite or not a number).
bool FmtNumPicture(const QString& picture, double number, QString& text);

// A moment for the date-time pattern: calendar fields as written, not checked here.
struct RFmlaMoment {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Writes the moment with a strftime-style pattern in the forms of the C locale, whatever the
// user's locale: %a %A %b %B %c %d %H %I %j %m %M %p %S %U %w %W %x %X %y %Y %z %Z %%, each
// numeric one without leading zeros when written with "#" ("%#d"). An unknown directive is
// copied as written. Returns false, with an empty text, for a pattern longer than
// kMaxDatePatternLength.
bool FormatDatePattern(const QString& pattern, const RFmlaMoment& moment, QString& text);

// Text escapes and small text forms: URL encoding and parts, HTML and backslash escapes,
// thousands separators, name suffixes, trailing blanks.
#pragma once

#include <QByteArray>
#include <QString>

// Percent-encodes every byte that is not an ASCII letter or digit as %XX (upper case); a blank
// becomes '+' when asked.
QByteArray PercentEncode(const QByteArray& bytes, bool blankAsPlus);
// '+' becomes a blank, %XX that byte; a '%' without two hexadecimal digits stays.
QByteArray PercentDecode(const QByteArray& bytes);

// Both work on the UTF-8 bytes of the text.
QString UrlEncode(const QString& text);
QString UrlDecode(const QString& text);

// Characters of the URL-unsafe set <>#%" {}|\^[] and of extra become %XX; those of them with
// no %XX form in the system's table are dropped.
QString UrlEscapeChars(const QString& text, const QString& extra);

enum RUrlPart : int { UrlScheme = 0, UrlHost = 1, UrlPort = 2, UrlPath = 3, UrlQuery = 4 };
// One part of scheme://host:port/path?query with %XX decoded; the path without its leading
// '/'. A character out of place ends the scan: a part not reached is the empty text.
QString UrlPart(const QString& url, int part);

// " & < > (and a blank when asked) as numeric character references.
QString HtmlEscape(const QString& text, bool escapeBlanks);
// A '\' before every '\' and every occurrence of ch.
QString EscapeWithBackslash(const QString& text, QChar ch);
QString DoubleQuotes(const QString& text);
// "1234567.891" gives "1,234,567.891"; three digits or fewer before the point stay.
QString InsertThousandsSeparators(const QString& text);
// A last digit 0-8 goes up by one, else "2" is appended: "Copy" "Copy2" "Copy3", "Copy9" "Copy92".
QString BumpNameSuffix(const QString& text);
// The text without the white space at its end.
QString TrimEnd(const QString& text);
// The length, counting at most four characters.
int ShortStrLen(const QString& text);

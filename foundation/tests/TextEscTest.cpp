// URL, HTML and backslash escapes, URL parts, thousands separators, name suffixes and GUIDs.
#include "foundation/GuidText.h"
#include "foundation/TextEsc.h"

#include <QRegularExpression>
#include <QUuid>

#include <gtest/gtest.h>

// Checks the text helpers for URLs, HTML, quoting, number grouping, name suffixes and GUIDs by
// comparing results with fixed texts. The functions are called without shared state, so the tests
// need no setup and can run in any order. Encoding and decoding are also run back to back where a
// round trip has to give the original.
TEST(TextEsc, UrlEncodeAndDecode)
{
    // Escapes are made from the UTF-8 bytes, so ü becomes two of them, C3 and BC. They are written
    // in upper case, but the decoder below takes %2f as well.
    EXPECT_EQ(UrlEncode(QStringLiteral("a b&c/ü~")), QStringLiteral("a+b%26c%2F%C3%BC%7E"));
    EXPECT_EQ(UrlDecode(QStringLiteral("a+b%26c%2f%C3%BC%7E")), QStringLiteral("a b&c/ü~"));
    // A percent sign without two hex digits after it is kept as it stands, while the plus still
    // becomes a space.
    EXPECT_EQ(UrlDecode(QStringLiteral("100%+%4")), QStringLiteral("100% %4"));
    const QString all = QStringLiteral("Wand 5'2\" + 100% – ok");
    EXPECT_EQ(UrlDecode(UrlEncode(all)), all);
}

TEST(TextEsc, UrlEscapeCharsUsesTheTableAndDropsTheRest)
{
    EXPECT_EQ(UrlEscapeChars(QStringLiteral("a b<c>#%\"{}|\\^[]"), QString()),
              QStringLiteral("a%20b%3Cc%3E%23%25%22%7B%7D%7C%5C%5E%5B%5D"));
    // The second argument names characters to escape on top of the fixed set; without it, as in
    // the last check, the slash stays.
    EXPECT_EQ(UrlEscapeChars(QStringLiteral("x/y?z=1&w"), QStringLiteral("/?=&")),
              QStringLiteral("x%2Fy%3Fz%3D1%26w"));
    // A character asked for that has no %XX form in the table is dropped.
    EXPECT_EQ(UrlEscapeChars(QStringLiteral("a!b~c"), QStringLiteral("!~")), QStringLiteral("abc"));
    EXPECT_EQ(UrlEscapeChars(QStringLiteral("ü/"), QString()), QStringLiteral("ü/"));
}

TEST(TextEsc, UrlParts)
{
    const QString url = QStringLiteral("proto://server:8080/dir/file.txt?x=1");
    // The loop index is passed as the part number, so this order has to match the numbering
    // UrlPart uses. The separators belong to no part: the path comes without its leading slash,
    // the query without its question mark.
    const char* parts[] = {"proto", "server", "8080", "dir/file.txt", "x=1"};
    for (int part = 0; part < 5; ++part)
        EXPECT_EQ(UrlPart(url, part), QString::fromLatin1(parts[part])) << part;

    // The scan goes from left to right and keeps what it has found when it stops, so an URL broken
    // at the second colon still yields port 80 but no path. A # opens the query just as ? does,
    // escapes are decoded (a%20b gives "a b"), and text without "://" counts as the scheme.
    const struct {
        const char* url;
        int part;
        const char* result;
    } cases[] = {
        {"http://host/a%20b", UrlPath, "a b"},
        {"http://host/path", UrlPort, ""},          // no port: skipped over
        {"http://host#frag", UrlQuery, "frag"},
        {"http://host", UrlPath, ""},                // not reached
        {"mailto:someone", UrlScheme, "mailto"},     // ':' without "//" ends the scan
        {"mailto:someone", UrlHost, ""},
        {"http://host:80:90/p", UrlPath, ""},        // second ':' out of place
        {"http://host:80:90/p", UrlPort, "80"},
        {"http://host/p?a/b", UrlQuery, "a"},        // '/' in the query ends it
        {"http://ho%zzst/p", UrlHost, "ho"},         // a bad escape ends the scan
        {"server/path", UrlScheme, "server"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlPart(QString::fromLatin1(c.url), c.part), QString::fromLatin1(c.result))
            << c.url << " " << c.part;
}

TEST(TextEsc, HtmlBackslashAndQuoteEscapes)
{
    // The entities carry the decimal character code: 34 for the quote, 38 for the ampersand, 60
    // and 62 for the angle brackets. The flag adds the space as 32.
    EXPECT_EQ(HtmlEscape(QStringLiteral("a \"b\" & <c>"), false),
              QStringLiteral("a &#34;b&#34; &#38; &#60;c&#62;"));
    EXPECT_EQ(HtmlEscape(QStringLiteral("a b"), true), QStringLiteral("a&#32;b"));
    // The backslash is doubled too; otherwise one from the text could not be told from one put
    // before a semicolon.
    EXPECT_EQ(EscapeWithBackslash(QStringLiteral("a;b\\c;"), QLatin1Char(';')),
              QStringLiteral("a\\;b\\\\c\\;"));
    EXPECT_EQ(DoubleQuotes(QStringLiteral("say \"hi\"")), QStringLiteral("say \"\"hi\"\""));
}

TEST(TextEsc, ThousandsSeparators)
{
    // Groups of three are counted leftwards from the decimal point, so 1234567.891 gets commas at
    // 1,234,567 and none in .891. A sign or currency mark in front is not counted as a digit, and
    // 999 is too short for a comma.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"1234567.891", "1,234,567.891"}, {"123.45", "123.45"}, {"1234", "1,234"},
        {"-1234567", "-1,234,567"},       {"999", "999"},       {"$12345.6", "$12,345.6"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InsertThousandsSeparators(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
}

TEST(TextEsc, NameSuffixesAndShortLengths)
{
    // A name without a digit at its end gets a 2. A last digit from 0 to 8 is raised in place, but
    // 9 would need two digits, so a 2 is appended instead and Copy9 becomes Copy92.
    EXPECT_EQ(BumpNameSuffix(QStringLiteral("Copy")), QStringLiteral("Copy2"));
    EXPECT_EQ(BumpNameSuffix(QStringLiteral("Copy2")), QStringLiteral("Copy3"));
    EXPECT_EQ(BumpNameSuffix(QStringLiteral("Copy0")), QStringLiteral("Copy1"));
    EXPECT_EQ(BumpNameSuffix(QStringLiteral("Copy9")), QStringLiteral("Copy92"));
    EXPECT_EQ(BumpNameSuffix(QString()), QStringLiteral("2"));
    EXPECT_EQ(ShortStrLen(QStringLiteral("ab")), 2);
    // Seven characters give 4, so the result is not simply the length of the text.
    EXPECT_EQ(ShortStrLen(QStringLiteral("abcdefg")), 4);
}

TEST(TextEsc, TrimEndDropsOnlyTheTrailingWhiteSpace)
{
    // Leading blanks and a tab inside the text have to survive; just the run of white space at the
    // end goes.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""}, {" \t\r\n", ""}, {"Steel", "Steel"}, {"  Steel beam \t\n", "  Steel beam"}, {"a\tb", "a\tb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimEnd(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(GuidText, UpperCaseWithoutBraces)
{
    // The bytes all differ, so a swapped pair would show, and 0x06 checks that leading zeros are
    // kept.
    const QUuid guid(0x0123abcd, 0x45ef, 0x6789, 0xa0, 0xb1, 0xc2, 0xd3, 0xe4, 0xf5, 0x06, 0x17);
    EXPECT_EQ(FormatGuid(guid), QStringLiteral("0123ABCD-45EF-6789-A0B1-C2D3E4F50617"));
    const QString a = NewGuidText();
    const QString b = NewGuidText();
    EXPECT_NE(a, b);
    const QRegularExpression form(QStringLiteral(
        "^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    // Parsing the text and formatting it again must give the same text, so the form without braces
    // loses nothing.
    EXPECT_EQ(FormatGuid(QUuid(a)), a);
}

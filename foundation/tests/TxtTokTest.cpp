// Brace text tokenizer: token kinds and flags, numbers, continued lines and end errors.
#include "foundation/TxtTok.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One token as text: kind letter, source text, and its number flags.
std::string Describe(const CRTxtTok& t)
{
    std::string s;
    switch (t.kind) {
    // The std::string comes first because adding a character to a plain literal would move the
    // pointer instead of joining text.
    case CRTxtTok::Punct: return std::string("P") + t.ch;
    case CRTxtTok::SingleQuoted: s = "S"; break;
    case CRTxtTok::DoubleQuoted: s = "D"; break;
    case CRTxtTok::Number: s = "N"; break;
    case CRTxtTok::Ident: s = "I"; break;
    default: s = "?"; break;
    }
    s += t.text.toStdString();
    // Flags are appended in a fixed order, so 0x12L reads N0x12L/x/l in the expected lists.
    if (t.kind == CRTxtTok::Number) {
        if (t.flags & CRTxtTok::FlagFloat) s += "/f";
        if (t.flags & CRTxtTok::FlagHex) s += "/x";
        if (t.flags & CRTxtTok::FlagOctal) s += "/o";
        if (t.flags & CRTxtTok::FlagLong) s += "/l";
    }
    return s;
}

std::vector<std::string> Tokens(CRTxtRaw& raw)
{
    std::vector<std::string> out;
    // Each token is turned into text at once, since the next Tokenize call reuses the token
    // objects.
    while (const CRTxtTok* t = raw.NextToken())
        out.push_back(Describe(*t));
    return out;
}

std::vector<std::string> TokenizeLines(const std::vector<const char*>& lines, int* lastResult = nullptr)
{
    CRTxtRaw raw;
    raw.Reset();
    std::vector<std::string> out;
    for (const char* line : lines) {
        const int r = raw.Tokenize(line);
        if (lastResult)
            *lastResult = r;
        // The tokens are drained after each line, before the next one replaces them. A token still
        // open at the line's end appears only with the line that completes it.
        for (const std::string& s : Tokens(raw))
            out.push_back(s);
    }
    return out;
}

using V = std::vector<std::string>;

}  // namespace

TEST(TxtTok, NumbersAndTheirFlags)
{
    struct Case { const char* line; V tokens; };
    const Case cases[] = {
        {"0x1F", {"N0x1F/x"}},
        {"017", {"N017/o"}},
        {"089", {"N0/o", "N89"}},
        {".5", {"N.5/f"}},
        {"1.5.2", {"N1.5/f", "N.2/f"}},
        {"1e-3 2E+5", {"N1e-3/f", "N2E+5/f"}},
        {"1.5f", {"N1.5/f", "If"}},
        {"12L", {"N12", "IL"}},
        {"1.5L", {"N1.5/f", "IL"}},
        {"0x12L 017L 1e5L", {"N0x12L/x/l", "N017L/o/l", "N1e5L/f/l"}},
        {"0.25", {"N0.25/f"}},
        {"a/b", {"Ia", "P/", "Ib"}},
        {"a//b", {"Ia"}},
        {"x /* c */ y", {"Ix", "Iy"}},
        {"Name(\"a\\\"b\") ", {"IName", "P(", "Da\\\"b", "P)"}},
        {"'abc", {"Sabc"}},
        {"_id9 . ;", {"I_id9", "P.", "P;"}},
    };
    // An octal number stops at the first digit that is not octal, so 089 splits into 0 and 89. The
    // suffix L is taken after hex, octal and exponent forms but not after 12 or 1.5, where it
    // becomes an identifier. An unclosed single quote simply ends with its line.
    for (const Case& c : cases)
        EXPECT_EQ(TokenizeLines({c.line}), c.tokens) << c.line;
}

TEST(TxtTok, IntegerAndDoubleValues)
{
    struct Case { const char* line; std::int32_t asInt; double asDouble; bool integer; };
    const Case cases[] = {
        {"0x1F", 31, 31.0, true},
        {"017", 15, 17.0, true},
        {"255", 255, 255.0, true},
        {"'A'", 65, 0.0, true},
        {"'\\n'", 10, 0.0, true},
        {"2.5e2", 0, 250.0, false},
    };
    for (const Case& c : cases) {
        CRTxtRaw raw;
        raw.Tokenize(c.line);
        const CRTxtTok* t = raw.NextToken();
        ASSERT_NE(t, nullptr) << c.line;
        EXPECT_EQ(t->IsInteger(), c.integer) << c.line;
        // Integer rows compare GetInt only: 017 is read as octal, 1 * 8 + 7 = 15, and 0x1F as 16 +
        // 15 = 31. A single-quoted character counts as an integer with its character code, after
        // unescaping.
        if (c.integer)
            EXPECT_EQ(t->GetInt(), c.asInt) << c.line;
        else
            EXPECT_DOUBLE_EQ(t->GetDouble(), c.asDouble) << c.line;
    }
}

TEST(TxtTok, UnescapesBackslashSequences)
{
    struct Case { const char* text; QByteArray expected; };
    const Case cases[] = {
        {"a\\tb", QByteArray("a\tb")},
        {"\\101\\x42\\q", QByteArray("ABq")},
        {"\\377", QByteArray(1, char(0x7F))},   // masked to 7 bits
        {"\\a\\b\\f\\n\\r\\v\\\\\\\"", QByteArray("\a\b\f\n\r\v\\\"")},
    };
    // Octal 101 is 65, the letter A, and hex 42 is 66, the letter B. An unknown escape such as \q
    // just loses its backslash. Octal 377 is 255, and the mask leaves 127.
    for (const Case& c : cases) {
        CRTxtTok t;
        t.text = c.text;
        EXPECT_EQ(t.Unescaped(), c.expected) << c.text;
    }
}

TEST(TxtTok, DoubleQuotedTextContinuesOnTheNextLineWithALineFeed)
{
    int result = -1;
    CRTxtRaw raw;
    // A result of 1 means that something continues on the next line. The tokens before the open
    // quote can be read already; the quoted text itself is held back until it closes.
    EXPECT_EQ(raw.Tokenize("A(\"first"), 1);
    EXPECT_TRUE(raw.IsPending());
    EXPECT_EQ(Tokens(raw), (V{"IA", "P("}));
    EXPECT_EQ(raw.Tokenize("second\") B"), 0);
    EXPECT_EQ(Tokens(raw), (V{"Dfirst\nsecond", "P)", "IB"}));
    EXPECT_EQ(raw.CheckEnd(), 0);
    (void)result;
}

TEST(TxtTok, BackslashAtLineEndJoinsWithoutLineFeed)
{
    CRTxtRaw raw;
    // The line ends in a backslash, which stays in the token's text and joins the next line
    // directly. It then stands before the n of the second line, so Unescaped reads the pair as a
    // line feed.
    EXPECT_EQ(raw.Tokenize("\"ab\\"), 1);
    EXPECT_EQ(raw.Tokenize("nc\""), 0);
    const CRTxtTok* t = raw.NextToken();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, QByteArray("ab\\nc"));
    EXPECT_EQ(t->Unescaped(), QByteArray("ab\nc"));
}

TEST(TxtTok, IdentifierAndCommentsContinueAcrossLines)
{
    // In an identifier the joining backslash is dropped, unlike in quoted text.
    EXPECT_EQ(TokenizeLines({"abc\\", "def ghi"}), (V{"Iabcdef", "Ighi"}));
    EXPECT_EQ(TokenizeLines({"x /* open", "still */ y"}), (V{"Ix", "Iy"}));
}

TEST(TxtTok, ALineFeedInsideALineIsABlankAndEndsALineComment)
{
    CRTxtRaw raw;
    EXPECT_EQ(raw.Tokenize("a // b\nc\nd"), 0);
    const CRTxtTok* a = raw.NextToken();
    const CRTxtTok* c = raw.NextToken();
    const CRTxtTok* d = raw.NextToken();
    // All three pointers are used together, which works because they come from one Tokenize call.
    ASSERT_TRUE(a && c && d);
    EXPECT_EQ(c->text, QByteArray("c"));
    // The blank flag is set on the token that follows the blank, so a line feed counts here just
    // as a space would.
    EXPECT_TRUE(c->flags & CRTxtTok::FlagBlank);
    EXPECT_EQ(d->text, QByteArray("d"));
    EXPECT_TRUE(d->flags & CRTxtTok::FlagBlank);
    EXPECT_EQ(raw.NextToken(), nullptr);
}

TEST(TxtTok, EndCheckReportsWhatIsStillOpen)
{
    struct Case { std::vector<const char*> lines; int code; const char* message; };
    const Case cases[] = {
        {{"A(\"never closed"}, 5, "Unclosed double quote at end of file"},
        {{"ident\\"}, 6, "Unclosed identifier at end of file"},
        {{"/* comment"}, 7, "Unclosed C style comment at end of file"},
        {{"'text\\"}, 8, "Incomplete continuation of unknown type"},
    };
    // A single quote stays open only when its line ends in a backslash; without one it closes at
    // the line end and leaves nothing to report.
    for (const Case& c : cases) {
        CRTxtRaw raw;
        for (const char* line : c.lines)
            raw.Tokenize(line);
        EXPECT_EQ(raw.CheckEnd(), c.code) << c.lines.front();
        EXPECT_EQ(raw.GetErrorText(), QString::fromUtf8(c.message));
    }
}

TEST(TxtTok, IllegalBytesOnlyOutsideQuotesAndComments)
{
    CRTxtRaw raw;
    // The bytes above 0x7F lie inside a quoted text and a comment, where they are accepted.
    EXPECT_EQ(raw.Tokenize("A(\"caf\xc3\xa9\") /* \x80 */"), 0);
    EXPECT_EQ(raw.GetErrorCode(), 0);
    raw.Reset();
    EXPECT_EQ(raw.Tokenize("A(\x80)"), 2);
    EXPECT_EQ(raw.GetErrorCode(), 9);
    EXPECT_EQ(raw.GetErrorText(), QStringLiteral("Illegal character 0x80"));
    // The error from Tokenize is kept, so the end check returns it again although nothing is open.
    EXPECT_EQ(raw.CheckEnd(), 9);
}

TEST(TxtTok, TokenObjectsAreReusedBetweenBatches)
{
    CRTxtRaw raw;
    raw.Tokenize("a b c");
    const CRTxtTok* first = raw.NextToken();
    while (raw.NextToken()) {}
    raw.Tokenize("d");
    // The same object now holds the new token, so a token pointer must not be kept for its old
    // content across a Tokenize call.
    EXPECT_EQ(raw.NextToken(), first);
    EXPECT_EQ(first->text, QByteArray("d"));
    EXPECT_EQ(raw.NextToken(), nullptr);
}

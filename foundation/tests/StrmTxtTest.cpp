// Brace text streams: writers' exact output, round trips, the item grammar and its errors.
#include "StrmTestUtil.h"

#include "foundation/StrmTxt.h"

#include "platform/testing/TestEnv.h"

#include <gtest/gtest.h>

namespace {

using V = std::vector<std::string>;

// What the sample tree reads back as from either text form.
const V kSampleItems = {
    "{Item",
    "Count=1:3",
    "Desc=4:Wall \"north\"\tside\n'2'\\ é",
    "Flag=1:1",
    "Height=2:10.250000",
    "Whole=1:7",
    "Kind=3:Ident_1",
    "Size=5:12 ft",
    "One=1:42",
    "Min=1:-2147483648",
    "{Sub",
    "Neg=1:-7",
    "Empty=4:",
    "}",
    "}",
    "Tail=4:end",
};

// firstError and firstCode describe error 0 only and keep their defaults when there is none.
// errors has no default, so ReadText has to set it.
struct ReadResult {
    V items;
    int errors;
    QString firstError;
    int firstCode = 0;
};

// Reads the text to its end or to a failed read and only then collects the errors, so items holds
// what was delivered before the failure.
ReadResult ReadText(const QByteArray& text)
{
    CRStrmStrIn in(text);
    ReadResult r;
    r.items = DumpStream(in);
    r.errors = in.HasErrors();
    if (r.errors) {
        r.firstError = in.GetErrorText(0);
        r.firstCode = in.GetErrors().GetErrorAt(0)->code;
    }
    return r;
}

}  // namespace

TEST(StrmStrOut, WritesTheCompactForm)
{
    CRStrmStrOut out;
    out.BeginObject(QStringLiteral("Item"));
    out.WriteInt(QStringLiteral("Count"), 3);
    out.WriteStr(QStringLiteral("Desc"), QStringLiteral("Wall"));
    out.EndObject();
    EXPECT_EQ(out.GetBuffer(), QByteArray("Item{ Count(3) Desc(\"Wall\") } "));
    // GetSize is one more than the number of bytes in the buffer.
    EXPECT_EQ(out.GetSize(), out.GetBuffer().size() + 1);
    EXPECT_EQ(out.Finish(), 1);

    CRStrmStrOut more;
    more.WriteLabel(QStringLiteral("L"));
    more.BeginObject(QStringLiteral("Obj"), QStringLiteral("Cls"));
    more.WriteDouble(QStringLiteral("D"), 1.5, 6);
    // With precision 0 the tie 2.5 is written as 2, not 3, and without a decimal point.
    more.WriteDouble(QStringLiteral("W"), 2.5, 0);
    more.WriteBool(QStringLiteral("B"), false);
    // One string holds the characters written with a backslash, between a plain a and z that must
    // stay as they are.
    more.WriteStr(QStringLiteral("S"), QStringLiteral("a\b\t\n\f\r\"'\\z"));
    EXPECT_EQ(more.GetBuffer(),
              QByteArray("L:Obj.Cls{ D(1.500000) W(2) B(0) S(\"a\\b\\t\\n\\f\\r\\\"\\'\\\\z\") "));
    // Obj is never ended, so Finish returns 0, although the text written so far is in the buffer.
    EXPECT_EQ(more.Finish(), 0);
    EXPECT_EQ(more.GetErrorText(0), QStringLiteral("Not all objects closed"));
}

TEST(StrmTxtOut, WritesOneItemPerIndentedLine)
{
    const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/item.txt");
    CRStrmTxtOut out;
    ASSERT_EQ(out.Open(path), 1);
    out.BeginObject(QStringLiteral("Item"));
    out.WriteInt(QStringLiteral("Count"), 3);
    out.WriteStr(QStringLiteral("Desc"), QStringLiteral("Wall"));
    out.BeginObject(QStringLiteral("Sub"), QStringLiteral("Cls"));
    out.EndObject();
    out.EndObject();
    out.WriteLabel(QStringLiteral("Lbl"));
    EXPECT_EQ(out.Finish(), 1);
    EXPECT_TRUE(out.Close());
    // The indent is one blank for each open object. A closing bracket stands at the indent of its
    // opening line, so the depth has to fall before the bracket is written. Unlike the string
    // form, there is a blank before the opening bracket, and a label gets a line of its own.
    EXPECT_EQ(vrnotest::ReadFile(path),
              QByteArray("Item {\n Count(3)\n Desc(\"Wall\")\n Sub.Cls {\n }\n}\nLbl:\n"));
}

TEST(StrmTxtOut, OpenFailsForAnUnwritablePath)
{
    CRStrmTxtOut out;
    // The folder "missing" does not exist and Open does not create it.
    EXPECT_EQ(out.Open(vrnotest::MakeTempFolder() + QStringLiteral("/missing/x.txt")), 0);
}

TEST(StrmText, SampleTreeRoundTripsThroughStringAndFileForms)
{
    CRStrmStrOut str;
    WriteSampleTree(str);
    ASSERT_EQ(str.Finish(), 1);
    CRStrmStrIn strIn(str.GetBuffer());
    EXPECT_EQ(DumpStream(strIn), kSampleItems);
    EXPECT_EQ(strIn.HasErrors(), 0);

    const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/sample.txt");
    {
        // Close is not called here. The block destroys the writer before the same file is opened
        // for reading below.
        CRStrmTxtOut file;
        ASSERT_EQ(file.Open(path), 1);
        WriteSampleTree(file);
        ASSERT_EQ(file.Finish(), 1);
    }
    CRStrmTxtIn fileIn;
    ASSERT_EQ(fileIn.Open(path), 1);
    // One list serves both text forms, since they differ in blanks and line breaks but not in the
    // items they give.
    EXPECT_EQ(DumpStream(fileIn), kSampleItems);
    EXPECT_EQ(fileIn.HasErrors(), 0);
}

// Parentheses and "= ...;" are two ways to write the same property, and the shape of the value
// decides its kind. "- 5" is joined to the integer -5, 'A' gives its character number 65, and a
// number followed by a word turns the whole value into a text.
TEST(StrmText, ItemShapesAndValueKinds)
{
    struct Case { const char* text; V items; };
    const Case cases[] = {
        {"Name = value;", {"Name=3:value"}},
        {"Name()", {"Name=4:"}},
        {"Name = ;", {"Name=4:"}},
        {"Name(a(b)c)", {"Name=5:a(b)c"}},
        {"Name = f(x);", {"Name=5:f(x)"}},
        {"Name(- 5)", {"Name=1:-5"}},
        {"Name(-1.5)", {"Name=2:-1.500000"}},
        {"Name(12)", {"Name=1:12"}},
        {"Name(0x10)", {"Name=1:16"}},
        {"Name('A')", {"Name=1:65"}},
        {"Name(\"a\\tb\")", {"Name=4:a\tb"}},
        {"Name(abc)", {"Name=3:abc"}},
        {"Name(12 ft)", {"Name=5:12 ft"}},
        {"Name(*)", {"Name=6:"}},  // a lone punctuation character sets no value
        {"Name{ }", {"{Name", "}"}},
        {"A(1) // comment\nB(2)", {"A=1:1", "B=1:2"}},
        {"A(\"two\nlines\")", {"A=4:two\nlines"}},
    };
    for (const Case& c : cases) {
        // The text reaches the reader as a C string, so a case cannot hold a NUL.
        const ReadResult r = ReadText(c.text);
        EXPECT_EQ(r.items, c.items) << c.text;
        EXPECT_EQ(r.errors, 0) << c.text << ": " << r.firstError.toStdString();
    }
}

TEST(StrmText, LabelsAndThirtyCharacterNames)
{
    // A label and a name of thirty characters each must come back whole. The second item also
    // shows that its own label replaces Lbl.
    const QByteArray name30(30, 'n');
    CRStrmStrIn in("Lbl: " + name30 + "(5) " + QByteArray(30, 'l') + ": X(1)");
    ASSERT_TRUE(in.Next());
    EXPECT_EQ(in.GetLabel(), QStringLiteral("Lbl"));
    EXPECT_EQ(in.GetName(), QString::fromLatin1(name30));
    EXPECT_EQ(in.GetInt(), 5);
    ASSERT_TRUE(in.Next());
    EXPECT_EQ(in.GetLabel().size(), 30);
    EXPECT_EQ(in.GetName(), QStringLiteral("X"));
}

// What is left open decides the code: a missing bracket of an object gives 13, a missing
// parenthesis 4, an open quote 5 and an open comment 7. Only the first error is compared.
TEST(StrmText, MalformedInputsGiveTheirErrors)
{
    struct Case { const char* text; int code; const char* message; };
    const Case cases[] = {
        {"}", 12, "closing bracket has no opening bracket"},
        {"A{ B(1) ", 13, "open bracket has no closing bracket"},
        {"A(1", 4, "last property incomplete"},
        {"A B(1)", 3, "invalid syntax"},
        {"Name.Class{ }", 3, "invalid syntax"},
        {"N(-abc)", 3, "invalid syntax"},
        {"N(--5)", 3, "invalid syntax"},
        {"N(1 {)", 3, "invalid syntax"},
        {"N(1 2 })", 3, "invalid syntax"},
        {"N(\"abc", 5, "Unclosed double quote at end of file"},
        {"N(1) /* open", 7, "Unclosed C style comment at end of file"},
        {"N(\x80)", 9, "Illegal character 0x80"},
    };
    for (const Case& c : cases) {
        const ReadResult r = ReadText(c.text);
        // This has to be an ASSERT: without an error, the code and message compared below would be
        // mere defaults.
        ASSERT_GT(r.errors, 0) << c.text;
        EXPECT_EQ(r.firstCode, c.code) << c.text;
        EXPECT_EQ(r.firstError, QString::fromUtf8(c.message)) << c.text;
    }
}

TEST(StrmText, ReadersWithoutSourceFail)
{
    CRStrmStrIn noText;
    EXPECT_FALSE(noText.Next());
    EXPECT_EQ(noText.GetErrorText(0), QStringLiteral("no text source"));
    CRStrmTxtIn noFile;
    EXPECT_FALSE(noFile.Next());
    EXPECT_EQ(noFile.GetErrorText(0), QStringLiteral("file is not opened"));
    // Opening a file that does not exist returns 0.
    EXPECT_EQ(noFile.Open(vrnotest::MakeTempFolder() + QStringLiteral("/none.txt")), 0);
}

TEST(StrmText, NextStopsAfterAFatalErrorAndUnwindsTheDepth)
{
    CRStrmStrIn in("A{ B{ C(1) D E(2) } } F(3)");
    ASSERT_TRUE(in.Next());
    ASSERT_TRUE(in.Next());
    ASSERT_TRUE(in.Next());
    EXPECT_EQ(in.GetDepth(), 2);
    EXPECT_FALSE(in.Next());  // "D E" is invalid syntax
    EXPECT_TRUE(in.IsStopped());
    // The failing call leaves the depth at 2. Each later call returns false and lowers it by one,
    // so nested loops that read until Next is false all come to their end, one level per call.
    EXPECT_EQ(in.GetDepth(), 2);
    EXPECT_FALSE(in.Next());
    EXPECT_EQ(in.GetDepth(), 1);
    EXPECT_FALSE(in.Next());
    EXPECT_EQ(in.GetDepth(), 0);
    EXPECT_FALSE(in.Next());
    EXPECT_EQ(in.GetDepth(), 0);
    // A later non-fatal error never restarts a stopped stream.
    EXPECT_EQ(in.MatchIdent(nullptr), -1);
    in.AddError(1, QStringLiteral("Keyword search failed"), false);
    EXPECT_TRUE(in.IsStopped());
    EXPECT_FALSE(in.Next());
    // These are the syntax error and the one added by hand. MatchIdent recorded none.
    EXPECT_EQ(in.HasErrors(), 2);
}

TEST(StrmText, FileReaderGivesLinePositions)
{
    const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/bad.txt");
    ASSERT_TRUE(vrnotest::WriteFile(path, "A {\n B(1)\n Cname D\n}\n"));
    CRStrmTxtIn in;
    ASSERT_EQ(in.Open(path), 1);
    // The dump is run only to reach the error, so its items are not looked at.
    DumpStream(in);
    ASSERT_EQ(in.HasErrors(), 1);
    const CRError* e = in.GetErrors().GetErrorAt(0);
    EXPECT_EQ(e->message, QStringLiteral("invalid syntax"));
    // The context names the item being read and its line, counted from 1: " Cname D" is the third
    // line of the file.
    EXPECT_EQ(e->context, QStringLiteral("Cname, Line 3"));
    EXPECT_EQ(e->flags, CRError::FlagError | CRError::FlagMade);
}

TEST(StrmText, GettersConvertAndAnyErrorMakesThemDefault)
{
    CRStrmStrIn in("T(12 ft) S(\" 42abc\") O{ X(1) } I(7)");
    ASSERT_TRUE(in.Next());
    EXPECT_EQ(in.GetInt(), 0);  // texts are not read as integers
    // As a double, the text "12 ft" gives its leading number, although GetInt above gives 0 for
    // it.
    EXPECT_DOUBLE_EQ(in.GetDouble(), 12.0);
    EXPECT_EQ(in.GetStr(), QStringLiteral("12 ft"));
    // A text is not an identifier, but asking for one records no error: error 0 further down is
    // the one from the object.
    EXPECT_EQ(in.GetIdent(), QString());
    ASSERT_TRUE(in.Next());
    // A string is read as an integer: the leading blank is skipped and reading stops at the a, so
    // " 42abc" gives 42.
    EXPECT_EQ(in.GetInt(), 42);
    ASSERT_TRUE(in.Next());
    EXPECT_TRUE(in.IsObject());
    EXPECT_EQ(in.GetInt(), 0);
    EXPECT_EQ(in.GetErrorText(0), QStringLiteral("Data requested for Object"));
    // The error is not fatal, so Next goes on delivering items and only their values are withheld.
    EXPECT_FALSE(in.IsStopped());
    ASSERT_TRUE(in.Next());
    EXPECT_EQ(in.GetInt(), 0);  // defaults for the rest of the stream
    static const RKwdEntry table[] = {{1, "X"}, {2, "I"}, {0, nullptr}};
    // X is in the table, but an earlier error makes the match return -1. A name that is not found
    // gives -2 instead.
    EXPECT_EQ(in.MatchProp(table), -1);
    // This false is the end of O, not the end of the stream, and the next call delivers I.
    EXPECT_FALSE(in.Next());
    ASSERT_TRUE(in.Next());
    EXPECT_EQ(in.GetName(), QStringLiteral("I"));
    EXPECT_EQ(in.GetInt(), 0);
}

TEST(StrmText, KeywordMatching)
{
    // The entry with the null name ends the table, so a table without it must not be passed.
    static const RKwdEntry table[] = {{1, "Count"}, {2, "Area"}, {0, nullptr}};
    CRStrmStrOut out;
    out.WriteKwd(QStringLiteral("Kind"), table, 2);
    // 9 is not in the table, so an empty string is written and the property itself is kept.
    out.WriteKwd(QStringLiteral("None"), table, 9);
    out.WriteIdent(QStringLiteral("Id"), QStringLiteral("Count"));
    EXPECT_EQ(out.GetBuffer(), QByteArray("Kind(\"Area\") None(\"\") Id(Count) "));

    CRStrmStrIn in(out.GetBuffer());
    ASSERT_TRUE(in.Next());
    // Kind is not among the names, which gives -2 but records no error. If it did, MatchStr on the
    // next line could not return 2.
    EXPECT_EQ(in.MatchProp(table), -2);
    EXPECT_EQ(in.MatchStr(table), 2);
    ASSERT_TRUE(in.Next());
    ASSERT_TRUE(in.Next());
    EXPECT_EQ(in.MatchIdent(table), 1);

    CRStrmStrIn str("Kind(\"Area\")");
    ASSERT_TRUE(str.Next());
    EXPECT_EQ(str.MatchIdent(table), -2);  // a string is not an identifier
    EXPECT_EQ(str.GetErrorText(0), QStringLiteral("Keyword search failed"));
    // "Area" is in the table and would match, but the failed MatchIdent recorded an error, so the
    // result is -1.
    EXPECT_EQ(str.MatchStr(table), -1);
}

TEST(StrmText, AsciiStringValuesAreAtHandAsBytes)
{
    CRStrmStrIn in("A(\"a,b\") B(\"caf\xc3\xa9\") C(12) W(word) E() D{ } F(\"f\")");
    const struct {
        const char* name;
        const char* bytes;  // null: not at hand as bytes
        const char* text;
    } items[] = {{"A", "a,b", "a,b"}, {"B", nullptr, "café"}, {"C", nullptr, ""}, {"W", "word", "word"}, {"E", nullptr, ""}};
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        ASSERT_TRUE(in.Next());
        EXPECT_EQ(in.GetName(), QLatin1String(item.name));
        QByteArrayView bytes;
        // The peek comes before GetStr, which must still give the full value afterwards. B is
        // refused for its non-ASCII letter, C because it is a number and E because it is empty.
        EXPECT_EQ(in.PeekAsciiStr(bytes), item.bytes != nullptr);
        if (item.bytes)
            EXPECT_EQ(bytes, QByteArrayView(item.bytes));
        EXPECT_EQ(in.GetStr(), QString::fromUtf8(item.text));
    }
    // An object item gives no bytes and records nothing; the getter then records its error,
    // after which no value is at hand.
    ASSERT_TRUE(in.Next());
    QByteArrayView bytes;
    EXPECT_FALSE(in.PeekAsciiStr(bytes));
    EXPECT_EQ(in.HasErrors(), 0);
    EXPECT_EQ(in.GetStr(), QString());
    EXPECT_EQ(in.HasErrors(), 1);
    // This false is the end of D. The next call delivers F, whose value "f" would be at hand as
    // bytes but for the error recorded above.
    EXPECT_FALSE(in.Next());
    ASSERT_TRUE(in.Next());
    EXPECT_FALSE(in.PeekAsciiStr(bytes));

    // The token reader holds texts only.
    CRStrmStrIn tokens("/* c */ A(\"abc\")");
    // The comment at the start of the text makes the string reader hand over to its tokenizer, so
    // plain ASCII such as "abc" is not at hand as bytes either.
    ASSERT_TRUE(tokens.Next());
    EXPECT_FALSE(tokens.PeekAsciiStr(bytes));
    EXPECT_EQ(tokens.GetStr(), QStringLiteral("abc"));
}

TEST(StrmText, LeaveLevels)
{
    CRStrmStrIn in("A{ B(1) C{ D(2) } E(3) } F(4)");
    ASSERT_TRUE(in.Next());
    ASSERT_TRUE(in.Next());
    EXPECT_EQ(in.GetDepth(), 1);
    // Reads C{, D, the end of C, E and the end of A.
    EXPECT_EQ(in.LeaveLevels(-1), 5);
    EXPECT_EQ(in.GetDepth(), 0);
    EXPECT_EQ(in.LeaveLevels(-1), 0);  // nothing to leave at depth 0
    EXPECT_EQ(in.LeaveLevels(0), 0);
    ASSERT_TRUE(in.Next());
    EXPECT_EQ(in.GetName(), QStringLiteral("F"));
    EXPECT_EQ(in.HasErrors(), 0);
}

TEST(StrmText, LeaveLevelsEndsOnABrokenStream)
{
    CRStrmStrIn in("A{ B{ C(1) ");
    ASSERT_TRUE(in.Next());
    ASSERT_TRUE(in.Next());
    // Starting at depth 2, the four reads are C, the failing one that reports the open bracket,
    // and two more that lower the depth to 0. The loop can end because a stopped stream still
    // lowers its depth.
    EXPECT_EQ(in.LeaveLevels(0), 4);
    EXPECT_EQ(in.GetDepth(), 0);
    EXPECT_EQ(in.GetErrorText(0), QStringLiteral("open bracket has no closing bracket"));
}

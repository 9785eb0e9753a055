// What the brace text and packed readers make of inputs at the edges of the grammar: line
// feeds in a text read whole, comments, lone punctuation values, bytes of the Windows code
// page, and the messages about unexpected bytes.
#include "StrmTestUtil.h"

#include "foundation/StrmPck.h"
#include "foundation/StrmTxt.h"
#include "platform/testing/TestEnv.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

namespace {

using V = std::vector<std::string>;

enum Form { Brace, Packed };

struct Reading {
    const char* what;
    Form form;
    QByteArray input;
    V items;
    int code = 0;  // of the first error, 0 when none is expected
    const char* message = "";
};

// The bytes of a literal, NULs included.
template <std::size_t N>
QByteArray Pck(const char (&bytes)[N])
{
    return QByteArray(bytes, qsizetype(N - 1));
}

}  // namespace

TEST(StrmReadings, BraceAndPackedInputs)
{
    const Reading cases[] = {
        // The string reader tokenizes its text whole: a line feed is a blank between tokens.
        {"line feed inside a text value", Brace, "A(12\nft)", {"A=5:12 ft"}},
        {"carriage return and line feed", Brace, "A(12\r\nft)", {"A=5:12 ft"}},
        {"line feed before a value", Brace, "A(\n12)", {"A=1:12"}},
        {"line comment ends at the line feed", Brace, "A(1) // B(9)\nC(2)", {"A=1:1", "C=1:2"}},
        {"line comment inside a text value", Brace, "A(12 // unit\nft)", {"A=5:12 ft"}},
        {"line comment on the last line", Brace, "A(1) // end", {"A=1:1"}},
        {"block comment over lines", Brace, "A(1) /* B(9)\nD(9) */ C(2)", {"A=1:1", "C=1:2"}},
        {"double quotes over lines", Brace, "A(\"two\nlines\")", {"A=4:two\nlines"}},
        // A lone punctuation value sets nothing: the previous item's value stays.
        {"lone star", Brace, "A(7) B(*)", {"A=1:7", "B=1:7"}},
        {"lone minus and star", Brace, "A(\"x\") B(-*)", {"A=4:x", "B=4:x"}},
        {"lone semicolon in parentheses", Brace, "A(2.5) B(;) C = #;", {"A=2:2.500000", "B=2:2.500000", "C=2:2.500000"}},
        {"punctuation and more is a text", Brace, "A(* 2)", {"A=5:* 2"}},
        // Texts of the Windows code page read whole; UTF-8 stays UTF-8.
        {"code page string", Brace, "Desc(\"Caf\xe9 S\xfc\x64 \xbd\xb0\")", {"Desc=4:Café Süd ½°"}},
        {"utf-8 string", Brace, "Desc(\"Caf\xc3\xa9\")", {"Desc=4:Café"}},
        {"undefined code page bytes", Brace, "D(\"\x81\x8d\x8f\x90\x9d\")", {"D=4:\u0081\u008D\u008F\u0090\u009D"}},
        {"code page inside a text value", Brace, "Size(12 \"\xbd\")", {"Size=5:12 \"½\""}},
        {"code page byte outside quotes", Brace, "A(1) B(\xe9)", {}, 9, "Illegal character 0xe9"},
        {"packed name of the code page", Packed, Pck("PCaf\xe9\0Sx\0E"), {"Café=4:x"}},
        {"packed string of the code page", Packed, Pck("PD\0SPl\xe4ne \xbd\xb0\0E"), {"D=4:Pläne ½°"}},
        {"packed utf-8 text", Packed, Pck("PD\0T\xc3\xbc\0E"), {"D=5:ü"}},
        {"packed undefined byte", Packed, Pck("PD\0I\x81\0E"), {"D=3:\u0081"}},
        // An unexpected byte is named as a character and as its number from 0 to 255.
        {"item byte above 0x7F", Packed, Pck("\xc8"), {}, 5, "Expected 'P' or 'E', got 'È' (200)"},
        {"item byte 0x80", Packed, Pck("\x80"), {}, 5, "Expected 'P' or 'E', got '€' (128)"},
        {"type letter above 0x7F", Packed, Pck("PN\0\xb0"), {}, 6,
         "Expected data type (B,D,I,N,S,T,O), got '°' (176)"},
    };
    for (const Reading& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CRStrmIn> in;
        if (c.form == Brace) {
            in = std::make_unique<CRStrmStrIn>(c.input);
        } else {
            auto pck = std::make_unique<CRStrmPckResIn>();
            pck->SetData(c.input.constData(), 0, c.input.size());
            in = std::move(pck);
        }
        EXPECT_EQ(DumpStream(*in), c.items);
        if (!c.code) {
            EXPECT_EQ(in->HasErrors(), 0) << in->GetErrorText(0).toStdString();
            continue;
        }
        ASSERT_GT(in->HasErrors(), 0);
        EXPECT_EQ(in->GetErrors().GetErrorAt(0)->code, c.code);
        EXPECT_EQ(in->GetErrorText(0), QString::fromUtf8(c.message));
    }
}

TEST(StrmReadings, TheFileReaderStillReadsLineByLine)
{
    // Each line is tokenized on its own: a token at the start of a line has no blank before it.
    const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/lines.txt");
    ASSERT_TRUE(vrnotest::WriteFile(path, "A(12\nft)\nB(12\n ft) // note\nC(\"caf\xe9\")\n"));
    CRStrmTxtIn in;
    ASSERT_EQ(in.Open(path), 1);
    EXPECT_EQ(DumpStream(in), (V{"A=5:12ft", "B=5:12 ft", "C=4:café"}));
    EXPECT_EQ(in.HasErrors(), 0);
}

TEST(StrmReadings, CodePageTextsAreWrittenBackAsUtf8)
{
    CRStrmStrIn in("Desc(\"Caf\xe9\") Size(5 \"\xb0\")");
    QByteArray packed;
    {
        QBuffer buffer(&packed);
        buffer.open(QIODevice::WriteOnly);
        CRStrmPckOut out;
        out.Attach(&buffer);
        ASSERT_TRUE(out.CopyFrom(in));
        ASSERT_EQ(out.Finish(), 1);
    }
    EXPECT_EQ(packed, Pck("PDesc\0SCaf\xc3\xa9\0PSize\0T5 \"\xc2\xb0\"\0E"));

    CRStrmPckResIn back;
    back.SetData(packed.constData(), 0, packed.size());
    CRStrmStrOut text;
    ASSERT_TRUE(text.CopyFrom(back));
    EXPECT_EQ(text.GetBuffer(), QByteArray("Desc(\"Caf\xc3\xa9\") Size(5 \"\xc2\xb0\") "));
}

TEST(StrmReadings, MatchingAfterAnErrorRecordsNothingMore)
{
    static const RKwdEntry table[] = {{1, "Count"}, {2, "Area"}, {0, nullptr}};
    // An object item without an earlier error: the getter's own error, and no match.
    CRStrmStrIn object("O{ } A(Area)");
    ASSERT_TRUE(object.Next());
    EXPECT_EQ(object.MatchIdent(table), -1);
    EXPECT_EQ(object.HasErrors(), 1);
    EXPECT_EQ(object.GetErrorText(0), QStringLiteral("Data requested for Object"));

    // After a failed search, an object item gets no second error from either match.
    CRStrmStrIn in("K(\"Bogus\") O{ } ");
    ASSERT_TRUE(in.Next());
    EXPECT_EQ(in.MatchStr(table), -2);
    ASSERT_TRUE(in.Next());
    ASSERT_TRUE(in.IsObject());
    EXPECT_EQ(in.MatchIdent(table), -1);
    EXPECT_EQ(in.MatchStr(table), -1);
    EXPECT_EQ(in.HasErrors(), 1);
    EXPECT_EQ(in.GetErrorText(0), QStringLiteral("Keyword search failed"));
}

namespace {

// Every item with its label and depth, and the errors: what a reader gives of a text. With
// everyOther, the value of every other item alone is looked at: a value not asked for must not
// change what the next items give.
std::vector<std::string> Trace(CRStrmIn& in, bool everyOther = false)
{
    std::vector<std::string> out;
    for (int guard = 0; guard < 1000; ++guard) {
        const bool more = in.Next();
        std::string item = std::to_string(in.GetDepth()) + (more ? "+" : "-") + in.GetLabel().toStdString() + "|" +
                           in.GetName().toStdString();
        if (more && !in.IsObject() && (!everyOther || guard % 2)) {
            const CRStrmVal& v = in.GetValue();
            item += "=" + std::to_string(v.kind) + ":" + std::to_string(v.integer) + ":" +
                    QByteArray::number(v.number, 'g', 17).toStdString() +
                    ":" + v.text.toStdString() + (v.text.isNull() ? "(null)" : "");
        }
        out.push_back(item);
        if (!more && (in.GetDepth() == 0 || in.IsStopped()))
            break;
    }
    for (int i = 0; i < in.HasErrors(); ++i)
        out.push_back("error " + std::to_string(in.GetErrors().GetErrorAt(i)->code) + " " +
                      in.GetErrorText(i).toStdString());
    return out;
}

}  // namespace

// The string reader reads the usual items straight from the bytes; the file reader tokenizes
// every line. On a one-line text both must give the same items, values and errors, including
// where the string reader hands the rest of a text to its tokenizer.
TEST(StrmReadings, StringAndFileReadersAgreeOnOneLine)
{
    const char* const texts[] = {
        "A(1) B(-2) C(0x1F) D(017) E(1.5) F(-.25) G(1e3) H(2E-2) I(4294967295) J(-2147483648)",
        "Name(\"Caf\xc3\xa9 / 'x'\") Cp(\"\xe9\") Empty(\"\") None() W(word_1) Eq = 5; EqW = abc; EqE = ;",
        "Obj{ In(1) Deep{ X(\"y\") } } After(2)",
        "Lbl: N(5) L2 : Obj{ } Long" "NameOfMoreThanThirtyCharactersXYZ(3)",
        "  \t\r\nSpaced  (  - 7  )  Q ( \"q\" )  ",
        // Shapes the token reader takes over from here on.
        "A(1) T(12 ft) B(2)",
        "A(1) P(*) B(2)",
        "A(1) S('A') B(2)",
        "A(1) X(\"a\\tb\") B(2)",
        "A(1) /* c */ B(2)",
        "A(1) M(-abc) B(2)",
        "A(1) N(1 2 }) B(2)",
        "A(1) K(12ft) B(2)",
        "A(1) Z = (1); B(2)",
        "A(1) V(\"a\" \"b\") B(2)",
        "A(1) O( { ) B(2)",
        "A(1) L: } B(2)",
        "A{ B(1)",
        "} A(1)",
        "A(1) B(2",
        "A(1) B",
        "A(1) B(\"open",
        "A(1) B(\x80)",
        "A(1) B(2) \x7f",
        "A(1.5L) B(1e5L) C(1e) D(0x) E(5l)",
        "Big(1e999) Tiny(1e-400) Sub(4.9e-324) Dot(1.) Exp(2.5E+3) Long(0.1000000000000000055511151231257827)",
        // A string's value kept while number items follow, also across the hand-over.
        "S(\"str\") N(1) W(word) T(12 ft) U(2) V(\"v\") X(3)",
        "S(\"caf\xc3\xa9\") N(1) E() M(2) W(w) Lbl: O{ } P(1.5)",
    };
    const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/line.txt");
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(vrnotest::WriteFile(path, text));
        CRStrmTxtIn file;
        ASSERT_EQ(file.Open(path), 1);
        CRStrmStrIn str(text);
        EXPECT_EQ(Trace(str), Trace(file));
        CRStrmTxtIn fileAgain;
        ASSERT_EQ(fileAgain.Open(path), 1);
        CRStrmStrIn strAgain(text);
        EXPECT_EQ(Trace(strAgain, true), Trace(fileAgain, true));
    }
}

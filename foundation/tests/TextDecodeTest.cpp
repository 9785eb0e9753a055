// Stored bytes as text: UTF-8 when valid, else Windows-1252, with no byte lost.
#include "foundation/SegBuf.h"
#include "foundation/TextDecode.h"
#include "foundation/TextFile.h"

#include "platform/testing/TestEnv.h"

#include <QSet>

#include <gtest/gtest.h>

// Checks the decoding of stored bytes: input that is valid UTF-8 from end to end is read as such,
// and otherwise each byte is turned into one character by the code page. The first two tests
// settle the mapping of single bytes, the third the choice between the two readings, and the last
// that ReadTextFile and CRSegBuf follow the same rule.
TEST(TextDecode, EveryByteHasACharacterOfItsOwn)
{
    QSet<char16_t> seen;
    for (int b = 0; b < 256; ++b) {
        // Bytes below 0x80 are valid UTF-8 by themselves, while a lone byte from 0x80 up is not
        // and takes the code page path; both ways must agree with RCharOfByte.
        const QString text = RDecodeText(QByteArray(1, char(b)));
        ASSERT_EQ(text.size(), 1) << b;
        EXPECT_NE(text[0], QChar(QChar::ReplacementCharacter)) << b;
        EXPECT_EQ(text[0], RCharOfByte(static_cast<unsigned char>(b))) << b;
        seen.insert(text[0].unicode());
    }
    // 256 different characters for 256 bytes mean that the original byte can be told from its
    // character.
    EXPECT_EQ(seen.size(), 256);
}

TEST(TextDecode, TheCodePageAboveAscii)
{
    // Windows-1252 leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D undefined; they become the control
    // characters of the same number.
    const struct {
        unsigned char byte;
        char16_t code;
    } cases[] = {
        {0x41, u'A'},    {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F},
        {0x90, 0x0090},  {0x92, 0x2019}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178},
        {0xA0, 0x00A0},  {0xB0, 0x00B0}, {0xBD, 0x00BD}, {0xE9, 0x00E9}, {0xFC, 0x00FC}, {0xFF, 0x00FF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RCharOfByte(c.byte).unicode(), c.code) << int(c.byte);
}

TEST(TextDecode, ValidUtf8ReadsAsUtf8AndAnythingElseAsTheCodePage)
{
    // One bad byte decides for the whole text: in C3 A9 20 E9 the first two bytes would be é in
    // UTF-8, but the final E9 is cut off, so they read as Ã and ©. The d in "Süd" is written \x64
    // because a plain d would be taken as part of the hex escape before it.
    const struct {
        const char* what;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"ascii", "Wall 12", QStringLiteral("Wall 12")},
        {"utf-8", "Caf\xc3\xa9 \xc2\xbd\xc2\xb0", QStringLiteral("Café ½°")},
        {"four bytes", "a\xf0\x9f\x98\x80z", QStringLiteral("a😀z")},
        {"a real U+FFFD", "\xef\xbf\xbd", QStringLiteral("\uFFFD")},
        {"a leading byte order mark is a signature", "\xef\xbb\xbfx", QStringLiteral("x")},
        {"a byte order mark inside is text", "x\xef\xbb\xbf", QStringLiteral("x\uFEFF")},
        {"1252", "Caf\xe9 S\xfc\x64 \xbd\xb0", QStringLiteral("Café Süd ½°")},
        {"1252 that begins like utf-8", "\xc3\xa9 \xe9", QStringLiteral("Ã© é")},
        {"cut off at the end", "ab\xc3", QStringLiteral("abÃ")},
        {"overlong", "\xc0\xaf", QStringLiteral("À¯")},
        {"overlong three bytes", "\xe0\x80\xaf", QStringLiteral("à\u20AC¯")},
        {"surrogate", "\xed\xa0\x80", QStringLiteral("í\u00A0\u20AC")},
        {"above U+10FFFF", "\xf4\x90\x80\x80", QStringLiteral("ô\u0090\u20AC\u20AC")},
        {"lone continuation", "\x80", QStringLiteral("\u20AC")},
        {"undefined bytes", "\x81\x8d\x8f\x90\x9d", QStringLiteral("\u0081\u008D\u008F\u0090\u009D")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RDecodeText(c.bytes), c.text) << c.what;
    // F4 8F BF BF is U+10FFFF, the last code point; no valid sequence starts with F5.
    EXPECT_TRUE(RIsValidUtf8("\xf4\x8f\xbf\xbf"));
    EXPECT_FALSE(RIsValidUtf8("\xf5\x80\x80\x80"));
}

TEST(TextDecode, FileReadersTakeAFileOfTheWindowsCodePage)
{
    const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/symbols.txt");
    ASSERT_TRUE(vrnotest::WriteFile(path, "Pl\xe4ne \x80 5\xb0\r\n\xbd Zoll\r\n"));
    // Besides the decoding, both readers turn each CR LF into a single LF.
    const QString expected = QStringLiteral("Pläne € 5°\n½ Zoll\n");
    QString text;
    ASSERT_TRUE(ReadTextFile(path, text));
    EXPECT_EQ(text, expected);
    CRSegBuf seg;
    ASSERT_GT(seg.ReadFile(path), 0);
    EXPECT_EQ(seg.GetText(), expected);
}

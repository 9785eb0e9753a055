// The text scrambler against published RC4 vectors and an independent RC4 written here.
#include "foundation/Scramble.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Textbook RC4, kept apart from the code under test.
std::vector<unsigned char> ReferenceRc4(const std::string& key, const std::string& data)
{
    // s holds each of the values 0 to 255 once. The code below only swaps entries, so that stays
    // true, and reducing indexes modulo 256 keeps them inside the table.
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = (unsigned char)i;
    unsigned j = 0;
    for (int i = 0; i < 256; ++i) {
        // The key repeats when i runs past its end, so an empty key would divide by zero here. The
        // cast keeps key bytes above 127 from being added as negative numbers where char is
        // signed.
        j = (j + s[i] + (unsigned char)key[i % key.size()]) % 256;
        std::swap(s[i], s[j]);
    }
    std::vector<unsigned char> out;
    unsigned a = 0, b = 0;
    for (const char c : data) {
        a = (a + 1) % 256;
        b = (b + s[a]) % 256;
        std::swap(s[a], s[b]);
        // XOR with the same keystream undoes itself, so this one function both scrambles and
        // unscrambles.
        out.push_back((unsigned char)c ^ s[(s[a] + s[b]) % 256]);
    }
    return out;
}

QString Hex(const std::vector<unsigned char>& bytes)
{
    QString text;
    for (const unsigned char b : bytes)
        text += QString::asprintf("%02X", b);
    return text;
}

const QString kKey = QStringLiteral("q7Rw-Tz3!Kp0vXe9Lm");  // 18 characters, like the system's keys

}  // namespace

TEST(Scramble, PublishedRc4VectorsAsHexOutput)
{
    const struct {
        const char* key;
        const char* text;
        const char* hex;
    } cases[] = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"},
    };
    // Each vector runs both ways, text to hex and hex back to text.
    for (const auto& c : cases) {
        EXPECT_EQ(ScrambleText(QString::fromLatin1(c.text), QString::fromLatin1(c.key), ScrHexOut),
                  QString::fromLatin1(c.hex));
        EXPECT_EQ(ScrambleText(QString::fromLatin1(c.hex), QString::fromLatin1(c.key), ScrHexIn),
                  QString::fromLatin1(c.text));
    }
}

TEST(Scramble, KeystreamMatchesAnIndependentRc4)
{
    const std::string text = "0;C:\\Data\\Takeoff;server.example;p@ss;w0rd;estimator";
    EXPECT_EQ(ScrambleText(QString::fromStdString(text), kKey, ScrHexOut),
              Hex(ReferenceRc4(kKey.toStdString(), text)));
}

TEST(Scramble, HexAndUrlFormsRoundTrip)
{
    const QString text = QStringLiteral("Wand; 5'2\" – ü + 100%");
    const QString hex = ScrambleText(text, kKey, ScrHexOut);
    // Two digits per UTF-8 byte, not per character: the 21 characters take 24 bytes, as the dash
    // needs three and the ü two, which gives 48 digits.
    EXPECT_EQ(hex.size(), text.toUtf8().size() * 2);
    EXPECT_EQ(ScrambleText(hex, kKey, ScrHexIn), text);
    EXPECT_EQ(ScrambleText(hex.toLower(), kKey, ScrHexIn), text);

    const QString url = ScrambleText(text, kKey, ScrUrlOut);
    EXPECT_EQ(ScrambleText(url, kKey, ScrUrlIn), text);
    // Input and output forms combine freely. Running the cipher again on the decoded URL form
    // gives the plain UTF-8 bytes, here written as hex; toHex() gives lower case, hence toUpper().
    EXPECT_EQ(ScrambleText(url, kKey, ScrUrlIn | ScrHexOut),
              QString::fromLatin1(text.toUtf8().toHex().toUpper()));
}

TEST(Scramble, UrlOutputKeepsLettersAndDigitsOnly)
{
    const std::vector<unsigned char> raw = ReferenceRc4(kKey.toStdString(), "some text to hide, long enough");
    QString expected;
    for (const unsigned char b : raw) {
        // Anything outside these three ASCII ranges is escaped, punctuation and blanks too: byte
        // 0x41 stays "A", byte 0x20 becomes "%20".
        const bool plain = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        expected += plain ? QString(QChar(b)) : QString::asprintf("%%%02X", b);
    }
    EXPECT_EQ(ScrambleText(QStringLiteral("some text to hide, long enough"), kKey, ScrUrlOut),
              expected);
}

TEST(Scramble, MalformedHexPairsCountAsZeroAndAnOddCharacterIsDropped)
{
    // "zz" is the byte 0 and the trailing "A" is ignored: two bytes go through RC4.
    const std::vector<unsigned char> expected = ReferenceRc4("Key", std::string("\x41\0", 2));
    // Hex output is needed to see both bytes, since raw output would stop at a zero byte.
    EXPECT_EQ(ScrambleText(QStringLiteral("41zzA"), QStringLiteral("Key"), ScrHexIn | ScrHexOut),
              Hex(expected));
}

TEST(Scramble, UrlInputTakesPlusAsBlankAndKeepsABadPercent)
{
    // "zA" is not a pair of hex digits, so the percent sign and the two letters go through RC4 as
    // three ordinary bytes.
    const std::vector<unsigned char> expected = ReferenceRc4("Key", "a b%zA");
    EXPECT_EQ(ScrambleText(QStringLiteral("a+b%zA"), QStringLiteral("Key"), ScrUrlIn | ScrHexOut),
              Hex(expected));
    EXPECT_EQ(ScrambleText(QStringLiteral("%61%20"), QStringLiteral("Key"), ScrUrlIn | ScrHexOut),
              Hex(ReferenceRc4("Key", "a ")));
}

TEST(Scramble, RawOutputEndsAtAZeroByteAndAnEmptyKeyGivesNothing)
{
    // Deciphering a scrambled zero byte gives raw output that stops there.
    const QString hex = Hex(ReferenceRc4("Key", std::string("ab\0cd", 5)));
    EXPECT_EQ(ScrambleText(hex, QStringLiteral("Key"), ScrHexIn), QStringLiteral("ab"));
    // An empty key must not hand back the text unscrambled. A null and an empty QString compare
    // equal, so either would pass.
    EXPECT_EQ(ScrambleText(QStringLiteral("text"), QString(), ScrHexOut), QString());
}

TEST(Scramble, AValueScrambledInTheWindowsCodePageComesBackWhole)
{
    // What the earlier program stored for "Café 5°": its bytes in the code page, scrambled.
    const QString stored = Hex(ReferenceRc4(kKey.toStdString(), "Caf\xe9 5\xb0"));
    // These bytes are not valid UTF-8: 0xE9 is followed by a blank and 0xB0 stands alone. The
    // expected text appears only if they are read in the code page.
    EXPECT_EQ(ScrambleText(stored, kKey, ScrHexIn), QStringLiteral("Café 5°"));
}

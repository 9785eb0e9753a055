// Base64 round trips and refusals, and the segmented whole-file reader.
#include "foundation/Base64.h"
#include "foundation/SegBuf.h"
#include "foundation/TextFile.h"

#include "platform/testing/TestEnv.h"

#include <QBuffer>

#include <gtest/gtest.h>

// Checks the Base64 functions against known texts and Qt's own encoder, then the file readers
// built for whole files. CRSegBuf reads a stream or file into segments and joins them again, and
// ReadTextFile and WriteTextFile move whole texts. Reading text turns CR LF into LF but keeps a
// lone CR. Failures come back as an empty optional, -1 or false.
TEST(Base64, EncodesGroupsWithPadding)
{
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""},          {"f", "Zg=="},     {"fo", "Zm8="},        {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        const QByteArray bytes(c.bytes);
        EXPECT_EQ(Base64Encode(bytes), QByteArray(c.text));
        // Every started group of 3 bytes takes 4 characters, so 4 bytes need 8.
        EXPECT_EQ(Base64EncodedLen(int(bytes.size())), int(qstrlen(c.text)));
        const auto back = Base64Decode(QByteArray(c.text));
        ASSERT_TRUE(back.has_value()) << c.text;
        EXPECT_EQ(*back, bytes);
        // Given the text, the length allows for padding: "Zg==" is 3 - 2 = 1 byte. Without it the
        // full 6 bytes for 8 characters are returned.
        EXPECT_EQ(Base64DecodedLen(int(qstrlen(c.text)), c.text), int(bytes.size()));
    }
    EXPECT_EQ(Base64DecodedLen(8, nullptr), 6);
}

TEST(Base64, EveryByteValueRoundTrips)
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    // Lengths 256, 255, 254 and 253 leave remainders 1, 0, 2 and 1 when divided by 3, which covers
    // every padding form.
    for (int cut = 0; cut < 4; ++cut) {
        const QByteArray part = bytes.left(bytes.size() - cut);
        const QByteArray text = Base64Encode(part);
        EXPECT_EQ(text, part.toBase64());
        // No part equals "x", so a failed decode shows up as a plain mismatch.
        EXPECT_EQ(Base64Decode(text).value_or(QByteArray("x")), part);
    }
}

TEST(Base64, RejectsMalformedText)
{
    // Covers wrong lengths, misplaced padding, blanks and line ends, which aren't skipped, and
    // bytes that are negative where char is signed.
    for (const char* text : {"Zg=", "Zm9", "Z", "Zg==Zg==", "Z===", "=Zg=", "Zm9v!A==",
                             "Zm9v Yg==", "Zg=A", "Zm\x80v", "Zm\xffv", "Zm9\nv"}) {
        EXPECT_FALSE(Base64Decode(QByteArray(text)).has_value()) << text;
    }
    EXPECT_TRUE(Base64Decode(QByteArray()).has_value());
}

TEST(SegBuf, ChunksAreAQuarterOfALargeFile)
{
    QByteArray data(100000, 'x');
    // Changing letters at every seventh byte make chunks joined in the wrong order visible.
    for (int i = 0; i < data.size(); i += 7)
        data[i] = char('a' + i % 26);
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    CRSegBuf seg;
    EXPECT_EQ(seg.ReadStream(buffer), 100000);
    EXPECT_EQ(seg.ChunkSize(), 25000);
    ASSERT_EQ(seg.Segments().size(), 4u);
    for (const CRBufSeg& s : seg.Segments())
        EXPECT_EQ(s.Count(), 25000);
    EXPECT_EQ(seg.Join(0), data);
    // The argument of Join is a number of zero bytes added after the data.
    const QByteArray padded = seg.Join(3);
    EXPECT_EQ(padded.size(), 100003);
    EXPECT_EQ(padded.right(3), QByteArray(3, '\0'));
}

TEST(SegBuf, SmallFilesAreOneSegmentAndTextModeDropsCrBeforeLf)
{
    const QString folder = vrnotest::MakeTempFolder();
    const QString small = folder + QStringLiteral("/small.txt");
    ASSERT_TRUE(vrnotest::WriteFile(small, "0123456789"));
    CRSegBuf seg;
    EXPECT_EQ(seg.ReadFile(small), 10);
    // A quarter of 10 bytes would be 2, yet the chunk size is 8192 here.
    EXPECT_EQ(seg.ChunkSize(), 8192);
    ASSERT_EQ(seg.Segments().size(), 1u);
    EXPECT_EQ(seg.Segments()[0].Count(), 10);

    // Line ends straddling chunk boundaries still come out as LF; a lone CR stays.
    QByteArray crlf;
    // Lines are 14 bytes long, so the loop ends at 40012 bytes and the tail makes 40020. With
    // chunks of 10005 bytes the third boundary, 30015, falls between a CR and its LF.
    while (crlf.size() < 40000)
        crlf += "line of text\r\n";
    crlf += "lone\rcr\r";
    const QString big = folder + QStringLiteral("/crlf.txt");
    ASSERT_TRUE(vrnotest::WriteFile(big, crlf));
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    // The count returned is the length after conversion, not the size on disk.
    EXPECT_EQ(seg.ReadFile(big), lf.size());
    EXPECT_EQ(seg.GetText(), QString::fromUtf8(lf));

    const QString empty = folder + QStringLiteral("/empty.txt");
    ASSERT_TRUE(vrnotest::WriteFile(empty, QByteArray()));
    // An empty file gives 0, which keeps it apart from the -1 of a file that can't be read.
    EXPECT_EQ(seg.ReadFile(empty), 0);
    EXPECT_EQ(seg.GetText(), QString());
    EXPECT_EQ(seg.ReadFile(folder + QStringLiteral("/missing.txt")), -1);
}

TEST(TextFile, ReadsCrLfAsLfAndReplacesFilesWhole)
{
    const QString folder = vrnotest::MakeTempFolder();
    const QString path = folder + QStringLiteral("/notes.txt");
    ASSERT_TRUE(vrnotest::WriteFile(path, "Wände\r\nzwei\rdrei\n"));
    QString text;
    ASSERT_TRUE(ReadTextFile(path, text));
    EXPECT_EQ(text, QStringLiteral("Wände\nzwei\rdrei\n"));

    // The new text is shorter than the old one, so leftovers of the earlier content would show.
    ASSERT_TRUE(WriteTextFile(path, QStringLiteral("neu\nü")));
    EXPECT_EQ(vrnotest::ReadFile(path), QByteArray("neu\nü"));
    EXPECT_FALSE(ReadTextFile(folder + QStringLiteral("/missing.txt"), text));
    // Writing doesn't create the folders on the way to the file.
    EXPECT_FALSE(WriteTextFile(folder + QStringLiteral("/no/such/folder/x.txt"), text));
}

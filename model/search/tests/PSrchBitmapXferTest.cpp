// Masks turned, kept in streams, made into packed bitmaps and taken back from page images.
#include "model/search/PSrchBitmap.h"
#include "model/search/PSrchImage.h"
#include "model/search/tests/MaskRows.h"

#include "foundation/Base64.h"
#include "foundation/StrmTxt.h"

#include <gtest/gtest.h>

TEST(PSrchBitmapXfer, QuarterTurnsMoveEveryPixelAndFourGiveTheMaskBack)
{
    const CPSrchBitmap source = FromRows({"##.", "..#"});
    struct Case {
        int code;
        std::vector<std::string> rows;
    };
    // Code 1 is a quarter turn clockwise: the left column read from the bottom up, ".#", becomes
    // the top row. Code 3 turns the other way, and code 2 reverses both the rows and their order.
    // Odd codes swap width and height, which the 3 by 2 source makes visible.
    const Case cases[] = {
        {0, {"##.", "..#"}},
        {1, {".#", ".#", "#."}},
        {2, {"#..", ".##"}},
        {3, {".#", "#.", "#."}},
    };
    for (const Case& c : cases) {
        CPSrchBitmap turned;
        turned.Rotate(source, c.code);
        EXPECT_EQ(RowsOf(turned), c.rows) << "code " << c.code;
    }
    CPSrchBitmap corner;
    corner.Resize(5, 5);
    corner.SetOn(0, 0);
    CPSrchBitmap one, three;
    one.Rotate(corner, 1);
    three.Rotate(corner, 3);
    EXPECT_TRUE(one.IsOn(4, 0));
    EXPECT_TRUE(three.IsOn(0, 4));
    EXPECT_EQ(one.CountOn() + three.CountOn(), 2);

    CPSrchBitmap back = source;
    // Source and target are the same object here, so Rotate must not overwrite pixels it has yet
    // to read.
    for (int i = 0; i < 4; ++i)
        back.Rotate(back, 1);
    EXPECT_EQ(back, source);
}

TEST(PSrchBitmapXfer, TheStreamKeepsSizeAndBitsAndAShortDataLeavesPixelsClear)
{
    CPSrchBitmap mask;
    mask.Resize(10, 10);
    // 3 and 10 share no factor, so the ten pixels fall in ten different rows as well as ten
    // columns.
    for (int i = 0; i < 10; ++i)
        mask.SetOn(i, (i * 3) % 10);
    CRStrmStrOut out;
    out.BeginObject(QStringLiteral("PatInit"));
    mask.Write(out);
    out.EndObject();
    const QByteArray data = Base64Encode(mask.GetBits());
    // The rows follow each other without padding: 100 bits take 13 bytes, and base64 turns 13
    // bytes into five groups of four characters, 20 in all.
    EXPECT_EQ(mask.GetBits().size(), 13);
    EXPECT_EQ(data.size(), 20);
    EXPECT_TRUE(out.GetBuffer().contains(data)) << out.GetBuffer().constData();

    CRStrmStrIn in(out.GetBuffer());
    ASSERT_TRUE(in.Next());
    CPSrchBitmap back;
    back.Read(in);
    EXPECT_EQ(back, mask);
    EXPECT_EQ(back.CountOn(), 10);

    // Two bytes for a 10 by 10 mask: the first 16 pixels, the rest clear.
    CRStrmStrOut shortOut;
    shortOut.BeginObject(QStringLiteral("PatInit"));
    shortOut.WriteInt(QStringLiteral("Ht"), 10);
    shortOut.WriteInt(QStringLiteral("Wd"), 10);
    shortOut.WriteStr(QStringLiteral("Data"), QStringLiteral("//8="));
    shortOut.EndObject();
    CRStrmStrIn shortIn(shortOut.GetBuffer());
    ASSERT_TRUE(shortIn.Next());
    CPSrchBitmap cut;
    cut.Read(shortIn);
    EXPECT_EQ(cut.GetWidth(), 10);
    // With unpadded rows, 16 pixels are the whole first row and six of the second.
    EXPECT_EQ(cut.CountOn(), 16);
}

TEST(PSrchBitmapXfer, APackedBitmapHasWordRowsBottomUpAndGivesTheMaskBack)
{
    const CPSrchBitmap mask = FromRows({"#................#", "..#...............", "................##"});
    const QByteArray dib = mask.ToDib();
    // 18 pixels take two 16-bit words a row.
    ASSERT_EQ(dib.size(), 40 + 8 + 3 * 4);
    // The pixels start after the 40-byte header and the 8 bytes of two palette entries.
    const auto* rows = reinterpret_cast<const unsigned char*>(dib.constData()) + 48;
    // Mask row 0 is the last row in memory; black is a clear bit.
    EXPECT_EQ(rows[8], 0x7F);
    // Mask row 0 starts at byte 8, and its pixel 17 is the second highest bit of the row's third
    // byte. The unused bits after it are set, which reads as white.
    EXPECT_EQ(rows[10], 0xBF);
    EXPECT_EQ(rows[2], 0x3F);
    EXPECT_EQ(rows[4], 0xDF);

    const RPSrchImage image = PSrchImageOfDib(dib);
    ASSERT_TRUE(image);
    CPSrchBitmap back;
    back.CopyFromImage(image, 0, 0, 18, 3);
    EXPECT_EQ(RowsOf(back), RowsOf(mask));
    CPSrchBitmap part;
    // The cut takes columns 16 to 19 and rows 1 to 3 of an 18 by 3 image, so only its upper left 2
    // by 2 pixels have a source.
    part.CopyFromImage(image, 16, 1, 4, 3);
    EXPECT_EQ(RowsOf(part), (std::vector<std::string>{"....", "##..", "...."})) << "beyond the image stays clear";
    EXPECT_EQ(part.CountOn(), 2);
}

TEST(PSrchBitmapXfer, AnImageThatIsNotOneBitLeavesAClearedMask)
{
    QByteArray dib = FromRows({"##", "##"}).ToDib();
    // Only the depth in the header changes. The mask must still get the size asked for, 3 by 2.
    reinterpret_cast<BITMAPINFOHEADER*>(dib.data())->biBitCount = 24;
    CPSrchBitmap mask;
    mask.CopyFromImage(PSrchImageOfDib(dib), 0, 0, 3, 2);
    EXPECT_EQ(mask.GetWidth(), 3);
    EXPECT_EQ(mask.GetHeight(), 2);
    EXPECT_EQ(mask.CountOn(), 0);
}

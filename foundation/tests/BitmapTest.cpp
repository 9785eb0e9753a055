// Device-independent bitmaps: 1-bit images from packed rows, bitmap files, cells of a strip, and
// drawing 1:1 or stretched.
#include "foundation/Bitmap.h"
#include "platform/testing/TestEnv.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A 16 x 2 image: the top row alternates black and white pixels, the bottom row is white.
CRBitmap Stripes()
{
    // Two bytes make a row of 16 pixels, top row first. 0x55 is 01010101 in binary, so the
    // leftmost pixel is 0, which is black.
    const BYTE rows[] = {0x55, 0x55, 0xFF, 0xFF};
    CRBitmap bitmap;
    bitmap.SetMono(16, 2, rows, sizeof(rows));
    return bitmap;
}

}  // namespace

TEST(Bitmap, AMonoImageKeepsItsRowsBottomFirstAndShowsThemTopFirst)
{
    const CRBitmap bitmap = Stripes();
    EXPECT_EQ(bitmap.GetBitCount(), 1);
    EXPECT_EQ(bitmap.GetWidth(), 16);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    // Header, a palette of black and white, then rows of 4 bytes from the bottom one.
    const QByteArray& block = bitmap.GetBlock();
    // 16 pixels fill 2 bytes, but stored rows are padded to a multiple of 4, so the block is 40 +
    // 8 + 8 = 56 bytes.
    ASSERT_EQ(block.size(), 40 + 8 + 2 * 4);
    // The header is read in place, so the pointer is good only while the block stays unchanged.
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(block.constData());
    // A positive height marks rows stored from the bottom up.
    EXPECT_EQ(header->biHeight, 2);
    EXPECT_EQ(header->biClrUsed, 2u);
    EXPECT_EQ(BYTE(block[48]), 0xFF);  // the bottom row first
    // 52 is one padded row after 48, so this is the top row, given first but stored last.
    EXPECT_EQ(BYTE(block[52]), 0x55);
    const QImage image = bitmap.ToImage();
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(0, 1), qRgb(255, 255, 255));
}

TEST(Bitmap, CellsRunAlongTheLongerSide)
{
    const CRBitmap wide = Stripes();  // 16 x 2: cells of 2 x 2 from the left
    // A cell is a square whose side is the shorter side of the image, here 2, so cell 3 starts at
    // x = 6.
    EXPECT_EQ(wide.GetCellRect(0), (RECT{0, 0, 2, 2}));
    EXPECT_EQ(wide.GetCellRect(3), (RECT{6, 0, 8, 2}));
    CRBitmap tall;
    std::vector<BYTE> rows(8 * 1, 0);
    tall.SetMono(8, 8 * 3, rows.data(), int(rows.size()));
    // With 8 x 24 pixels the cells are 8 x 8 and run downwards, so cell 1 starts at y = 8.
    EXPECT_EQ(tall.GetCellRect(1), (RECT{0, 8, 8, 16}));
}

TEST(Bitmap, DrawingAtTheSourceSizeCopiesAndOtherwiseStretches)
{
    const CRBitmap bitmap = Stripes();
    QImage same(16, 2, QImage::Format_RGB32);
    // Red occurs nowhere in the bitmap, so any pixel left unpainted would stand out.
    same.fill(Qt::red);
    {
        // The inner block destroys the painter, and so ends painting, before the image is
        // compared.
        QPainter p(&same);
        bitmap.Draw(p, RECT{0, 0, 16, 2}, nullptr);
    }
    EXPECT_EQ(same, bitmap.ToImage().convertToFormat(QImage::Format_RGB32));
    // An empty destination also copies 1:1 at its corner.
    QImage corner(20, 4, QImage::Format_RGB32);
    corner.fill(Qt::red);
    {
        QPainter p(&corner);
        // The rectangle has no width or height, so its corner (2, 1) alone says where the copy
        // goes.
        bitmap.Draw(p, RECT{2, 1, 2, 1}, nullptr);
    }
    // Source pixels (0, 0) and (1, 0) land here and one to the right, black and then white,
    // without scaling.
    EXPECT_EQ(corner.pixel(2, 1), qRgb(0, 0, 0));
    EXPECT_EQ(corner.pixel(3, 1), qRgb(255, 255, 255));
    // The second cell, 2 x 2 in top-down coordinates, stretched to 8 x 8.
    QImage big(8, 8, QImage::Format_RGB32);
    big.fill(Qt::red);
    // Cell 1 is the rectangle from (2, 0) to (4, 2).
    const RECT cell = bitmap.GetCellRect(1);
    {
        QPainter p(&big);
        // Each source pixel becomes a 4 x 4 block: x 0 to 3 comes from column 2 and x 4 to 7 from
        // column 3, and y 4 to 7 comes from the second row.
        bitmap.Draw(p, RECT{0, 0, 8, 8}, &cell);
    }
    EXPECT_EQ(big.pixel(1, 1), qRgb(0, 0, 0));        // from pixel (2, 0)
    EXPECT_EQ(big.pixel(5, 1), qRgb(255, 255, 255));  // from pixel (3, 0)
    EXPECT_EQ(big.pixel(1, 6), qRgb(255, 255, 255));  // from the white row
}

TEST(Bitmap, AnEmptyBitmapDrawsNothing)
{
    CRBitmap empty;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // QImage shares its data until one side is written to, so this copy keeps the red state even
    // if painting changes the other.
    const QImage before = image;
    {
        QPainter p(&image);
        empty.Draw(p, RECT{0, 0, 4, 4}, nullptr);
        empty.DrawStretched(p, RECT{0, 0, 4, 4}, SRCCOPY, nullptr);
    }
    EXPECT_EQ(image, before);
    EXPECT_TRUE(empty.ToImage().isNull());
    CRBitmap freed = Stripes();
    // Freeing returns a filled bitmap to the empty state.
    freed.Free();
    EXPECT_TRUE(freed.IsEmpty());
}

TEST(Bitmap, StretchedDrawingAppliesTheRasterOperation)
{
    const CRBitmap bitmap = Stripes();
    QImage image(16, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        // NOTSRCCOPY writes the inverted source and ignores what the destination held.
        bitmap.DrawStretched(p, RECT{0, 0, 16, 2}, NOTSRCCOPY, nullptr);
    }
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));  // black inverted
    // The image was filled with white, so this black pixel is what proves that something was
    // drawn.
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0));
}

TEST(CRBitmapFile, ABitmapFileLoadsAndBadFilesAreRefusedWithTheirReason)
{
    const QString folder = vrnotest::MakeTempFolder(QStringLiteral("bmp"));
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    // One red pixel in the top right corner would show rows or columns loaded in the wrong order.
    image.setPixelColor(4, 0, Qt::red);
    const QString good = folder + QStringLiteral("/good.bmp");
    ASSERT_TRUE(image.save(good, "BMP"));
    QByteArray bytes = vrnotest::ReadFile(good);
    // The file header takes 14 bytes and the info header 40, so the bytes changed below surely
    // exist.
    ASSERT_GT(bytes.size(), 54);

    CRBitmap bmp;
    QString error;
    ASSERT_TRUE(bmp.LoadFile(good, error)) << qPrintable(error);
    EXPECT_EQ(bmp.GetWidth(), 5);
    EXPECT_EQ(bmp.GetHeight(), 3);
    EXPECT_EQ(bmp.ToImage().pixelColor(4, 0), QColor(Qt::red));

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    QByteArray notBm = bytes;
    notBm[0] = 'X';
    // The header still declares the full size, so the two no longer agree.
    QByteArray shortFile = bytes.left(bytes.size() - 10);
    QByteArray hugeSize = bytes;
    // The size is stored in bytes 2 to 5, lowest first, so byte 5 is its highest byte.
    hugeSize[5] = char(0x7F);  // a declared file size of about 2 GB
    QByteArray badBits = bytes;
    // The info header starts at byte 14 and keeps its bits per pixel at offset 14.
    badBits[14 + 14] = 7;  // 7 bits per pixel
    const Case cases[] = {
        {"notbm.bmp", notBm, "\"%1\" isn't a valid bitmap file"},
        {"short.bmp", shortFile, "\"%1\" file size doesn't match header"},
        {"huge.bmp", hugeSize, "\"%1\" file size doesn't match header"},
        {"bits.bmp", badBits, "\"%1\" isn't a valid bitmap file"},
        {"tiny.bmp", QByteArray("BM"), "\"%1\" isn't a valid bitmap file"},
    };
    for (const Case& c : cases) {
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(c.name);
        ASSERT_TRUE(vrnotest::WriteFile(path, c.bytes));
        // Cleared so that the message checked below must come from this file.
        error.clear();
        EXPECT_FALSE(bmp.LoadFile(path, error)) << c.name;
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.message).arg(path))) << qPrintable(error);
        // A refused file must not disturb the image loaded before, so bmp is reused for every case
        // on purpose.
        EXPECT_EQ(bmp.GetWidth(), 5) << "the earlier image stays";
    }
    EXPECT_FALSE(bmp.LoadFile(folder + QStringLiteral("/none.bmp"), error));
    // The rest of the message, after the bracket, isn't compared.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Can't open \"%1/none.bmp\"\n    (").arg(folder))) << qPrintable(error);
}

namespace {

// A bitmap file of 1, 4, 8 or 24 bits per pixel: a header of infoSize bytes (12: a core
// header), its colour table (3-byte entries after a core header) and the pixels' indices (24
// bits: 0xRRGGBB), given top row first and stored bottom row first. clrUsed goes into an info header's colours-used count, as
// compression does (1: run-length coded 8-bit rows).
QByteArray PalettedFile(int infoSize, int bits, const QList<QRgb>& table, DWORD clrUsed,
                        const QList<QList<int>>& pixels, DWORD compression = BI_RGB)
{
    const int height = int(pixels.size());
    const int width = int(pixels.front().size());
    // Rows are rounded up to whole groups of 32 bits: 3 pixels of 4 bits are 12 bits and take 4
    // bytes.
    const int stride = ((width * bits + 31) / 32) * 4;
    const int entry = infoSize == 12 ? 3 : 4;
    QByteArray info(infoSize, '\0');
    // Writes the low n bytes of v from position at, lowest byte first, as bitmap files store
    // numbers. The array must already be large enough.
    auto put = [](QByteArray& b, int at, quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    // The first field of either header is its own length, which tells the two kinds apart.
    put(info, 0, quint32(infoSize), 4);
    if (infoSize == 12) {
        // A core header keeps width and height in 2 bytes each, so every later field sits at other
        // offsets than in an info header.
        put(info, 4, quint32(width), 2);
        put(info, 6, quint32(height), 2);
        put(info, 8, 1, 2);
        put(info, 10, quint32(bits), 2);
    } else {
        put(info, 4, quint32(width), 4);
        put(info, 8, quint32(height), 4);
        put(info, 12, 1, 2);
        put(info, 14, quint32(bits), 2);
        put(info, 16, compression, 4);
        // A count of 0 stands for the full table of the bit depth, for example 16 entries for 4
        // bits.
        put(info, 32, clrUsed, 4);
    }
    QByteArray colours;
    for (QRgb c : table) {
        // Colour entries are stored blue first, then green, then red.
        colours.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
        if (entry == 4)
            colours.append('\0');
    }
    // The rows start as zeros because the pixels below are combined into them with OR; this also
    // clears the padding.
    QByteArray rows(height * stride, '\0');
    for (int y = 0; y < height; ++y) {
        // The top row given goes to the last place in the file, since rows are stored bottom
        // first.
        char* row = rows.data() + (height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            if (bits == 24) {
                const QRgb c = QRgb(pixels[y][x]);
                row[bit / 8] = char(qBlue(c));
                row[bit / 8 + 1] = char(qGreen(c));
                row[bit / 8 + 2] = char(qRed(c));
            } else {
                // The leftmost pixel takes the highest bits of its byte. With 4 bits, pixel 0 is
                // shifted by 4 and pixel 1 by 0, so both share one byte.
                row[bit / 8] = char(row[bit / 8] | (pixels[y][x] << (8 - bits - bit % 8)));
            }
        }
    }
    QByteArray file("BM");
    file.resize(14, '\0');
    // The pixels begin after the file header, the info header and the colour table.
    const int pixelsAt = 14 + infoSize + int(colours.size());
    put(file, 2, quint32(pixelsAt + rows.size()), 4);
    put(file, 10, quint32(pixelsAt), 4);
    return file + info + colours + rows;
}

// Entry i is the grey of level i, so a loaded colour tells which index it came from: index 7 gives
// (7, 7, 7).
QList<QRgb> Greys(int n)
{
    QList<QRgb> table;
    for (int i = 0; i < n; ++i)
        table << qRgb(i, i, i);
    return table;
}

}  // namespace

TEST(CRBitmapFile, FilesWithAColourTableLoadWithTheirColours)
{
    const QRgb red = qRgb(200, 0, 0), green = qRgb(0, 150, 0), blue = qRgb(0, 0, 250);
    QList<QRgb> sixteen = Greys(16);
    sixteen[1] = red;
    sixteen[15] = blue;
    QList<QRgb> core256 = Greys(256);
    core256[200] = green;
    // The indices stay below 3 because the first case has a table of just three colours.
    const QList<QList<int>> three = {{0, 1, 2}, {2, 1, 0}};
    // The 24-bit case carries 300 table entries that its pixels don't use, so the loader has to
    // step over them. Its value 0x000096 is a blue of 150.
    const struct {
        const char* name;
        QByteArray file;
        int bits;
        QList<QList<QRgb>> seen;  // top row first
    } cases[] = {
        {"8 bits, three colours used", PalettedFile(40, 8, {red, green, blue}, 3, three), 8,
         {{red, green, blue}, {blue, green, red}}},
        {"4 bits, the whole table", PalettedFile(40, 4, sixteen, 0, {{1, 15, 0}, {15, 0, 1}}), 4,
         {{red, blue, qRgb(0, 0, 0)}, {blue, qRgb(0, 0, 0), red}}},
        {"8 bits after a core header", PalettedFile(12, 8, core256, 0, {{200, 7}}), 8, {{green, qRgb(7, 7, 7)}}},
        {"4 bits after a core header", PalettedFile(12, 4, sixteen, 0, {{15, 1, 1}}), 4, {{blue, red, red}}},
        {"24 bits with 300 colours as a hint", PalettedFile(40, 24, Greys(300), 300, {{int(red & 0xFFFFFF), 0x000096}}), 24,
         {{red, qRgb(0, 0, 150)}}},
        {"1 bit after a core header, white first", PalettedFile(12, 1, {qRgb(255, 255, 255), qRgb(0, 0, 0)}, 0, {{0, 1}}), 1,
         {{qRgb(255, 255, 255), qRgb(0, 0, 0)}}},
    };
    const QString folder = vrnotest::MakeTempFolder(QStringLiteral("bmppal"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + QStringLiteral("/pal.bmp");
        ASSERT_TRUE(vrnotest::WriteFile(path, c.file));
        // A new bitmap for each file, so nothing from the previous case can satisfy the checks.
        CRBitmap bmp;
        QString error;
        ASSERT_TRUE(bmp.LoadFile(path, error)) << qPrintable(error);
        EXPECT_EQ(bmp.GetBitCount(), c.bits);
        const QImage image = bmp.ToImage();
        // Both sizes are settled before the loops, which use them to index the expected rows.
        ASSERT_EQ(image.height(), c.seen.size());
        ASSERT_EQ(image.width(), c.seen.front().size());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                EXPECT_EQ(image.pixel(x, y), c.seen[y][x]) << x << "," << y;
        }
    }
}

TEST(CRBitmapFile, AColourTableOrRowsTheFileCannotHoldAreRefused)
{
    const QList<QList<int>> pixels = {{0, 1}, {1, 0}};
    QByteArray tooManyColours = PalettedFile(40, 4, Greys(20), 20, pixels);  // all there, but 4 bits index 16
    QByteArray tableOverRows = PalettedFile(40, 8, Greys(2), 2, pixels);
    // Byte 10 is the lowest byte of the pixels' position. It becomes 58, while two entries of 4
    // bytes after byte 54 reach to 62.
    tableOverRows[10] = char(14 + 40 + 4);  // the rows said to begin inside the colour table
    QByteArray shortRows = PalettedFile(40, 4, Greys(16), 0, pixels);
    // Byte 22 is the lowest byte of the height. Rows of 4 bytes then need 200 * 4 = 800 bytes, but
    // the two rows present hold 8.
    shortRows[22] = char(200);  // 200 rows high
    const struct {
        const char* name;
        QByteArray file;
        const char* reason;  // after the file's name; null: none
    } cases[] = {
        {"more colours than 4 bits index", tooManyColours, nullptr},
        {"colour table reaching into the rows", tableOverRows, nullptr},
        {"rows missing", shortRows, "Bit transfer failed (8 transferred vs. 800 expected"},
        {"run-length coded", PalettedFile(40, 8, Greys(2), 2, pixels, 1), nullptr},
        {"a 12-byte header cut short", PalettedFile(12, 8, Greys(256), 0, pixels).left(20), nullptr},
    };
    const QString folder = vrnotest::MakeTempFolder(QStringLiteral("bmpbad"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the declared size is changed below and the cases are constant.
        QByteArray file = c.file;
        // The declared file size stays that of the bytes, so only the inner sizes are wrong.
        for (int i = 0; i < 4; ++i)
            file[2 + i] = char((file.size() >> (8 * i)) & 0xFF);
        const QString path = folder + QStringLiteral("/bad.bmp");
        ASSERT_TRUE(vrnotest::WriteFile(path, file));
        CRBitmap bmp;
        QString error;
        EXPECT_FALSE(bmp.LoadFile(path, error));
        // All these refusals begin with the same sentence; a reason, where the case names one, is
        // looked for at the end.
        EXPECT_TRUE(error.startsWith(QStringLiteral("\"%1\" isn't a valid bitmap file").arg(path))) << qPrintable(error);
        if (c.reason) {
            EXPECT_TRUE(error.endsWith(QLatin1String(c.reason))) << qPrintable(error);
        }
        // A refused load leaves a new bitmap empty, with no partly read header or rows.
        EXPECT_TRUE(bmp.IsEmpty());
    }
}

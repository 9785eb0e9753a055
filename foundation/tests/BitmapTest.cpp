// Device-independent bitmaps: 1-bit images from packed rows, cells of a strip, and drawing
// 1:1 or stretched.
#include "foundation/Bitmap.h"
#include "platform/testing/TestEnv.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A 16 x 2 image: the top row alternates black and white pixels, the bottom row is white.
CRBitmap Stripes()
{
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
    ASSERT_EQ(block.size(), 40 + 8 + 2 * 4);
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(block.constData());
    EXPECT_EQ(header->biHeight, 2);
    EXPECT_EQ(header->biClrUsed, 2u);
    EXPECT_EQ(BYTE(block[48]), 0xFF);  // the bottom row first
    EXPECT_EQ(BYTE(block[52]), 0x55);
    const QImage image = bitmap.ToImage();
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(0, 1), qRgb(255, 255, 255));
}

TEST(Bitmap, CellsRunAlongTheLongerSide)
{
    const CRBitmap wide = Stripes();  // 16 x 2: cells of 2 x 2 from the left
    EXPECT_EQ(wide.GetCellRect(0), (RECT{0, 0, 2, 2}));
    EXPECT_EQ(wide.GetCellRect(3), (RECT{6, 0, 8, 2}));
    CRBitmap tall;
    std::vector<BYTE> rows(8 * 1, 0);
    tall.SetMono(8, 8 * 3, rows.data(), int(rows.size()));
    EXPECT_EQ(tall.GetCellRect(1), (RECT{0, 8, 8, 16}));
}

TEST(Bitmap, DrawingAtTheSourceSizeCopiesAndOtherwiseStretches)
{
    const CRBitmap bitmap = Stripes();
    QImage same(16, 2, QImage::Format_RGB32);
    same.fill(Qt::red);
    {
        QPainter p(&same);
        bitmap.Draw(p, RECT{0, 0, 16, 2}, nullptr);
    }
    EXPECT_EQ(same, bitmap.ToImage().convertToFormat(QImage::Format_RGB32));
    // An empty destination also copies 1:1 at its corner.
    QImage corner(20, 4, QImage::Format_RGB32);
    corner.fill(Qt::red);
    {
        QPainter p(&corner);
        bitmap.Draw(p, RECT{2, 1, 2, 1}, nullptr);
    }
    EXPECT_EQ(corner.pixel(2, 1), qRgb(0, 0, 0));
    EXPECT_EQ(corner.pixel(3, 1), qRgb(255, 255, 255));
    // The second cell, 2 x 2 in top-down coordinates, stretched to 8 x 8.
    QImage big(8, 8, QImage::Format_RGB32);
    big.fill(Qt::red);
    const RECT cell = bitmap.GetCellRect(1);
    {
        QPainter p(&big);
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
    const QImage before = image;
    {
        QPainter p(&image);
        empty.Draw(p, RECT{0, 0, 4, 4}, nullptr);
        empty.DrawStretched(p, RECT{0, 0, 4, 4}, SRCCOPY, nullptr);
    }
    EXPECT_EQ(image, before);
    EXPECT_TRUE(empty.ToImage().isNull());
    CRBitmap freed = Stripes();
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
        bitmap.DrawStretched(p, RECT{0, 0, 16, 2}, NOTSRCCOPY, nullptr);
    }
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));  // black inverted
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0));
}

TEST(CRBitmapFile, ABitmapFileLoadsAndBadFilesAreRefusedWithTheirReason)
{
    const QString folder = vrnotest::MakeTempFolder(QStringLiteral("bmp"));
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    image.setPixelColor(4, 0, Qt::red);
    const QString good = folder + QStringLiteral("/good.bmp");
    ASSERT_TRUE(image.save(good, "BMP"));
    QByteArray bytes = vrnotest::ReadFile(good);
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
    QByteArray shortFile = bytes.left(bytes.size() - 10);
    QByteArray hugeSize = bytes;
    hugeSize[5] = char(0x7F);  // a declared file size of about 2 GB
    QByteArray badBits = bytes;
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
        error.clear();
        EXPECT_FALSE(bmp.LoadFile(path, error)) << c.name;
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.message).arg(path))) << qPrintable(error);
        EXPECT_EQ(bmp.GetWidth(), 5) << "the earlier image stays";
    }
    EXPECT_FALSE(bmp.LoadFile(folder + QStringLiteral("/none.bmp"), error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Can't open \"%1/none.bmp\"\n    (").arg(folder))) << qPrintable(error);
}

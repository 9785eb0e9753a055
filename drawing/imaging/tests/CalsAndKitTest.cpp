// CALS files (a text header before a Group 4 strip) and the common raster formats (PNG, JPEG,
// BMP, GIF) through the factory, with their hostile headers.
#include "drawing/imaging/SorbelImgBmp.h"
#include "drawing/imaging/SorbelImgCal.h"
#include "drawing/imaging/tests/ImgFixtures.h"
#include "foundation/MsgBox.h"
#include "platform/image/KitImage.h"
#include "platform/image/TiffOpen.h"
#include "platform/testing/TestEnv.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <QPainter>

#include <gtest/gtest.h>

using imgtest::IsWhite;

namespace {

// The pattern is one black column (x = 10) and one black row (y = 5), so a probe such as (50, 5)
// against (50, 6) shows at once a shift by a single row.
bool Cross(int x, int y)
{
    return x == 10 || y == 5;
}

// This is the checksum that ends each PNG chunk, worked bit by bit in reflected order: it starts
// from all ones and is inverted at the end. A test that edits a chunk in place needs it to make
// the chunk valid again.
quint32 Crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= quint8(c);
        // The term 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A two-colour GIF whose LZW codes never grow past 3 bits: a clear code after every two pixels.
QByteArray MakeGif(int w, int h, QRgb c0, QRgb c1, bool (*useSecond)(int x, int y))
{
    QByteArray gif("GIF89a");
    // GIF stores its 16-bit numbers low byte first, unlike the big-endian PNG fields further down.
    auto le16 = [&](int v) { gif.append(char(v & 0xFF)).append(char(v >> 8)); };
    le16(w);
    le16(h);
    // 0x80 announces a global colour table, and its zero size bits mean two entries. The two zero
    // bytes are the background index and the aspect ratio.
    gif.append(char(0x80)).append('\0').append('\0');
    for (QRgb c : {c0, c1})
        gif.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    gif.append(',');
    le16(0);
    le16(0);
    le16(w);
    le16(h);
    // The zero flags mean no local colour table and no interlacing. A minimum code size of 2 makes
    // 4 the clear code and 5 the end code, with 3-bit codes from the start.
    gif.append('\0').append(char(2));
    QByteArray codes;
    quint32 acc = 0;
    int bits = 0;
    // Codes are packed from the lowest bit up and may straddle bytes. The codes 4, 0, 1 give 4 +
    // (0 << 3) + (1 << 6) = 0x44 as the first byte, and the ninth bit waits in acc for the next
    // code.
    auto put = [&](int code) {
        acc |= quint32(code) << bits;
        bits += 3;
        while (bits >= 8) {
            codes.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    // The count runs on across rows, so pixels stay paired for an odd width too.
    int n = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Clearing before pixels 0, 2, 4 and so on lets a decoder add at most entry 6 to its
            // table before the next reset. The table never reaches 8 entries, which is where codes
            // would widen to 4 bits.
            if (n++ % 2 == 0)
                put(4);
            put(useSecond(x, y) ? 1 : 0);
        }
    }
    put(5);
    // The last, partly filled byte is padded with zero bits; without it the end code could be cut
    // off.
    if (bits > 0)
        codes.append(char(acc & 0xFF));
    // A data block states its length in one byte, hence at most 255 bytes each. A 40 x 8 picture
    // needs 320 pixel codes, 160 clears and one end code, 1443 bits or 181 bytes, and so fits in
    // one block.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif.append(char(block.size())).append(block);
    }
    // An empty block closes the pixel data and the semicolon closes the file.
    gif.append('\0').append(';');
    return gif;
}

// The image must not be null, and a back end that is not a CSorbelImgBmp makes the cast throw,
// which fails the test. The reference is for use only while img is alive.
const CRPageDib& Dib(const std::unique_ptr<CSorbelImg>& img)
{
    return dynamic_cast<CSorbelImgBmp&>(*img).GetPageDib();
}

// GoogleTest builds a new fixture for each test, so the folder, the file count and the recorded
// messages start afresh, and a test may check the exact number of messages.
class CalsRead : public ::testing::Test {
protected:
    // Pixels for MakeCals: set bits black.
    static QByteArray BlackSet(int w, int h)
    {
        // BilevelRows leaves the ink bits clear, as the TIFF tests want them, so every byte is
        // inverted here, including the padding bits at the end of a row.
        QByteArray p = imgtest::BilevelRows(w, h, Cross);
        for (char& c : p)
            c = char(~c);
        return p;
    }

    // Each call gets a new name (page1.cal, page2.cal), so one test can write several files. A
    // failed write is recorded but does not stop the test; the path is returned anyway.
    QString Write(const QByteArray& bytes)
    {
        const QString path = m_dir + QString("/page%1.cal").arg(++m_count);
        EXPECT_TRUE(vrnotest::WriteFile(path, bytes));
        return path;
    }

    QString m_dir = vrnotest::MakeTempFolder("cals");
    int m_count = 0;
    RMsgBoxRecorder m_messages;
};

TEST_F(CalsRead, TypeOneFileOpensAsABilevelPage)
{
    const QString path = Write(imgtest::MakeCals(100, 30, BlackSet(100, 30), 200));
    const auto img = OpenDwgImgPage(path, true, 0);
    ASSERT_TRUE(img) << m_messages.Texts().join("|").toStdString();
    EXPECT_TRUE(img->IsBilevel());
    // The page bitmap is larger than the picture: 100 columns become 128, a multiple of 32, and 30
    // rows become 32.
    EXPECT_EQ(img->GetWidth(), 128);
    EXPECT_EQ(img->GetHeight(), 32);
    int dpi = 0;
    img->GetResolution(&dpi, nullptr);
    EXPECT_EQ(dpi, 200);
    const CRPageDib& dib = Dib(img);
    // The two added rows lie above the picture, so picture row y is image row y + 2: the black row
    // 5 is found at 7 and the white row 6 at 8.
    const int top = 32 - 30;
    EXPECT_FALSE(IsWhite(dib, 10, top + 20));
    EXPECT_FALSE(IsWhite(dib, 50, top + 5));
    EXPECT_TRUE(IsWhite(dib, 50, top + 6));
    EXPECT_TRUE(img->LoadPage(0));
    EXPECT_EQ(img->GetPageCount(), 1);
}

TEST_F(CalsRead, OtherTypesAndForeignHeadersDoNotOpen)
{
    // Three separate reasons to refuse: a raster type of 2 instead of 1, a first record that does
    // not begin with srcdocid, and a file far shorter than the 2048-byte header. Each adds one
    // message, which the count of 3 confirms.
    EXPECT_FALSE(OpenDwgImg(Write(imgtest::MakeCals(64, 8, BlackSet(64, 8), 200, 2)), true));
    EXPECT_FALSE(OpenDwgImg(Write(imgtest::MakeCals(64, 8, BlackSet(64, 8), 200, 1, "dstdocid: X")), true));
    EXPECT_FALSE(OpenDwgImg(Write(QByteArray("srcdocid: short file")), true));
    EXPECT_EQ(m_messages.Texts().size(), 3);
}

TEST(CalsHeader, FieldsAreReadInsideTheirRecordsOnly)
{
    QByteArray header(2048, ' ');
    // The header is 16 records of 128 bytes, so record 8 starts at 1024 and record 9 at 1152.
    // Replacing exactly as many bytes as the text has keeps the length at 2048 and leaves spaces
    // after the text.
    auto record = [&](int i, const QByteArray& text) { header.replace(i * 128, text.size(), text); };
    record(0, "SRCDOCID: upper case is fine");
    record(6, "rtype: 1");
    record(8, "rpelcnt: 001700,002200");
    record(9, "rdensty: 0200");
    // The second argument is the size of the whole file; the strip is what follows the header,
    // here 5000 - 2048 = 2952 bytes.
    const auto fields = CSorbelImgCal::ReadCalsHeader(header, 5000);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->width, 1700u);
    EXPECT_EQ(fields->height, 2200u);
    EXPECT_EQ(fields->dpi, 200u);
    EXPECT_EQ(fields->stripOffset, 2048u);
    EXPECT_EQ(fields->stripBytes, 5000u - 2048u);

    // A colon in the next record does not count for a record that has none.
    QByteArray noColon = header;
    // Record 8 is filled with x and the next one gets a colon at offset 1154. A search running
    // past the end of record 8 would find that colon and take the size to be 1 x 1.
    noColon.replace(1024, 128, QByteArray(128, 'x'));
    noColon.replace(1152, 14, "  : 000001,001");
    EXPECT_FALSE(CSorbelImgCal::ReadCalsHeader(noColon, 5000));

    // Twelve nines do not fit in 32 bits; the number has to be refused, not wrapped to some
    // plausible width.
    QByteArray huge = header;
    huge.replace(1024, 30, "rpelcnt: 999999999999,00000001");
    EXPECT_FALSE(CSorbelImgCal::ReadCalsHeader(huge, 5000));
    // A file that ends with its header has a strip of zero bytes.
    EXPECT_FALSE(CSorbelImgCal::ReadCalsHeader(header, 2048));
    // Here the stated file size is ample, but the header bytes handed over stop at 2000.
    EXPECT_FALSE(CSorbelImgCal::ReadCalsHeader(header.left(2000), 5000));
}

TEST_F(CalsRead, HostileSizeIsRefusedBeforeDecoding)
{
    QByteArray bytes = imgtest::MakeCals(64, 8, BlackSet(64, 8), 200);
    // The new text has the same 22 bytes as the range it replaces, so the strip stays at its
    // offset. That strip still holds only 64 x 8 pixels; the refusal has to come from the stated
    // size.
    bytes.replace(1024, 22, "rpelcnt: 500000,500000");
    EXPECT_FALSE(OpenDwgImgPage(Write(bytes), true, 0));
    ASSERT_FALSE(m_messages.Texts().isEmpty());
    EXPECT_EQ(m_messages.Texts().front(), "Image size (500000 x 500000)\ncan't be used.");
}

class KitRead : public ::testing::Test {
protected:
    QString Save(const QImage& image, const char* name, const char* format)
    {
        const QString path = m_dir + "/" + name;
        QImageWriter writer(path, format);
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return path;
    }

    QString m_dir = vrnotest::MakeTempFolder("kit");
    RMsgBoxRecorder m_messages;
};

TEST_F(KitRead, PngWithoutResolutionOpensAtTheDefault)
{
    QImage picture(50, 20, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    // Qt writes a resolution into every PNG; leave it out by writing the chunks ourselves
    // through a buffer and dropping pHYs.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QByteArray png = buffer.data();
    const qsizetype phys = png.indexOf("pHYs");
    // The type name follows a 4-byte length, so the cut starts 4 bytes earlier and takes length,
    // type, 9 data bytes and checksum, 21 in all. If the chunk is absent, indexOf gives -1 and
    // nothing is removed.
    if (phys > 4)
        png.remove(phys - 4, 4 + 4 + 9 + 4);
    const QString path = m_dir + "/nores.png";
    ASSERT_TRUE(vrnotest::WriteFile(path, png));
    const auto img = OpenDwgImgPage(path, true, 0);
    ASSERT_TRUE(img);
    int x = 0;
    int y = 0;
    img->GetResolution(&x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 300);
    EXPECT_EQ(img->GetWidth(), 50);
    // Twenty rows become 24 and the four added ones lie on top, which is why the picture's first
    // row is read below as TopRow(4).
    EXPECT_EQ(img->GetHeight(), 24);
    EXPECT_EQ(img->GetCurPage(), 0);
    EXPECT_FALSE(img->LoadPage(1));
    const BYTE* top = Dib(img).TopRow(4);
    EXPECT_EQ(top[2], 255);  // red, stored blue first
    EXPECT_EQ(top[0], 0);
}

TEST_F(KitRead, StatedResolutionsOfPngJpegAndBmp)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // 7874 x 0.0254 is 199.9996, so the reader has to round; cutting off the fraction would give
    // 199. Different values for the two axes also reveal a swap.
    picture.setDotsPerMeterX(7874);  // 200 dots per inch
    picture.setDotsPerMeterY(3937);  // 100
    for (const char* format : {"png", "jpg", "bmp"}) {
        const auto img = OpenDwgImgPage(Save(picture, QByteArray("res.").append(format).constData(), format), true, 0);
        ASSERT_TRUE(img) << format;
        int x = 0;
        int y = 0;
        img->GetResolution(&x, &y);
        EXPECT_EQ(x, 200) << format;
        EXPECT_EQ(y, 100) << format;
    }
}

TEST_F(KitRead, TwoColourPicturesBecomeBilevelPagesWithWhiteSet)
{
    QImage mono(40, 8, QImage::Format_Mono);
    // With white at index 0 the raw bits are the reverse of the page's own order, so copying them
    // without consulting the colour table would turn the page black.
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});  // white first, as some writers do
    mono.fill(0);
    mono.setPixel(3, 2, 1);
    QStringList paths;
    for (const char* format : {"png", "bmp"})
        paths << Save(mono, QByteArray("mono.").append(format).constData(), format);
    // A GIF reads as an indexed picture of two colours, here dark blue and yellow.
    paths << m_dir + "/mono.gif";
    // Neither colour is pure black or white: the darker one has to become ink and the lighter one
    // paper. The lambda captures nothing, so it converts to the plain function pointer MakeGif
    // takes.
    ASSERT_TRUE(vrnotest::WriteFile(paths.back(), MakeGif(40, 8, qRgb(250, 250, 0), qRgb(0, 0, 90),
                                                          [](int x, int y) { return x == 3 && y == 2; })));
    for (const QString& path : paths) {
        const auto img = OpenDwgImgPage(path, true, 0);
        ASSERT_TRUE(img) << path.toStdString();
        EXPECT_TRUE(img->IsBilevel()) << path.toStdString();
        // Eight rows stay eight rows; the picture's row 2 is image row 2.
        EXPECT_FALSE(IsWhite(Dib(img), 3, 2)) << path.toStdString();
        EXPECT_TRUE(IsWhite(Dib(img), 4, 2)) << path.toStdString();
        EXPECT_TRUE(IsWhite(Dib(img), 3, 3)) << path.toStdString();
    }
}

TEST_F(KitRead, RowsAndColumnsAddedAroundAPictureArePaper)
{
    QImage colour(50, 21, QImage::Format_RGB32);
    colour.fill(qRgb(10, 20, 30));
    QImage mono(41, 13, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(0);
    // Both heights gain three rows (21 to 24, 13 to 16). Only the mono picture also gains columns,
    // from 41 to 64, so the column loop does nothing for the colour one.
    for (const QImage& picture : {colour, mono}) {
        const auto img = OpenDwgImgPage(Save(picture, "edge.png", "png"), true, 0);
        ASSERT_TRUE(img);
        const int above = img->GetHeight() - picture.height();
        ASSERT_GT(above, 0);
        QImage shown(img->GetWidth(), img->GetHeight(), QImage::Format_RGB32);
        // Red appears in neither picture, so a pixel that Draw leaves untouched cannot pass for
        // white paper.
        shown.fill(Qt::red);
        {
            QPainter dc(&shown);
            ASSERT_TRUE(img->Draw(dc, {0, 0, shown.width(), shown.height()}, 0));
        }
        for (int y = 0; y < above; ++y)
            EXPECT_EQ(shown.pixel(picture.width() / 2, y), qRgb(255, 255, 255)) << "row " << y;
        for (int x = picture.width(); x < shown.width(); ++x)
            EXPECT_EQ(shown.pixel(x, above + 2), qRgb(255, 255, 255)) << "column " << x;
        EXPECT_NE(shown.pixel(picture.width() / 2, above + 2), qRgb(255, 255, 255)) << "the picture itself";
    }
}

TEST_F(KitRead, GreyJpegIsAnEightBitGreyPage)
{
    QImage grey(24, 8, QImage::Format_Grayscale8);
    grey.fill(128);
    const auto img = OpenDwgImgPage(Save(grey, "grey.jpg", "jpg"), true, 0);
    ASSERT_TRUE(img);
    const CRPageDib& dib = Dib(img);
    EXPECT_EQ(dib.BitCount(), 8);
    // The byte in the row is a palette index and not itself a grey, so it is looked up in the
    // colour table. JPEG is lossy, hence the margin of 3.
    const int v = dib.TopRow(0)[5];
    EXPECT_NEAR(dib.Colors()[v].rgbGreen, 128, 3);
}

TEST_F(KitRead, HostilePngSizeIsRefusedBeforeDecoding)
{
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::white);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    QByteArray png = buffer.data();
    // IHDR width and height (big-endian, just after the chunk type) claim 60000 × 60000.
    const qsizetype ihdr = png.indexOf("IHDR") + 4;
    // 0xEA60 is 234 x 256 + 96 = 60000, written twice with the high byte first.
    const char claim[8] = {0, 0, char(0xEA), 0x60, 0, 0, char(0xEA), 0x60};
    png.replace(ihdr, 8, QByteArray(claim, 8));
    // A chunk's checksum covers the type and the 13 data bytes but not the length. It is renewed
    // so that the size is the only thing to object to; a stale one could get the file refused as
    // damaged.
    const quint32 crc = Crc32(png.mid(ihdr - 4, 4 + 13));
    for (int i = 0; i < 4; ++i)
        png[ihdr + 13 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    const QString path = m_dir + "/huge.png";
    ASSERT_TRUE(vrnotest::WriteFile(path, png));
    EXPECT_FALSE(OpenDwgImgPage(path, true, 0));
    ASSERT_FALSE(m_messages.Texts().isEmpty());
    EXPECT_EQ(m_messages.Texts().front(), "Image size (60000 x 60000)\ncan't be used.");
}

TEST(StatedResolution, HeadersWithoutUnitsStateNone)
{
    // Starting from -1 shows that the function really writes zeros when no resolution is stated.
    int x = -1;
    int y = -1;
    ReadStatedResolution(QByteArray("GIF89a...."), &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // JFIF with units 0 (aspect ratio only).
    const QByteArray jfif("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x48\x00\x48\x00\x00", 20);
    // The literal above is given its length of 20 because it contains zero bytes. Byte 13 holds
    // the units, and the densities after it are 0x48 = 72 both ways.
    ReadStatedResolution(jfif, &x, &y);
    EXPECT_EQ(x, 0);
    QByteArray cm = jfif;
    cm[13] = 2;  // dots per centimetre
    ReadStatedResolution(cm, &x, &y);
    // 72 dots per centimetre x 2.54 = 182.88, rounded to 183.
    EXPECT_EQ(x, 183);
}

}  // namespace

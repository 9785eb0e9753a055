// TIFF output: tags, Group 4 and LZW, the four write modes, the read-only files of the shared
// open layer, and that a failed write leaves no file.
#include "drawing/imaging/SorbelImgBmp.h"
#include "drawing/imaging/TiffWrite.h"
#include "drawing/imaging/tests/ImgFixtures.h"
#include "foundation/SbvPrefs.h"
#include "platform/image/SharedOpen.h"
#include "platform/image/TiffOpen.h"
#include "platform/testing/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>

#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <unistd.h>

using imgtest::IsWhite;

namespace {

// A libtiff error handler of this type receives no user pointer, so the texts have to be collected
// in a global. SetUp empties it for each test.
QStringList g_tiffErrors;

// Stores each error as module, bar, message. The module may be null and is then recorded as empty.
void RecordTiffError(const char* module, const char* fmt, va_list ap)
{
    // Both arguments are filled in by one call, so a percent sign in a path isn't taken for a
    // placeholder.
    g_tiffErrors << QString("%1|%2").arg(module ? module : "", QString::vasprintf(fmt, ap));
}

// The field types must match what libtiff stores for each tag, because TIFFGetField writes through
// untyped variable arguments and the compiler can't check them. A value left at 0 means that the
// tag or the file couldn't be read.
struct TagsRead {
    uint16_t bits = 0, compression = 0, photometric = 0, orientation = 0, planar = 0, unit = 0, samples = 0;
    uint32_t width = 0, length = 0, rowsPerStrip = 0;
    float xres = 0, yres = 0;
    QString software, description, docName, dateTime;
};

// Reads the tags with libtiff directly, so the writer is checked independently of the program's
// own reader. If the file can't be opened, all fields stay at zero or empty.
TagsRead ReadTags(const QString& path)
{
    TagsRead t;
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tif)
        return t;
    // Points into memory owned by the open TIFF, so each text is copied into a QString before
    // TIFFClose.
    char* text = nullptr;
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &t.bits);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &t.compression);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &t.photometric);
    TIFFGetField(tif, TIFFTAG_ORIENTATION, &t.orientation);
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &t.planar);
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &t.unit);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &t.samples);
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &t.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &t.length);
    TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &t.rowsPerStrip);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &t.xres);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &t.yres);
    if (TIFFGetField(tif, TIFFTAG_SOFTWARE, &text))
        t.software = text;
    if (TIFFGetField(tif, TIFFTAG_IMAGEDESCRIPTION, &text))
        t.description = text;
    if (TIFFGetField(tif, TIFFTAG_DOCUMENTNAME, &text))
        t.docName = text;
    if (TIFFGetField(tif, TIFFTAG_DATETIME, &text))
        t.dateTime = text;
    TIFFClose(tif);
    return t;
}

// Repeats the values across every row, so the grey of a column is values[x % count]. The list must
// not be empty.
CRPageDib GreyPage(int w, int h, const std::vector<BYTE>& values)
{
    CRPageDib dib = NewPageDib(w, h, 8);
    dib.SetGreyPalette(true);
    dib.Header()->biXPelsPerMeter = dib.Header()->biYPelsPerMeter = 11811;  // 300 dots per inch
    // Loops over the page's own size rather than w and h, so rows and columns added by rounding
    // are filled as well.
    for (int y = 0; y < dib.Height(); ++y) {
        for (int x = 0; x < dib.Width(); ++x)
            dib.TopRow(y)[x] = values[size_t(x) % values.size()];
    }
    return dib;
}

class TiffWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_tiffErrors.clear();
        // The handler belongs to the whole process. The previous one is kept and put back in
        // TearDown, so other tests aren't affected.
        m_previous = TIFFSetErrorHandler(RecordTiffError);
    }
    void TearDown() override { TIFFSetErrorHandler(m_previous); }

    QString Path(const QString& name) { return m_dir + "/" + name; }

    QString m_dir = vrnotest::MakeTempFolder("tiffw");
    TIFFErrorHandler m_previous = nullptr;
};

// Checks the tags first, then reads the page back, so that a picture written as a negative or with
// shifted rows is noticed too.
TEST_F(TiffWrite, BilevelPageIsGroupFourWithTheFixedTags)
{
    CRPageDib dib = NewPageDib(1728, 2208, 1);
    std::memset(dib.Bits(), 0xFF, size_t(dib.ImageBytes()));
    for (int x = 0; x < 1728; ++x)
        dib.TopRow(100)[x >> 3] = 0;  // one black row
    // Byte 7 holds pixels 56 to 63, and 0xF0 leaves the first four white and makes 60 to 63 black.
    dib.TopRow(500)[7] = 0xF0;
    CSorbelImgBmp page(std::move(dib));
    page.SetResolution(200, 200);
    const QString path = Path("Sheet A-101.tif");
    ASSERT_TRUE(page.WriteTiff(path, 1));

    const TagsRead t = ReadTags(path);
    EXPECT_EQ(t.bits, 1);
    EXPECT_EQ(t.compression, COMPRESSION_CCITTFAX4);
    EXPECT_EQ(t.photometric, PHOTOMETRIC_MINISWHITE);
    EXPECT_EQ(t.width, 1728u);
    EXPECT_EQ(t.length, 2208u);
    // A row of 1728 bits takes 2 × 108 = 216 bytes, and 8192 / 216 gives 37 whole rows.
    EXPECT_EQ(t.rowsPerStrip, 37u);
    EXPECT_EQ(t.xres, 200.0f);
    EXPECT_EQ(t.yres, 200.0f);
    EXPECT_EQ(t.unit, RESUNIT_INCH);
    EXPECT_EQ(t.orientation, ORIENTATION_TOPLEFT);
    EXPECT_EQ(t.planar, PLANARCONFIG_CONTIG);
    EXPECT_EQ(t.samples, 1);
    EXPECT_EQ(t.software, "Corvada 5.0");
    EXPECT_EQ(t.description, "Corvada Generated");
    EXPECT_EQ(t.docName, "Sheet A-101");
    // The time depends on the clock, so only its form is checked.
    EXPECT_TRUE(QRegularExpression("^\\d{4}:\\d\\d:\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(t.dateTime).hasMatch())
        << t.dateTime.toStdString();

    const auto back = OpenDwgImgPage(path, true, 0);
    ASSERT_TRUE(back);
    const CRPageDib& read = dynamic_cast<CSorbelImgBmp&>(*back).GetPageDib();
    EXPECT_FALSE(IsWhite(read, 700, 100));
    EXPECT_TRUE(IsWhite(read, 700, 101));
    EXPECT_FALSE(IsWhite(read, 60, 500));
    EXPECT_TRUE(IsWhite(read, 52, 500));
}

// Writes one grey page at both depths and reads it back. The columns repeat 200, 0 and 255, which
// tests a middle grey as well as both ends of the scale.
TEST_F(TiffWrite, GreyModesAreLzwAtFourAndEightBits)
{
    struct ModeCase {
        int mode;
        int width;
        uint32_t rowsPerStrip;
    };
    // At 8 bits a row of 100 pixels takes 100 bytes, 8192 / 100 = 81 rows. At 4 bits it takes 50
    // bytes, giving 163.
    for (const ModeCase c : {ModeCase{8, 100, 81}, ModeCase{4, 100, 163}}) {
        CSorbelImgBmp page(GreyPage(c.width, 16, {200, 0, 255}));
        const QString path = Path(QString("grey%1.tif").arg(c.mode));
        ASSERT_TRUE(page.WriteTiff(path, c.mode)) << c.mode;
        const TagsRead t = ReadTags(path);
        EXPECT_EQ(t.bits, c.mode);
        EXPECT_EQ(t.compression, COMPRESSION_LZW);
        EXPECT_EQ(t.photometric, PHOTOMETRIC_MINISWHITE);
        EXPECT_EQ(t.rowsPerStrip, c.rowsPerStrip);  // 8192 / (2 × ⌈width × bits / 16⌉)

        const auto back = OpenDwgImgPage(path, true, 0);
        ASSERT_TRUE(back);
        const CRPageDib& read = dynamic_cast<CSorbelImgBmp&>(*back).GetPageDib();
        ASSERT_EQ(read.BitCount(), c.mode);
        auto grey = [&](int x) {
            const BYTE* row = read.TopRow(3);
            // At four bits the even pixel is the high half of the byte and the odd one the low
            // half.
            const int index = c.mode == 8 ? row[x] : ((x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
            return int(read.Colors()[index].rgbGreen);
        };
        // Sixteen levels lie 17 apart, so the nearest one is at most 8.5 away: 200 becomes 12 × 17
        // = 204. Black and white are levels themselves and must come back exactly.
        EXPECT_NEAR(grey(0), 200, c.mode == 8 ? 1 : 9);
        EXPECT_EQ(grey(1), 0);
        EXPECT_EQ(grey(2), 255);
    }
    EXPECT_EQ(TiffRowsPerStrip(1001, 8), 8);
    // One row takes 12500 bytes, more than the 8192 aimed at, so the division gives 0. The strip
    // still gets two rows.
    EXPECT_EQ(TiffRowsPerStrip(100000, 1), 2);
}

// The threshold itself counts as black: 136 is written black and 137 white.
TEST_F(TiffWrite, ModeOneThresholdsAGreyPageAt136)
{
    CSorbelImgBmp page(GreyPage(8, 8, {136, 137, 0, 255}));
    const QString path = Path("bw.tif");
    ASSERT_TRUE(page.WriteTiff(path, 1));
    EXPECT_EQ(ReadTags(path).bits, 1);
    const auto back = OpenDwgImgPage(path, true, 0);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsBilevel());
    const CRPageDib& read = dynamic_cast<CSorbelImgBmp&>(*back).GetPageDib();
    EXPECT_EQ(imgtest::TextOf(read, 8, 1), std::vector<std::string>{"#.#.#.#."});
}

TEST_F(TiffWrite, ModeOneTakesTheUsersThreshold)
{
    CSbvPrefs* prefs = GetAppPrefs();
    ASSERT_NE(prefs, nullptr);
    prefs->WriteInt("GrayCvt/View", 200);
    EXPECT_EQ(GetGrayCvtThreshold(), 200);
    CSorbelImgBmp page(GreyPage(8, 8, {136, 137, 201, 255}));
    const QString path = Path("bw200.tif");
    // The result is kept and asserted only after the setting is restored, since a failed ASSERT
    // would leave the test with the threshold still at 200.
    const bool written = page.WriteTiff(path, 1);
    prefs->WriteInt("GrayCvt/View", 136);  // the tests of one process share their settings
    ASSERT_TRUE(written);
    const auto back = OpenDwgImgPage(path, true, 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(imgtest::TextOf(dynamic_cast<CSorbelImgBmp&>(*back).GetPageDib(), 4, 1),
              std::vector<std::string>{"##.."});
}

// A plain threshold would turn this page wholly black, because 136 isn't above 136. A white share
// near 136 / 255 shows that dithering took place: about 2184 of 4096 pixels, give or take 204.
TEST_F(TiffWrite, ModeTwoDithersAMidGreyPage)
{
    CSorbelImgBmp page(GreyPage(64, 64, {136}));
    const QString path = Path("dither.tif");
    ASSERT_TRUE(page.WriteTiff(path, 2));
    EXPECT_EQ(ReadTags(path).compression, COMPRESSION_CCITTFAX4);
    const auto back = OpenDwgImgPage(path, true, 0);
    ASSERT_TRUE(back);
    const CRPageDib& read = dynamic_cast<CSorbelImgBmp&>(*back).GetPageDib();
    int white = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x)
            white += IsWhite(read, x, y);
    }
    // Grey 136 renders as level 8 of 16 (136); diffusion keeps about that share white.
    EXPECT_NEAR(white, 64 * 64 * 136 / 255, 64 * 64 / 20);
}

TEST_F(TiffWrite, WrittenFilesAreReadOnlyAndARewriteFails)
{
    CSorbelImgBmp page(NewPageDib(32, 8, 1));
    page.SetResolution(300, 300);
    const QString path = Path("once.tif");
    ASSERT_TRUE(page.WriteTiff(path, 1));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), 0);
    const qint64 size = QFileInfo(path).size();
    // Empties the list so that it holds just the errors of the second write.
    g_tiffErrors.clear();
    EXPECT_FALSE(page.WriteTiff(path, 1));
    EXPECT_EQ(g_tiffErrors, QStringList{"TIFFOpen|" + path + ": Cannot open"});
    // The file written first is still there, untouched.
    EXPECT_EQ(QFileInfo(path).size(), size);
    EXPECT_TRUE(OpenDwgImgPage(path, false, 0));
}

// Modes other than read and write give null without a libtiff error. The file exists and is
// readable, so the refusal is due to the mode alone.
TEST_F(TiffWrite, OpenLayerTakesOnlyReadAndWriteModesAndKeepsWritersOut)
{
    CSorbelImgBmp page(NewPageDib(32, 8, 1));
    const QString path = Path("shared.tif");
    ASSERT_TRUE(page.WriteTiff(path, 1));
    g_tiffErrors.clear();
    EXPECT_EQ(OpenTiffShared(path, "a"), nullptr);
    EXPECT_EQ(OpenTiffShared(path, "x"), nullptr);
    EXPECT_TRUE(g_tiffErrors.isEmpty());

    // While a reader holds a file, nobody writes it; two readers are fine.
    const QString other = Path("plain.bin");
    // A plain file is used because written TIFFs are read-only, which would stop a writer whether
    // or not a reader held them.
    ASSERT_TRUE(vrnotest::WriteFile(other, "data"));
    const int reader = OpenShared(other, 'r');
    ASSERT_GE(reader, 0);
    const int second = OpenShared(other, 'r');
    EXPECT_GE(second, 0);
    EXPECT_LT(OpenShared(other, 'w'), 0);
    ::close(reader);
    ::close(second);
    // With both readers closed a writer gets in, and it then keeps readers out in turn.
    const int writer = OpenShared(other, 'w');
    ASSERT_GE(writer, 0);
    EXPECT_LT(OpenShared(other, 'r'), 0);
    ::close(writer);
}

// A back end whose rendering fails after a number of bands, as a page of a damaged file can.
class FailingImg : public CSorbelImgBmp {
public:
    explicit FailingImg(CRPageDib dib, int goodBands) : CSorbelImgBmp(std::move(dib)), m_good(goodBands) {}
    bool Render(QPainter& dc, const RECT& dest, const RECT& src, int flag) override
    {
        // The count is tested before it goes down, so a start value of 1 lets one call through and
        // fails the next. A refused call doesn't reach the base class.
        return m_good-- > 0 && CSorbelImgBmp::Render(dc, dest, src, flag);
    }

private:
    int m_good;
};

// The first page fails after a band has been rendered, when output may already be on disk, and the
// second at its first band. In both cases WriteTiff must return false and leave no file under the
// name.
TEST_F(TiffWrite, FailedBandLeavesNoPartialFile)
{
    // 4000 × 8000 bytes of 8-bit page: bands of the 64 MiB budget need more than one.
    FailingImg page(GreyPage(4000, 8000, {90}), 1);
    const QString path = Path("partial.tif");
    EXPECT_FALSE(page.WriteTiff(path, 8));
    EXPECT_FALSE(QFileInfo::exists(path));

    FailingImg none(GreyPage(64, 64, {90}), 0);
    EXPECT_FALSE(none.WriteTiff(path, 4));
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Index 1 is white in this bitmap while the file stores white as 0, so the bits have to be turned
// round on writing. One black pixel at (5, 1) shows both polarity and position.
TEST_F(TiffWrite, MonoBitmapIsWrittenWithWhiteAsZero)
{
    QImage mono(20, 4, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(1);
    mono.setPixel(5, 1, 0);
    const QString path = Path("grid.tif");
    ASSERT_TRUE(WriteMonoBitmapTiff(path, mono, 1200, 1200));
    EXPECT_EQ(ReadTags(path).xres, 1200.0f);
    const auto back = OpenDwgImgPage(path, true, 0);
    ASSERT_TRUE(back);
    const CRPageDib& read = dynamic_cast<CSorbelImgBmp&>(*back).GetPageDib();
    // Four rows are read back as eight with the added ones on top, so bitmap row 1 is image row 5.
    const int top = read.Height() - 4;
    EXPECT_FALSE(IsWhite(read, 5, top + 1));
    EXPECT_TRUE(IsWhite(read, 6, top + 1));
    EXPECT_TRUE(IsWhite(read, 5, top));
}

}  // namespace

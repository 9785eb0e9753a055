// TIFF pages through the factory: sizes and row placement, pages, photometric rules, palettes,
// resolution units, missing and hostile tags; the factory's own refusals and messages.
#include "drawing/imaging/SorbelImgBmp.h"
#include "drawing/imaging/tests/ImgFixtures.h"
#include "foundation/MsgBox.h"
#include "platform/testing/TestEnv.h"

#include "drawing/imaging/BilevelOps.h"

#include <QFile>
#include <QPainter>

#include <tiffio.h>

#include <gtest/gtest.h>

using imgtest::IsWhite;
using imgtest::TiffPage;

namespace {

// The tests write small TIFF files into a temporary folder, open them through the image factory
// and compare the resulting page with sizes and pixels worked out by hand. Each test gets its own
// fixture object, so the folder and the recorded messages start fresh. Refusals are checked twice:
// by the null image that comes back and by the exact text recorded.
class TiffRead : public ::testing::Test {
protected:
    QString Path(const QString& name) { return m_dir + "/" + name; }

    // Page numbers count from zero here, although the messages shown to users count from one.
    std::unique_ptr<CSorbelImg> Open(const QString& path, int page = 0)
    {
        return OpenDwgImgPage(path, true, page);
    }

    static const CRPageDib& Dib(const std::unique_ptr<CSorbelImg>& img)
    {
        // The cast is to a reference, so an image from another back end throws and fails the test
        // instead of giving a null pointer. The result refers into the image, which has to outlive
        // it.
        return dynamic_cast<CSorbelImgBmp&>(*img).GetPageDib();
    }

    QString m_dir = vrnotest::MakeTempFolder("tiff");
    // Records message texts in the order they are raised, so tests can compare the whole list or
    // just its front.
    RMsgBoxRecorder m_messages;
};

// Black where x + y is a multiple of 97, and the whole top row.
bool Pattern(int x, int y)
{
    // The solid top row marks where the file's first row lands, and the diagonals make a shifted
    // row or column visible.
    return y == 0 || (x + y) % 97 == 0;
}

// Builds the same picture for either photometric rule. The resolution is left at TiffPage's
// default, which the tests read back as 300.
TiffPage BilevelPage(int w, int h, int compression, int photometric)
{
    TiffPage p;
    p.width = w;
    p.height = h;
    p.compression = compression;
    p.photometric = photometric;
    p.pixels = imgtest::BilevelRows(w, h, Pattern);
    // Under this rule a 0 bit is white, so every byte is complemented to keep the picture the
    // same. Without this the page would read back as a negative.
    if (photometric == PHOTOMETRIC_MINISWHITE) {
        for (char& c : p.pixels)
            c = char(~c);
    }
    return p;
}

// Bilevel widths go up to a multiple of 32 and heights to a multiple of 8: 1001 becomes 32 × 32 =
// 1024 columns and 126 × 8 = 1008 rows. The rectangles and sizes must all report the rounded page,
// not the file's own size.
TEST_F(TiffRead, OneBitPageOf1001IsWidenedAndRounded)
{
    const QString path = Path("square.tif");
    ASSERT_TRUE(imgtest::WriteTiff(path, {BilevelPage(1001, 1001, COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE)}));
    const auto img = Open(path);
    ASSERT_TRUE(img);
    EXPECT_TRUE(img->IsBilevel());
    EXPECT_EQ(img->GetWidth(), 1024);
    EXPECT_EQ(img->GetHeight(), 1008);
    EXPECT_EQ(img->GetRect(), (RECT{0, 0, 1024, 1008}));
    EXPECT_EQ(img->GetUnrotatedSize(), (SIZE{1024, 1008}));
    EXPECT_EQ(img->GetSrcRect(), (RECT{0, 0, 1024, 1008}));
    int x = 0;
    int y = 0;
    img->GetResolution(&x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 300);
    EXPECT_TRUE(m_messages.Texts().isEmpty());
}

// Rounding 2201 rows up to 2208 adds 7, and they go above the picture, so file row r is image row
// r + 7. The 28 columns added to 1700 go on the right, which leaves x unchanged.
TEST_F(TiffRead, FileRowsFillTheBottomOfTheRoundedPage)
{
    const QString path = Path("letter.tif");
    ASSERT_TRUE(imgtest::WriteTiff(path, {BilevelPage(1700, 2201, COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE)}));
    const auto img = Open(path);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->GetWidth(), 1728);
    EXPECT_EQ(img->GetHeight(), 2208);
    const CRPageDib& dib = Dib(img);
    // The file's top row (all black) is image row 7; rows 0 … 6 were added above it.
    for (int x = 0; x < 1700; x += 50)
        EXPECT_FALSE(IsWhite(dib, x, 7)) << x;
    // Image row 8 is file row 1, where (1 + 1) % 97 is 2, so this pixel is paper.
    EXPECT_TRUE(IsWhite(dib, 1, 8));
    EXPECT_FALSE(IsWhite(dib, 96, 8));  // (96 + 1) % 97 == 0 in file row 1
    // The rows added above the file's top and the widened columns are paper.
    for (int y = 0; y < 7; ++y)
        EXPECT_TRUE(IsWhite(dib, 10, y)) << y;
    for (int x = 1700; x < 1728; ++x)
        EXPECT_TRUE(IsWhite(dib, x, 100)) << x;
}

// With no black in the source, a dark pixel in the painted result can come only from added rows or
// columns, or from painting.
bool NoInk(int, int) { return false; }

// Both sides of the sheet need filling, 1701 to 1728 and 2201 to 2208. Paper is bit 0 under one
// photometric rule and bit 1 under the other, so filling with a fixed bit value would draw a black
// edge in one of the two rounds.
TEST_F(TiffRead, AWhiteSheetShowsNoEdgeLineAtAnyScale)
{
    for (const int photometric : {PHOTOMETRIC_MINISWHITE, PHOTOMETRIC_MINISBLACK}) {
        TiffPage p;
        p.width = 1701;
        p.height = 2201;
        p.compression = photometric == PHOTOMETRIC_MINISWHITE ? COMPRESSION_CCITTFAX4 : COMPRESSION_NONE;
        p.photometric = photometric;
        p.pixels = imgtest::BilevelRows(p.width, p.height, NoInk);
        if (photometric == PHOTOMETRIC_MINISWHITE) {
            for (char& b : p.pixels)
                b = char(~b);
        }
        const QString path = Path("white.tif");
        // Both rounds use the same name, so the earlier file is removed first. In the first round
        // there is nothing to remove and the ignored result is false.
        QFile::remove(path);
        ASSERT_TRUE(imgtest::WriteTiff(path, {p}));
        const auto img = Open(path);
        ASSERT_TRUE(img);
        // Fit to a window, through the quarter copy, and at full size from the page itself.
        for (const int width : {173, 430, 1728}) {
            // Keeps the page's proportions in whole pixels: width 430 gives 430 × 2208 / 1728 =
            // 549 rows.
            const int height = width * img->GetHeight() / img->GetWidth();
            const RECT dest{0, 0, width, height};
            QImage painted(width, height, QImage::Format_RGB32);
            // Red has a gray value of 87, below the limit of 250 used further down, so a pixel
            // that Draw leaves unpainted counts as dark too.
            painted.fill(Qt::red);
            {
                // The painter lives in its own block so that it has finished with the image before
                // the pixels are read.
                QPainter dc(&painted);
                ASSERT_TRUE(img->Draw(dc, dest, 0));
            }
            int dark = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x)
                    dark += qGray(painted.pixel(x, y)) < 250;
            }
            EXPECT_EQ(dark, 0) << "photometric " << photometric << " at width " << width << ": top row gray "
                               << qGray(painted.pixel(width / 2, 0)) << ", right column gray "
                               << qGray(painted.pixel(width - 1, height / 2));
        }
    }
}

// Starts at the last page, then goes to the middle one and the first, so loading can't depend on
// earlier pages having been read. The three pages differ in size, depth and compression, which
// shows up anything carried over from the page before.
TEST_F(TiffRead, PagesOfAMultiPageFileLoadInAnyOrder)
{
    const QString path = Path("three.tif");
    TiffPage grey;
    grey.width = 40;
    grey.height = 20;
    grey.bitsPerSample = 8;
    grey.photometric = PHOTOMETRIC_MINISBLACK;
    grey.compression = COMPRESSION_LZW;
    grey.xres = grey.yres = 150;
    grey.pixels = QByteArray(40 * 20, char(200));
    ASSERT_TRUE(imgtest::WriteTiff(path, {BilevelPage(64, 32, COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE), grey,
                                          BilevelPage(100, 50, COMPRESSION_LZW, PHOTOMETRIC_MINISBLACK)}));
    auto img = Open(path, 2);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->GetPageCount(), 3);
    EXPECT_EQ(img->GetCurPage(), 2);
    // The file's 100 × 50 becomes 128 × 56, with six rows added on top, so file row 0 is image row
    // 6.
    EXPECT_EQ(img->GetWidth(), 128);
    EXPECT_EQ(img->GetHeight(), 56);
    EXPECT_FALSE(IsWhite(Dib(img), 5, 56 - 50));  // the file's top row is black
    EXPECT_TRUE(IsWhite(Dib(img), 5, 56 - 49));

    // The rotation is set only to show that loading another page puts it back to 0.
    ASSERT_TRUE(img->SetRotation(90));
    ASSERT_TRUE(img->LoadPage(1));
    EXPECT_EQ(img->GetRotation(), 0);
    EXPECT_FALSE(img->IsBilevel());
    EXPECT_EQ(img->GetWidth(), 40);
    // The 20 file rows become 24, so the first of them is image row 4, the one looked at below.
    // The width of 40 stays as it is.
    EXPECT_EQ(img->GetHeight(), 24);
    int dpi = 0;
    img->GetResolution(&dpi, nullptr);
    EXPECT_EQ(dpi, 150);
    const CRPageDib& dib = Dib(img);
    EXPECT_EQ(dib.BitCount(), 8);
    EXPECT_EQ(dib.Colors()[200].rgbRed, 200);  // black is zero: ascending greys
    EXPECT_EQ(dib.TopRow(4)[3], 200);

    ASSERT_TRUE(img->LoadPage(0));
    EXPECT_EQ(img->GetWidth(), 64);
    EXPECT_EQ(img->GetCurPage(), 0);
    // Valid pages are 0 to 2. A refused load must leave the current page as it was.
    EXPECT_FALSE(img->LoadPage(3));
    EXPECT_EQ(img->GetCurPage(), 0);
}

// A scanned sheet's grain: black density changing across the page, so 4 × 4 blocks fall on
// both sides of the thin-line rule.
bool Grain(int x, int y)
{
    // The products are unsigned, so they wrap round instead of overflowing. The result depends on
    // x and y alone, which gives the same grain on every run.
    const quint32 h = quint32(x) * 73856093u ^ quint32(y) * 19349663u;
    // The right side is the percentage of black wanted here, 0 to 59. At x = 90, y = 130 it is 10
    // + 10 = 20, so about a fifth of the pixels around there are black.
    return int((h >> 7) % 100) < (x / 9 + y / 13) % 60;
}

// Compares the window painted from the quarter copy made while reading with a reference built here
// step by step from the full page. The two must agree pixel for pixel, for each way the file can
// state black and white.
TEST_F(TiffRead, BilevelPageIsShownAsTheWholePageReductionShowedIt)
{
    struct FileCase {
        int compression;
        int photometric;
        bool palette;  // two entries, white first
    };
    const QImage::Format format = QImage::Format_RGB32;
    for (const FileCase c : {FileCase{COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE, false},
                             FileCase{COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, false},
                             FileCase{COMPRESSION_LZW, PHOTOMETRIC_PALETTE, true}}) {
        TiffPage p;
        p.width = 1001;
        p.height = 997;
        p.compression = c.compression;
        p.photometric = c.photometric;
        p.pixels = imgtest::BilevelRows(p.width, p.height, Grain);
        // In the palette case entry 0 is white, so its bits are turned round just as for
        // white-is-zero files.
        if (c.photometric != PHOTOMETRIC_MINISBLACK) {
            for (char& b : p.pixels)
                b = char(~b);
        }
        // A TIFF colour map lists all reds, then all greens, then all blues. With two entries each
        // pair reads 65535, 0: white for index 0, black for index 1.
        if (c.palette)
            p.colorMap = {65535, 0, 65535, 0, 65535, 0};
        const QString path = Path("grain.tif");
        QFile::remove(path);
        ASSERT_TRUE(imgtest::WriteTiff(path, {p}));
        const auto img = Open(path);
        ASSERT_TRUE(img);
        auto& page = dynamic_cast<CSorbelImgBmp&>(*img);
        EXPECT_TRUE(page.HasQuarterCopy()) << "made while reading";

        // What the page showed before: the whole page reduced to a quarter after reading, then
        // that copy reduced to the window.
        const CRPageDib& dib = page.GetPageDib();
        // The 1001 × 997 file is held as 1024 × 1000, so the quarter measures 256 × 250.
        const int qw = dib.Width() / 4;
        const int qh = dib.Height() / 4;
        CRPageDib quarter = NewReducedDib(dib, {0, 0, dib.Width(), dib.Height()}, qw, qh, 1, 80);
        // The reduced picture sits at the bottom of its own rounded page. If 250 rows are held as
        // 256, above is 6 and a source top of 40 becomes 40 / 4 + 6 = 16.
        const LONG above = quarter.Height() - qh;
        // The whole page and an inner part. All edges divide by 4, so the source rectangle maps
        // onto the quarter copy without a remainder.
        for (const RECT src : {RECT{0, 0, 1024, 1000}, RECT{100, 40, 1000, 900}}) {
            page.SetSrcRect(src);
            const RECT dest{0, 0, 180, 170};
            CRPageDib expected = NewPageDib(dest.Width(), dest.Height(), 1);
            ReduceBilevel(quarter, {src.left / 4, src.top / 4 + above, src.right / 4, src.bottom / 4 + above},
                          expected, dest.Width(), dest.Height(), 80);
            QImage painted(dest.Width(), dest.Height(), format);
            QImage reference(dest.Width(), dest.Height(), format);
            {
                // Both painters end with this block, before the two images are compared.
                QPainter dc(&painted);
                ASSERT_TRUE(page.Draw(dc, dest, 0));
                QPainter rc(&reference);
                ASSERT_TRUE(BlitDib(rc, expected, dest));
            }
            EXPECT_EQ(painted, reference) << "compression " << c.compression << " from " << src.left;
            // Both black and white blocks are painted: the comparison has something to compare.
            int black = 0;
            for (int y = 0; y < painted.height(); ++y) {
                for (int x = 0; x < painted.width(); ++x)
                    black += qGray(painted.pixel(x, y)) < 128;
            }
            // Of 30600 pixels, more than 3060 and fewer than 27540 must be black, so two blank
            // pictures can't pass as equal.
            EXPECT_GT(black, painted.width() * painted.height() / 10);
            EXPECT_LT(black, painted.width() * painted.height() * 9 / 10);
        }
    }
}

// Index 5 is asked for in a file whose pages are 0 to 2, and the text names page 6. The whole list
// is compared, so a second message would fail the test.
TEST_F(TiffRead, PageBeyondTheFileIsReportedCountedFromOne)
{
    const QString path = Path("pages.tif");
    const TiffPage p = BilevelPage(32, 8, COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE);
    ASSERT_TRUE(imgtest::WriteTiff(path, {p, p, p}));
    EXPECT_FALSE(Open(path, 5));
    EXPECT_EQ(m_messages.Texts(), QStringList{QString("Unable to load page 6 of \"%1\"").arg(path)});
}

TEST_F(TiffRead, PaletteTakesEightOrSixteenBitColourMaps)
{
    // The map holds 16 reds, 16 greens and 16 blues in that order, so green of entry 2 is at 16 +
    // 2 and blue of entry 3 at 32 + 3.
    std::vector<quint16> wide(3 * 16, 0);
    wide[1] = 65535;            // entry 1 red
    // 32896 is 128 × 257, so it scales down to exactly 128.
    wide[16 + 2] = 32896;       // entry 2 half green
    std::vector<quint16> narrow(3 * 16, 0);
    // Scaled as a 16-bit value, 255 would fall to nearly nothing. The red of 255 expected below
    // shows that the narrow map is used as it stands.
    narrow[1] = 255;            // all values up to 255: taken as 8-bit values
    narrow[32 + 3] = 128;
    const std::vector<quint16>* maps[] = {&wide, &narrow};
    for (const std::vector<quint16>* map : maps) {
        TiffPage p;
        p.width = 8;
        p.height = 8;
        p.bitsPerSample = 4;
        p.photometric = PHOTOMETRIC_PALETTE;
        p.colorMap = *map;
        // Two pixels share a byte, the left one in the high half, so each row repeats the indexes
        // 1 and 2. The indexes must arrive unchanged, since colours are looked up later.
        p.pixels = QByteArray(4 * 8, char(0x12));
        const QString path = Path("palette.tif");
        QFile::remove(path);
        ASSERT_TRUE(imgtest::WriteTiff(path, {p}));
        const auto img = Open(path);
        ASSERT_TRUE(img);
        const CRPageDib& dib = Dib(img);
        EXPECT_EQ(dib.BitCount(), 4);
        EXPECT_EQ(dib.Colors()[1].rgbRed, 255);
        EXPECT_EQ(dib.TopRow(0)[0], 0x12);
        if (map == &wide) {
            EXPECT_EQ(dib.Colors()[2].rgbGreen, 128);
        }
    }
}

// The file stores red first and the page in memory blue first. The resolution of 118.11 per
// centimetre is 299.9994 per inch, so it has to be rounded, as cutting it off would give 299.
TEST_F(TiffRead, ColourPagesKeepBlueFirstAndCentimetresBecomeInches)
{
    TiffPage p;
    p.width = 2;
    p.height = 1;
    p.bitsPerSample = 8;
    p.samples = 3;
    p.photometric = PHOTOMETRIC_RGB;
    p.resUnit = RESUNIT_CENTIMETER;
    p.xres = p.yres = 118.11;
    // The length is given because the data contains zero bytes, at which a plain C string would
    // end.
    p.pixels = QByteArray("\xFF\x00\x00\x00\x00\xFF", 6);  // red, blue
    const QString path = Path("rgb.tif");
    ASSERT_TRUE(imgtest::WriteTiff(path, {p}));
    const auto img = Open(path);
    ASSERT_TRUE(img);
    int x = 0;
    int y = 0;
    img->GetResolution(&x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 300);
    // One file row is rounded up to eight, so the picture is in the last of them, row 7.
    const BYTE* row = Dib(img).TopRow(7);
    EXPECT_EQ(row[0], 0);     // blue of the red pixel
    EXPECT_EQ(row[2], 255);   // red
    EXPECT_EQ(row[3], 255);   // blue of the blue pixel
}

TEST_F(TiffRead, MissingOrZeroResolutionIsRefusedWithItsMessage)
{
    // libtiff keeps both resolutions as one field: a file states both or neither.
    TiffPage p = BilevelPage(32, 8, COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE);
    p.writeXRes = false;
    p.writeYRes = false;
    const QString none = Path("nores.tif");
    ASSERT_TRUE(imgtest::WriteTiff(none, {p}));
    EXPECT_FALSE(Open(none));
    // At least two, because more texts may follow. The order of the first two is fixed.
    ASSERT_GE(m_messages.Texts().size(), 2);
    EXPECT_EQ(m_messages.Texts()[0], "TIFF file missing property \"XResolution\"");
    EXPECT_EQ(m_messages.Texts()[1], "TIFF file missing property \"YResolution\"");
    m_messages.Clear();

    // The same page is used again, so both tags have to be switched back on. One zero value is
    // enough for a refusal, even with a usable 200 beside it.
    p.writeXRes = p.writeYRes = true;
    p.xres = 0;
    p.yres = 200;
    const QString zero = Path("zero.tif");
    ASSERT_TRUE(imgtest::WriteTiff(zero, {p}));
    EXPECT_FALSE(Open(zero));
    ASSERT_GE(m_messages.Texts().size(), 1);
    EXPECT_EQ(m_messages.Texts().front().toStdString(), "Image has a zero resolution ( 0,200)\nand can't be used.");
}

// Each file is written successfully but states a size or depth the reader doesn't take. The
// refusal has to come from the header values, before memory is set aside for the page.
TEST_F(TiffRead, HostileHeadersGiveAClearErrorAndNoHugeBlock)
{
    struct Hostile {
        const char* name;
        TiffPage page;
        QString message;
    };
    TiffPage huge = BilevelPage(32, 8, COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE);
    huge.width = 100000;
    huge.height = 100000;
    // Enough for a single row, 100000 / 8 = 12500 bytes. The page as stated would need 100000 such
    // rows, about 1.25 GB.
    huge.pixels = QByteArray(12500, '\0');
    TiffPage deep;
    deep.width = 4;
    deep.height = 4;
    deep.bitsPerSample = 16;
    deep.photometric = PHOTOMETRIC_PALETTE;
    // Sixteen bits per pixel call for 65536 entries in each of the three colours.
    deep.colorMap.assign(3 * 65536, 0);
    deep.pixels = QByteArray(32, '\0');
    TiffPage twoBit = deep;
    twoBit.bitsPerSample = 2;
    twoBit.photometric = PHOTOMETRIC_MINISBLACK;
    twoBit.colorMap.clear();
    // Four pixels of two bits fill one byte, and there are four rows.
    twoBit.pixels = QByteArray(4, '\0');
    const Hostile cases[] = {
        {"huge.tif", huge, "Image size (100000 x 100000)\ncan't be used."},
        {"deep.tif", deep, "Image has 16 bits per pixel\nand can't be used."},
        {"two.tif", twoBit, "Image has 2 bits per pixel\nand can't be used."},
    };
    for (const Hostile& c : cases) {
        // Clears the texts of the case before, so that the front one belongs to this file.
        m_messages.Clear();
        const QString path = Path(c.name);
        ASSERT_TRUE(imgtest::WriteTiff(path, {c.page})) << c.name;
        EXPECT_FALSE(Open(path)) << c.name;
        ASSERT_GE(m_messages.Texts().size(), 1) << c.name;
        EXPECT_EQ(m_messages.Texts().front(), c.message);
    }
}

// The first two files exist, so they are refused for their kind: one has a drawing extension, the
// other none. Five calls fail but four texts are expected, since the caller's flag can ask for
// silence.
TEST_F(TiffRead, FactoryRefusesWhatIsNotAnImageAndNamesMissingFiles)
{
    const QString dxf = Path("plan.dxf");
    const QString bare = Path("plan");
    ASSERT_TRUE(vrnotest::WriteFile(dxf, "0\nSECTION\n"));
    ASSERT_TRUE(vrnotest::WriteFile(bare, "data"));
    EXPECT_FALSE(OpenDwgImg(dxf, true));
    EXPECT_FALSE(OpenDwgImg(bare, true));
    const QString missing = Path("gone.tif");
    EXPECT_FALSE(OpenDwgImg(missing, true));
    EXPECT_FALSE(OpenDwgImgPage(missing, true, 0));
    EXPECT_FALSE(OpenDwgImg(missing, false));
    EXPECT_EQ(m_messages.Texts(), (QStringList{QString("\"%1\" is not a valid image file").arg(dxf),
                                               QString("\"%1\" is not a valid image file").arg(bare),
                                               QString("File \"%1\" doesn't exist").arg(missing),
                                               QString("Drawing File does not exist:\n    %1").arg(missing)}));
}

// The kind is decided from the path text alone, as none of these files is created. A dot in a
// folder name starts no extension, a longer ending such as tifx doesn't match tif, and a bare
// final dot counts as no known kind.
TEST_F(TiffRead, ExtensionTableIsCaseBlindAndExact)
{
    struct KindCase {
        const char* path;
        RDwgImgKind kind;
    };
    const KindCase cases[] = {
        {"a/b.PDF", DwgImgPdf},
        {"x.tif", DwgImgTiff}, {"x.TIFF", DwgImgTiff}, {"x.ivs", DwgImgTiff}, {"x.pln", DwgImgTiff},
        {"x.cal", DwgImgCals},
        {"x.dwg", DwgImgNotImage}, {"x.DXF", DwgImgNotImage},
        {"x.jpeg", DwgImgKit}, {"x.png", DwgImgKit}, {"x.gif", DwgImgKit}, {"x.bmp", DwgImgKit}, {"x.jpg", DwgImgKit},
        {"x.tifx", DwgImgOther}, {"dir.v1/plan", DwgImgOther}, {"c:plan", DwgImgOther}, {"x.", DwgImgOther}};
    for (const KindCase& c : cases)
        EXPECT_EQ(GetDwgImgKind(c.path), c.kind) << c.path;
}

}  // namespace

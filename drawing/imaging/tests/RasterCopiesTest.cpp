// Raster pages made from other back ends: a scanned bitmap taken over, bilevel copies at
// another resolution or size, sheared copies, and the dither and threshold copies.
#include "drawing/imaging/SorbelImgBmp.h"
#include "drawing/imaging/tests/ImgFixtures.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>

using imgtest::IsWhite;

namespace {

// A packed 1-bit bitmap as a scanner hands it over: header, two colours, rows.
QByteArray ScannerDib(int w, int h, bool whiteFirst, bool topDown, bool (*black)(int x, int y))
{
    // Rows are padded to 32 bits, so 20 pixels at 1 bit take 4 bytes and 10 rows take 40.
    const int stride = int(DibStride(w, 1));
    BITMAPINFOHEADER header;
    header.biWidth = w;
    // A negative height is the bitmap format's mark for rows stored top first.
    header.biHeight = topDown ? -h : h;
    header.biBitCount = 1;
    header.biSizeImage = DWORD(stride * h);
    header.biClrUsed = 2;
    header.biXPelsPerMeter = 7874;  // 200 dots per inch
    header.biYPelsPerMeter = 7874;
    RGBQUAD colors[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    // Swapping the colours alone would invert the picture. The choice of bit below follows the
    // same flag, so both orders describe the same black and white pixels.
    if (whiteFirst)
        std::swap(colors[0], colors[1]);
    QByteArray packed(reinterpret_cast<const char*>(&header), sizeof(header));
    packed.append(reinterpret_cast<const char*>(colors), sizeof(colors));
    QByteArray rows(qsizetype(stride) * h, '\0');
    for (int y = 0; y < h; ++y) {
        // Row y of the picture, top first, lies at stored row y (top-down) or h - 1 - y.
        const int stored = topDown ? y : h - 1 - y;
        for (int x = 0; x < w; ++x) {
            // The bit is an index into the colour table: black is entry 1 when white comes first,
            // otherwise entry 0.
            const bool bit = black(x, y) ? whiteFirst : !whiteFirst;
            // The rows start zeroed, so only set bits are written. The leftmost pixel is the high
            // bit: x = 3 sets 0x10 in byte 0. Padding bits stay 0, which is the black index when
            // black comes first, so a reader must not take them for picture.
            if (bit)
                rows[qsizetype(stored) * stride + x / 8] = char(rows[qsizetype(stored) * stride + x / 8] | (0x80 >> (x % 8)));
        }
    }
    return packed + rows;
}

// The ink is off centre both ways, so rows read in the wrong order would put it at the wrong end
// of the page.
bool Corner(int x, int y)
{
    return x < 4 && y < 2;
}

TEST(ScannedPage, TakenOverWithWhiteInTheSetBitsWhateverTheOrder)
{
    // All four layouts hold the same picture and must give the same page.
    for (bool whiteFirst : {false, true}) {
        for (bool topDown : {false, true}) {
            CSorbelImgBmp page;
            ASSERT_TRUE(page.SetFromGlobalDib(ScannerDib(20, 10, whiteFirst, topDown, Corner)));
            // Width rounds up to a multiple of 32 and height to a multiple of 8, so 20 by 10
            // becomes 32 by 16.
            EXPECT_EQ(page.GetWidth(), 32);
            EXPECT_EQ(page.GetHeight(), 16);
            int dpi = 0;
            page.GetResolution(&dpi, nullptr);
            EXPECT_EQ(dpi, 200);
            // The picture's rows fill the bottom of the rounded page.
            const CRPageDib& dib = page.GetPageDib();
            // The 10 picture rows start at page row 16 - 10 = 6, so the ink covers rows 6 and 7,
            // columns 0 to 3. The points (4, 6) and (0, 8) are the first paper beside and below
            // it.
            EXPECT_FALSE(IsWhite(dib, 0, 6)) << whiteFirst << topDown;
            EXPECT_FALSE(IsWhite(dib, 3, 7)) << whiteFirst << topDown;
            EXPECT_TRUE(IsWhite(dib, 4, 6)) << whiteFirst << topDown;
            EXPECT_TRUE(IsWhite(dib, 0, 8)) << whiteFirst << topDown;
            // The rows above the picture and the columns right of it are paper.
            for (const POINT p : {POINT{0, 0}, POINT{31, 5}, POINT{20, 6}, POINT{31, 15}})
                EXPECT_TRUE(IsWhite(dib, p.x, p.y)) << whiteFirst << topDown << " at " << p.x << "," << p.y;
        }
    }
}

TEST(ScannedPage, RefusesBlocksThatAreNotWholeBilevelBitmaps)
{
    CSorbelImgBmp page;
    const QByteArray good = ScannerDib(20, 10, false, false, Corner);
    // One byte short of the last row, then a cut inside the 40-byte header.
    EXPECT_FALSE(page.SetFromGlobalDib(good.left(good.size() - 1)));
    EXPECT_FALSE(page.SetFromGlobalDib(good.left(30)));
    QByteArray eight = good;
    eight[14] = 8;  // biBitCount
    EXPECT_FALSE(page.SetFromGlobalDib(eight));
    QByteArray wide = good;
    const LONG huge = 2000000000;
    // Offset 4 is biWidth. At this width a row needs 250,000,000 bytes, and ten rows pass the
    // range of a signed 32-bit size, so the block must be refused and not measured with a wrapped
    // number.
    std::memcpy(wide.data() + 4, &huge, 4);
    EXPECT_FALSE(page.SetFromGlobalDib(wide));
    EXPECT_FALSE(page.IsLoaded());
}

CRPageDib StripedPage(int w, int h)
{
    CRPageDib dib = NewPageDib(w, h, 1);
    // Set bits are white, so this makes the whole page paper, row padding included, before the
    // left half is inked.
    std::memset(dib.Bits(), 0xFF, size_t(dib.ImageBytes()));
    for (int y = 0; y < h; ++y) {
        // Each byte covers 8 pixels, so the edge falls exactly at w / 2 only when that is a
        // multiple of 8, as for the widths used here.
        for (int x = 0; x < w / 2; x += 8)
            dib.TopRow(y)[x >> 3] = 0;  // left half black
    }
    dib.Header()->biXPelsPerMeter = dib.Header()->biYPelsPerMeter = 11811;  // 300
    return dib;
}

TEST(RasterCopies, CopyAtResolutionScalesThePage)
{
    CSorbelImgBmp source(StripedPage(256, 128));
    // These differ from a new page's mode 1 and level 80, so the checks below show that the values
    // came from the source.
    source.SetEnhance(2, 70);
    CSorbelImgBmp copy;
    ASSERT_TRUE(copy.CopyAtResolution(source, 150, 150));
    EXPECT_TRUE(copy.IsBilevel());
    // Going from 300 to 150 dots per inch halves 256 by 128. The result already sits on the 32 and
    // 8 steps, so no margin is added, and the ink edge moves from column 128 to 64.
    EXPECT_EQ(copy.GetWidth(), 128);
    EXPECT_EQ(copy.GetHeight(), 64);
    int dpi = 0;
    copy.GetResolution(&dpi, nullptr);
    EXPECT_EQ(dpi, 150);
    EXPECT_EQ(copy.GetEnhanceMode(), 2);
    EXPECT_EQ(copy.GetEnhanceLevel(), 70);
    EXPECT_FALSE(IsWhite(copy.GetPageDib(), 10, 30));
    EXPECT_TRUE(IsWhite(copy.GetPageDib(), 100, 30));

    CSorbelImgBmp unknown;
    EXPECT_FALSE(unknown.CopyAtResolution(source, 0, 150));
}

TEST(RasterCopies, RenderFromAGreyPage)
{
    CRPageDib grey = NewPageDib(64, 32, 8);
    grey.SetGreyPalette(true);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x)
            grey.TopRow(y)[x] = x < 32 ? 30 : 220;
    }
    CSorbelImgBmp source(std::move(grey));
    CSorbelImgBmp copy;
    // Doubling moves the edge between dark 30 and light 220 from column 32 to 64, so columns 20
    // and 100 lie well inside each half.
    ASSERT_TRUE(copy.RenderFrom(source, 128, 64));
    EXPECT_EQ(copy.GetWidth(), 128);
    EXPECT_FALSE(IsWhite(copy.GetPageDib(), 20, 20));
    EXPECT_TRUE(IsWhite(copy.GetPageDib(), 100, 20));

    // A size off the bitmap's word and row steps: the margin it gains is paper, even where
    // the picture's ink reaches its right and bottom edges.
    CRPageDib black = NewPageDib(64, 32, 1);
    // The bits are used just as NewPageDib returns them; the ink expected at (49, 20) relies on
    // them being clear, which is black.
    CSorbelImgBmp inked(std::move(black));
    ASSERT_TRUE(copy.RenderFrom(inked, 50, 21));
    const CRPageDib& odd = copy.GetPageDib();
    ASSERT_EQ(odd.Width(), 64);
    ASSERT_EQ(odd.Height(), 24);
    // The last pixel of the 50 by 21 picture. Column 50 and row 21 are the first of the margin.
    EXPECT_FALSE(IsWhite(odd, 49, 20));
    for (const POINT p : {POINT{50, 0}, POINT{63, 10}, POINT{0, 21}, POINT{49, 23}, POINT{63, 23}})
        EXPECT_TRUE(IsWhite(odd, p.x, p.y)) << p.x << "," << p.y;

    CSorbelImgBmp empty;
    // The copy still holds the page from the previous call, so a failed render must also unload
    // it.
    EXPECT_FALSE(copy.RenderFrom(empty, 10, 10));
    EXPECT_FALSE(copy.IsLoaded());
}

TEST(RasterCopies, ShearedCopyKeepsTheSourcesSettings)
{
    CSorbelImgBmp source(StripedPage(1024, 512));
    source.SetEnhance(0, 0);
    CSorbelImgBmp copy;
    ASSERT_TRUE(copy.CopySheared(source, 3));
    // The shear adds 32 columns and 8 rows to the 1024 by 512 source.
    EXPECT_EQ(copy.GetWidth(), 1056);
    EXPECT_EQ(copy.GetHeight(), 520);
    EXPECT_EQ(copy.GetEnhanceMode(), 0);
    int dpi = 0;
    copy.GetResolution(&dpi, nullptr);
    EXPECT_EQ(dpi, 300);
    // Only the bit depth matters here: an 8-bit page is refused.
    CSorbelImgBmp grey(NewPageDib(64, 64, 8));
    EXPECT_FALSE(copy.CopySheared(grey, 3));
}

TEST(RasterCopies, DitherAndThresholdCopiesKeepTheResolution)
{
    CRPageDib grey = NewPageDib(32, 8, 8);
    grey.SetGreyPalette(true);
    std::memset(grey.Bits(), 200, size_t(grey.ImageBytes()));
    grey.Header()->biXPelsPerMeter = grey.Header()->biYPelsPerMeter = 3937;  // 100
    CSorbelImgBmp page(std::move(grey));
    const auto threshold = page.MakeThresholdCopy(136, nullptr);
    ASSERT_TRUE(threshold);
    EXPECT_TRUE(threshold->IsBilevel());
    // Grey 200 lies above the threshold of 136, so it turns into paper.
    EXPECT_TRUE(IsWhite(threshold->GetPageDib(), 5, 5));
    int dpi = 0;
    threshold->GetResolution(&dpi, nullptr);
    EXPECT_EQ(dpi, 100);
    const auto dither = page.MakeDitherCopy(nullptr);
    ASSERT_TRUE(dither);
    dither->GetResolution(&dpi, nullptr);
    EXPECT_EQ(dpi, 100);

    CSorbelImgBmp empty;
    EXPECT_FALSE(empty.MakeDitherCopy(nullptr));
    EXPECT_FALSE(empty.WriteTiff("/nonexistent/never.tif", 1));
}

TEST(RasterDisplay, GreyPagesStretchAndBilevelPagesUseTheReduction)
{
    CRPageDib grey = NewPageDib(100, 100, 8);
    grey.SetGreyPalette(true);
    std::memset(grey.Bits(), 0, size_t(grey.ImageBytes()));
    CSorbelImgBmp page(std::move(grey));
    page.ResetSrcRect();
    QImage view(50, 50, QImage::Format_RGB32);
    view.fill(Qt::white);
    {
        // The painter must be destroyed before the pixels are read, hence the inner scope.
        QPainter dc(&view);
        ASSERT_TRUE(page.Draw(dc, {0, 0, 25, 25}, 0));
    }
    EXPECT_EQ(qGray(view.pixel(10, 10)), 0);
    // Outside the 25 by 25 target the white fill must survive.
    EXPECT_EQ(view.pixel(30, 30), qRgb(255, 255, 255));
    EXPECT_FALSE(page.HasDisplayCache());

    CSorbelImgBmp bilevel(StripedPage(256, 128));
    bilevel.ResetSrcRect();
    // No fill is needed, since the draw covers the whole image. At a quarter of the size the black
    // half ends at column 32.
    QImage shown(64, 32, QImage::Format_RGB32);
    {
        QPainter dc(&shown);
        ASSERT_TRUE(bilevel.StretchDraw(dc, {0, 0, 64, 32}, {0, 0, 256, 128}, SRCCOPY));
    }
    EXPECT_EQ(qGray(shown.pixel(5, 5)), 0);
    EXPECT_EQ(qGray(shown.pixel(60, 5)), 255);
    EXPECT_FALSE(bilevel.HasDisplayCache());
}

}  // namespace

// The TIFF back end and the page reader it shares with CALS files.
#include "drawing/imaging/SorbelImgTiff.h"

#include "drawing/imaging/BilevelOps.h"
#include "drawing/imaging/PagePaper.h"
#include "drawing/imaging/PageRead.h"
#include "foundation/MsgBox.h"
#include "platform/image/TiffOpen.h"

#include <QTimer>

#include <tiffio.h>

#include <cmath>
#include <cstring>

namespace {

// A page this large is read by a worker with a handle of its own, so that turning to it shows
// at once; smaller ones are read on the spot.
constexpr qint64 kReadOnWorkerPixels = qint64(16) << 20;

// What a directory says of its page, checked (with the messages) before a pixel is read.
struct RTiffPagePlan {
    uint32_t width = 0;
    uint32_t length = 0;
    int bits = 0;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    int dpiX = 0;
    int dpiY = 0;
    bool jpegRgb = false;  // JPEG samples in YCbCr, asked for as RGB
};

void ShowMissingProperty(const char* name)
{
    RMessageBox(QString::asprintf("TIFF file missing property \"%s\"", name), MB_OK);
}

void ShowSizeMessage(uint32_t width, uint32_t length)
{
    RMessageBox(QString::asprintf("Image size (%u x %u)\ncan't be used.", width, length), MB_OK);
}

// Sizes and depths come from the file: anything a page bitmap cannot hold is refused here,
// before a block is asked for.
bool CheckPageShape(uint32_t width, uint32_t length, int bits, bool palette)
{
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        RMessageBox(QString::asprintf("Image has %d bits per pixel\nand can't be used.", bits), MB_OK);
        return false;
    }
    if (palette && bits > 8) {
        RMessageBox(QString::asprintf("Image has a palette of %d bits per pixel\nand can't be used.", bits), MB_OK);
        return false;
    }
    if (!PageDibFits(width, length, bits)) {
        ShowSizeMessage(width, length);
        return false;
    }
    return true;
}

void InvertBytes(BYTE* bits, qint64 n)
{
    qint64 i = 0;
    for (; i + 4 <= n; i += 4) {
        quint32 v;
        std::memcpy(&v, bits + i, 4);
        v = ~v;
        std::memcpy(bits + i, &v, 4);
    }
    for (; i < n; ++i)
        bits[i] = BYTE(~bits[i]);
}

// The colour map into a palette page's table; false when the file has none.
bool LoadColorMap(TIFF* tif, CRPageDib& dib, int bits)
{
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
        return false;
    const int n = 1 << bits;
    bool eightBit = true;
    for (int i = 0; i < n; ++i) {
        if (red[i] > 255 || green[i] > 255 || blue[i] > 255)
            eightBit = false;
    }
    const double top = eightBit ? 255.0 : 65535.0;
    RGBQUAD* table = dib.Colors();
    for (int i = 0; i < n; ++i) {
        table[i].rgbRed = BYTE(std::lround(red[i] * 255.0 / top));
        table[i].rgbGreen = BYTE(std::lround(green[i] * 255.0 / top));
        table[i].rgbBlue = BYTE(std::lround(blue[i] * 255.0 / top));
        table[i].rgbReserved = 0;
    }
    return true;
}

bool ReadTiffPlan(TIFF* tif, RTiffPagePlan& plan)
{
    uint16_t bitsPerSample = 1;
    uint16_t samples = 1;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &plan.photometric);

    float xres = 0;
    float yres = 0;
    bool complete = true;
    if (!TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &plan.length)) {
        ShowMissingProperty("ImageLength");
        complete = false;
    }
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &plan.width)) {
        ShowMissingProperty("ImageWidth");
        complete = false;
    }
    if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres)) {
        ShowMissingProperty("XResolution");
        complete = false;
    }
    if (!TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres)) {
        ShowMissingProperty("YResolution");
        complete = false;
    }
    if (!complete)
        return false;
    if (!(xres > 0) || !(yres > 0)) {
        RMessageBox(QString::asprintf("Image has a zero resolution (%2.0f,%2.0f)\nand can't be used.", double(xres),
                                      double(yres)),
                    MB_OK);
        return false;
    }
    const double factor = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    plan.dpiX = int(std::lround(xres * factor));
    plan.dpiY = int(std::lround(yres * factor));

    plan.bits = int(samples) * int(bitsPerSample);
    if (!CheckPageShape(plan.width, plan.length, plan.bits, plan.photometric == PHOTOMETRIC_PALETTE))
        return false;
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &planar);
    if (planar != PLANARCONFIG_CONTIG && samples > 1)
        return false;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    plan.jpegRgb = compression == COMPRESSION_JPEG && plan.photometric == PHOTOMETRIC_YCBCR;
    if (plan.photometric == PHOTOMETRIC_PALETTE) {
        uint16_t* red = nullptr;
        uint16_t* green = nullptr;
        uint16_t* blue = nullptr;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue) {
            ShowMissingProperty("ColorMap");
            return false;
        }
    }
    return true;
}

bool DecodeTiffPage(TIFF* tif, const RTiffPagePlan& plan, CRPageDib& out, CRPageDib& outQuarter, bool* noBlock)
{
    const int bits = plan.bits;
    const uint32_t width = plan.width;
    const uint32_t length = plan.length;
    uint16_t photometric = plan.photometric;
    if (plan.jpegRgb) {
        // Let libtiff hand over RGB samples instead of subsampled YCbCr.
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        photometric = PHOTOMETRIC_RGB;
    }
    CRPageDib dib = NewPageDib(int(width), int(length), bits);
    if (noBlock)
        *noBlock = !dib;
    if (!dib || TIFFScanlineSize64(tif) > uint64_t(dib.Stride()))
        return false;

    // Bilevel pages keep white in the set bits whatever the file's order: the colour table is
    // read first, so each row can be turned round as it arrives.
    bool invert = false;
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
        if (bits == 4 || bits == 8)
            dib.SetGreyPalette(false);
        else
            invert = true;
        break;
    case PHOTOMETRIC_MINISBLACK:
        if (bits == 4 || bits == 8)
            dib.SetGreyPalette(true);
        break;
    case PHOTOMETRIC_PALETTE:
        if (!LoadColorMap(tif, dib, bits))
            return false;
        if (bits == 1) {
            RGBQUAD* t = dib.Colors();
            if (t[0].rgbRed + t[0].rgbGreen + t[0].rgbBlue > t[1].rgbRed + t[1].rgbGreen + t[1].rgbBlue) {
                std::swap(t[0], t[1]);
                invert = true;
            }
        }
        break;
    default:
        break;
    }
    // A bilevel page gets its quarter copy while it is read: each block row of four is reduced
    // as soon as its last row is in, while the rows are still in cache.
    CRPageDib quarter = bits == 1 ? NewPageDib(dib.Width() / 4, dib.Height() / 4, 1) : CRPageDib();
    const int white = PaperByte(dib);
    const qint64 used = qint64(TIFFScanlineSize64(tif));
    if (white >= 0) {
        for (int r = int(length); r < dib.Height(); ++r)
            std::memset(dib.Bits() + qint64(r) * dib.Stride(), white, size_t(dib.Stride()));
    }
    for (uint32_t i = 0; i < length; ++i) {
        const int stored = int(length - 1 - i);
        BYTE* row = dib.Bits() + qint64(stored) * dib.Stride();
        if (TIFFReadScanline(tif, row, i, 0) < 0)
            return false;
        if (invert)
            InvertBytes(row, dib.Stride());
        if (white >= 0)
            WhitenRowTail(row, used, int(width), bits, dib.Stride(), white);
        if (quarter && stored % 4 == 0)
            ReduceQuarterRows(dib, stored / 4, 1, quarter);
    }
    if (quarter) {
        // Blocks of rows above the file's top row were never reduced while reading.
        const int first = int((length + 3) / 4);
        ReduceQuarterRows(dib, first, dib.Height() / 4 - first, quarter);
    }

    if (photometric == PHOTOMETRIC_RGB && (bits == 24 || bits == 32)) {
        // The file keeps red first; device-independent bitmaps keep blue first.
        const int step = bits / 8;
        for (uint32_t i = 0; i < length; ++i) {
            BYTE* row = dib.Bits() + qint64(i) * dib.Stride();
            for (uint32_t x = 0; x < width; ++x)
                std::swap(row[x * step], row[x * step + 2]);
        }
    }
    out = std::move(dib);
    outQuarter = std::move(quarter);
    return true;
}

}  // namespace

bool CSorbelImgBmp::ReadTiffPage(TIFF* tif)
{
    RTiffPagePlan plan;
    if (!ReadTiffPlan(tif, plan))
        return false;
    CRPageDib dib;
    CRPageDib quarter;
    bool noBlock = false;
    if (!DecodeTiffPage(tif, plan, dib, quarter, &noBlock)) {
        if (noBlock)
            ShowSizeMessage(plan.width, plan.length);
        return false;
    }
    m_resX = plan.dpiX;
    m_resY = plan.dpiY;
    SetPage(std::move(dib), std::move(quarter));
    return true;
}

CSorbelImgTiff::CSorbelImgTiff() = default;

CSorbelImgTiff::~CSorbelImgTiff()
{
    CloseTiff();
}

void CSorbelImgTiff::CloseTiff()
{
    if (m_tif) {
        TIFFClose(m_tif);
        m_tif = nullptr;
    }
    m_pageCount = 0;
    m_curPage = -1;
}

bool CSorbelImgTiff::OpenTiff(const QString& path)
{
    Close();
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = OpenTiffShared(path, "r");
    if (!tif)
        return false;
    int count = 1;
    while (!TIFFLastDirectory(tif) && TIFFReadDirectory(tif))
        ++count;
    m_tif = tif;
    m_pageCount = count;
    m_curPage = -1;
    m_path = path;
    return true;
}

bool CSorbelImgTiff::LoadPage(int index)
{
    if (index == m_curPage && m_curPage >= 0)
        return true;
    if (!m_tif || index < 0 || index >= m_pageCount)
        return false;
    if (index != int(TIFFCurrentDirectory(m_tif)) && !TIFFSetDirectory(m_tif, tdir_t(index)))
        return false;
    RTiffPagePlan plan;
    if (!ReadTiffPlan(m_tif, plan))
        return false;
    if (qint64(plan.width) * plan.length > kReadOnWorkerPixels) {
        const QString path = m_path;
        auto read = std::make_unique<CRPageRead>([path, index, plan](CRPageDib& page, CRPageDib& quarter) {
            TIFF* own = OpenTiffShared(path, "r");
            if (!own)
                return false;
            const bool ok = TIFFSetDirectory(own, tdir_t(index)) && DecodeTiffPage(own, plan, page, quarter, nullptr);
            TIFFClose(own);
            return ok;
        });
        m_resX = plan.dpiX;
        m_resY = plan.dpiY;
        StartPageRead(std::move(read), int(plan.width), int(plan.length), plan.bits);
    } else if (!ReadTiffPage(m_tif)) {  // reads the directory again: no message twice
        return false;
    }
    m_curPage = index;
    m_rotation = 0;
    if (m_pageCount == 1) {
        TIFFClose(m_tif);
        m_tif = nullptr;
    }
    return true;
}

void CSorbelImgTiff::OnPageReadFailed() const
{
    // Said once the painting that found it is over.
    const QString text = QString::asprintf("Unable to load page %d of \"%s\"", m_curPage + 1, m_path.toUtf8().constData());
    QTimer::singleShot(0, [text] { RMessageBox(text, MB_OK); });
}

void CSorbelImgTiff::Close()
{
    CloseTiff();
    CSorbelImgBmp::Close();
}

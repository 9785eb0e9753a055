// Fixture files of the imaging tests.
#include "drawing/imaging/tests/ImgFixtures.h"

#include "platform/testing/TestEnv.h"

#include <QFile>

#include <tiffio.h>

#include <cstring>

namespace imgtest {

// A page that libtiff refuses turns the result false but does not stop the loop, so the file is
// closed whatever happens after a successful open.
bool WriteTiff(const QString& path, const std::vector<TiffPage>& pages)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    bool ok = true;
    for (const TiffPage& p : pages) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(p.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(p.height));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(p.bitsPerSample));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(p.samples));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(p.photometric));
        TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(p.compression));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
        // The whole page goes into one strip, which lets MakeCals take the page's Group 4 data
        // from strip 0 alone.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(p.height));
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(p.resUnit));
        if (p.writeXRes)
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, p.xres);
        if (p.writeYRes)
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, p.yres);
        if (!p.colorMap.empty()) {
            // The palette is a block of reds, then greens, then blues: 768 values give n = 256 and
            // blocks that start at 0, 256 and 512.
            const size_t n = p.colorMap.size() / 3;
            std::vector<quint16> map = p.colorMap;
            TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
        }
        const int rowBytes = (p.width * p.bitsPerSample * p.samples + 7) / 8;
        // An incomplete last row is dropped. The loop writes the rows that were given, or one zero
        // row when there are none, so a page can claim a huge height in its tags without a huge
        // file.
        const int rows = rowBytes > 0 ? int(p.pixels.size() / rowBytes) : 0;
        QByteArray row(rowBytes, '\0');
        for (int y = 0; y < std::max(rows, 1) && y < p.height; ++y) {
            if (y < rows)
                std::memcpy(row.data(), p.pixels.constData() + qsizetype(y) * rowBytes, size_t(rowBytes));
            if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0)
                ok = false;
        }
        // This ends the page and starts an empty directory, which is why the tags are set again
        // for every page.
        if (!TIFFWriteDirectory(tif))
            ok = false;
    }
    TIFFClose(tif);
    return ok;
}

QByteArray BilevelRows(int width, int height, bool (*black)(int x, int y))
{
    const int rowBytes = (width + 7) / 8;
    QByteArray pixels(qsizetype(rowBytes) * height, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The rows start black and a white pixel sets its bit, the leftmost pixel in the top
            // bit: x = 10 sets 0x20 in byte 1. Unused bits at the end of a row stay zero.
            if (!black(x, y))
                pixels[qsizetype(y) * rowBytes + x / 8] = char(pixels[qsizetype(y) * rowBytes + x / 8] | (0x80 >> (x % 8)));
        }
    }
    return pixels;
}

QByteArray MakeCals(int width, int height, const QByteArray& pixels, int density, int rtype,
                    const QByteArray& firstRecord)
{
    // The strip comes from libtiff's own Group 4 encoder; its file is thrown away.
    const QString g4 = vrnotest::MakeTempFolder("cals") + "/strip.tif";
    TiffPage page;
    page.width = width;
    page.height = height;
    page.photometric = PHOTOMETRIC_MINISWHITE;
    page.compression = COMPRESSION_CCITTFAX4;
    page.pixels = pixels;
    if (!WriteTiff(g4, {page}))
        return {};
    TIFF* tif = TIFFOpen(QFile::encodeName(g4).constData(), "r");
    if (!tif)
        return {};
    const tmsize_t size = TIFFRawStripSize(tif, 0);
    QByteArray strip(qsizetype(size), '\0');
    TIFFReadRawStrip(tif, 0, strip.data(), size);
    TIFFClose(tif);

    QByteArray header(2048, ' ');
    // The text replaces as many blanks as it is long, so the header keeps its 2048 bytes and
    // record 7 starts at byte 896. A text over 128 bytes would run into the next record.
    auto record = [&](int index, const QByteArray& text) { header.replace(index * 128, text.size(), text); };
    record(0, firstRecord);
    record(1, "dstdocid: TEST");
    record(6, "rtype: " + QByteArray::number(rtype));
    record(7, "rorient: 000,270");
    record(8, QByteArray("rpelcnt: ") + QByteArray::number(width).rightJustified(6, '0') + "," +
                  QByteArray::number(height).rightJustified(6, '0'));
    record(9, "rdensty: " + QByteArray::number(density).rightJustified(4, '0'));
    return header + strip;
}

int TestPswdMgr::Ask(QString& password, bool useRemembered)
{
    // The flag is noted before any return, so a cancelled request is recorded too.
    asked.push_back(useRemembered);
    if (useRemembered && !remembered.isEmpty()) {
        m_last = remembered;
        password = m_last;
        return 1;
    }
    if (answers.isEmpty())
        return 0;
    m_last = answers.takeFirst();
    password = m_last;
    return 1;
}

// Stores what the last successful Ask handed out; a cancelled Ask leaves m_last as it was.
void TestPswdMgr::Remember()
{
    ++rememberCalls;
    remembered = m_last;
}

CRPageDib BilevelFromText(const std::vector<const char*>& rows)
{
    const int h = int(rows.size());
    // The first row sets the width, so the other rows must be at least as long.
    const int w = h ? int(std::strlen(rows[0])) : 0;
    CRPageDib dib = NewPageDib(w, h, 1);
    for (int y = 0; y < h; ++y) {
        BYTE* row = dib.TopRow(y);
        for (int x = 0; x < w; ++x) {
            // White pixels alone are written; the black ones rely on the new bitmap's bits being
            // zero.
            if (rows[size_t(y)][x] != '#')
                row[x >> 3] |= BYTE(0x80 >> (x & 7));
        }
    }
    return dib;
}

// A set bit is white. The position is not checked, so x and y must lie inside the bitmap.
bool IsWhite(const CRPageDib& dib, int x, int y)
{
    return (dib.TopRow(y)[x >> 3] & (0x80 >> (x & 7))) != 0;
}

std::vector<std::string> TextOf(const CRPageDib& dib, int cols, int rows)
{
    std::vector<std::string> text;
    for (int y = 0; y < rows; ++y) {
        std::string line;
        for (int x = 0; x < cols; ++x)
            line += IsWhite(dib, x, y) ? '.' : '#';
        text.push_back(line);
    }
    return text;
}

}  // namespace imgtest

// The TIFF writer: tags, compression, the write modes and the bilevel scanline path.
#include "drawing/imaging/TiffWrite.h"

#include "drawing/imaging/SorbelImgBmp.h"
#include "drawing/imaging/WaitCursor.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/image/TiffOpen.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <tiffio.h>

#include <vector>

namespace {

// Writes one page to a TIFF file in a fixed order: CreateTiffForWrite opens the file and sets its
// tags, the rows go out one by one from the top, and FinishTiffWrite closes the handle and keeps
// or deletes the file. WriteTiff chooses the depth from its mode; modes 1 and 2 may first make a
// converted copy of the page, which then goes through WriteTiff again with mode 1. Bitmap rows
// hold white as 1 but the file wants white as 0, so bilevel rows pass through WriteInvertedRow,
// which fills a buffer the caller reuses from row to row.
bool WriteInvertedRow(TIFF* tif, const BYTE* row, int bytes, int y, std::vector<BYTE>& line)
{
    line.resize(size_t(bytes));
    for (int i = 0; i < bytes; ++i)
        line[size_t(i)] = BYTE(~row[i]);
    return TIFFWriteScanline(tif, line.data(), uint32_t(y), 0) >= 0;
}

}  // namespace

int GetGrayCvtThreshold()
{
    int threshold = 136;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadInt(RPref::GrayCvt_View, threshold);
    return threshold;
}

int TiffRowsPerStrip(int width, int bits)
{
    // Counted in 64 bits, so width × bits cannot overflow an int. A width of 2480 at 1 bit gives
    // 155 words, or 310 bytes a row, and 26 rows; at 8 bits it gives 2480 bytes and 3 rows.
    const qint64 words = (qint64(width) * bits + 15) / 16;
    const qint64 rows = words > 0 ? 8192 / (2 * words) : 2;
    return int(std::max<qint64>(rows, 2));
}

TIFF* CreateTiffForWrite(const QString& path, int width, int height, int dpiX, int dpiY, int bits)
{
    if (bits != 4 && bits != 8)
        bits = 1;
    // Refused before the open, because mode "w" would already create the file or empty an existing
    // one.
    if (width <= 0 || height <= 0)
        return nullptr;
    TIFF* tif = OpenTiffShared(path, "w");
    if (!tif)
        return nullptr;
    // Both byte arrays are named variables so that their data outlives the calls below, which take
    // plain pointers.
    const QByteArray stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1();
    const QByteArray docName = QFileInfo(path).completeBaseName().toUtf8();
    // TIFFSetField takes variable arguments and cannot convert them, so the casts give each number
    // the type libtiff reads for that tag. The chain stops at the first tag refused.
    const bool ok = TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(bits)) &&
                    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(bits == 1 ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW)) &&
                    TIFFSetField(tif, TIFFTAG_DATETIME, stamp.constData()) &&
                    TIFFSetField(tif, TIFFTAG_DOCUMENTNAME, docName.constData()) &&
                    TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, "Corvada Generated") &&
                    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height)) &&
                    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width)) &&
                    TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT)) &&
                    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISWHITE)) &&
                    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG)) &&
                    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH)) &&
                    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(TiffRowsPerStrip(width, bits))) &&
                    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1)) &&
                    TIFFSetField(tif, TIFFTAG_SOFTWARE, "Corvada 5.0") &&
                    TIFFSetField(tif, TIFFTAG_XRESOLUTION, double(dpiX)) &&
                    TIFFSetField(tif, TIFFTAG_YRESOLUTION, double(dpiY));
    if (!ok) {
        FinishTiffWrite(tif, path, false);
        return nullptr;
    }
    return tif;
}

bool FinishTiffWrite(TIFF* tif, const QString& path, bool written)
{
    // TIFFClose returns no result, so the flush comes first on its own to learn whether the last
    // data was written. The file is removed after the close, since some systems refuse to delete
    // an open file.
    const bool flushed = written && TIFFFlush(tif) == 1;
    TIFFClose(tif);
    if (!flushed)
        QFile::remove(path);
    return flushed;
}

bool CSorbelImg::WriteTiff(const QString& path, int mode)
{
    if (!IsLoaded())
        return false;
    if (mode == 2) {
        // The inner block ends the wait cursor once the copy is made, before the writing starts.
        std::unique_ptr<CSorbelImgBmp> copy;
        {
            CRWaitCursor wait;
            copy = MakeDitherCopy(nullptr);
        }
        return copy && copy->WriteTiff(path, 1);
    }
    // A bilevel page comes here even in mode 1, which is what ends the second pass made for a
    // converted copy.
    if (mode != 1 || IsBilevel()) {
        const int bits = (mode == 4 || mode == 8) ? mode : 1;
        TIFF* tif = CreateTiffForWrite(path, m_width, m_height, m_resX, m_resY, bits);
        if (!tif)
            return false;
        const bool written = WriteTiffPage(tif, bits);
        return FinishTiffWrite(tif, path, written);
    }
    const int threshold = GetGrayCvtThreshold();
    std::unique_ptr<CSorbelImgBmp> copy;
    {
        CRWaitCursor wait;
        copy = MakeThresholdCopy(threshold, nullptr);
    }
    return copy && copy->WriteTiff(path, 1);
}

bool CSorbelImgBmp::WriteTiffPage(TIFF* tif, int bits)
{
    if (!IsLoaded())
        return false;
    if (bits != 1 || !IsBilevel())
        return CSorbelImg::WriteTiffPage(tif, bits);
    const CRPageDib& dib = GetPageDib();
    // Just the bytes that hold pixels are written, not the padding up to the stride: 100 pixels
    // take 13 bytes.
    const int bytes = (dib.Width() + 7) / 8;
    std::vector<BYTE> line;
    for (int y = 0; y < dib.Height(); ++y) {
        if (!WriteInvertedRow(tif, dib.TopRow(y), bytes, y, line))
            return false;
    }
    return true;
}

bool WriteMonoBitmapTiff(const QString& path, const QImage& bitmap, int dpiX, int dpiY)
{
    if (bitmap.isNull())
        return false;
    QImage mono = bitmap.convertToFormat(QImage::Format_Mono);
    // The file wants white as 0: rows whose index 0 is white go as they are, others inverted.
    const bool zeroIsWhite = mono.colorCount() == 2 && qGray(mono.color(0)) > qGray(mono.color(1));
    TIFF* tif = CreateTiffForWrite(path, mono.width(), mono.height(), dpiX, dpiY, 1);
    if (!tif)
        return false;
    const int bytes = (mono.width() + 7) / 8;
    std::vector<BYTE> line;
    bool written = true;
    for (int y = 0; y < mono.height() && written; ++y) {
        const BYTE* row = mono.constScanLine(y);
        if (zeroIsWhite) {
            // The row is copied because libtiff takes a buffer it may change, while this row is
            // const.
            line.assign(row, row + bytes);
            written = TIFFWriteScanline(tif, line.data(), uint32_t(y), 0) >= 0;
        } else {
            written = WriteInvertedRow(tif, row, bytes, y, line);
        }
    }
    return FinishTiffWrite(tif, path, written);
}

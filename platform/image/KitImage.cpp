// Common raster formats through Qt's image readers; the stated resolution is read from the
// file header here, since Qt fills in a screen default when a file states none.
#include "platform/image/KitImage.h"

#include <QFile>
#include <QImageReader>

#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// Qt's own limit of one decoded picture, process-wide: as large as the readers' callers allow.
constexpr qint64 kMaxDecodeMegabytes = 1024;

quint32 BigEndian32(const uchar* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

quint16 BigEndian16(const uchar* p)
{
    return quint16((p[0] << 8) | p[1]);
}

qint32 LittleEndian32(const uchar* p)
{
    // The bytes are joined as unsigned so that shifting a high top byte stays well defined; the
    // final cast then lets a stored negative value come out negative.
    return qint32(quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24));
}

int PerMetreToDpi(double perMetre)
{
    // One inch is 0.0254 m, so 2835 per metre gives 72.009 and rounds to 72. Zero and negative
    // input give 0, the value for "not stated".
    return perMetre > 0 ? int(std::lround(perMetre * 0.0254)) : 0;
}

void PngResolution(const uchar* b, qsizetype n, int* x, int* y)
{
    // Chunks start after the 8-byte signature, each with a 4-byte length and a 4-byte type before
    // its data.
    qsizetype at = 8;
    while (at + 8 <= n) {
        const quint32 len = BigEndian32(b + at);
        const QByteArray type(reinterpret_cast<const char*>(b + at + 4), 4);
        // pHYs has to come before the image data, so the search can end at the first IDAT.
        if (type == "IDAT" || type == "IEND")
            return;
        if (type == "pHYs" && len >= 9 && at + 8 + 9 <= n) {
            const uchar* d = b + at + 8;
            // Unit 1 means per metre. With another unit the two numbers give only a pixel aspect
            // ratio, so the caller's zeros stay.
            if (d[8] == 1) {
                *x = PerMetreToDpi(BigEndian32(d));
                *y = PerMetreToDpi(BigEndian32(d + 4));
            }
            return;
        }
        if (len > quint32(n))
            return;
        // Length, type and checksum take 12 bytes besides the data: an IHDR of 13 bytes at offset
        // 8 puts the next chunk at 33.
        at += 12 + qsizetype(len);
    }
}

void JpegResolution(const uchar* b, qsizetype n, int* x, int* y)
{
    qsizetype at = 2;
    while (at + 4 <= n && b[at] == 0xFF) {
        const uchar marker = b[at + 1];
        const quint16 len = BigEndian16(b + at + 2);
        // Compressed data follows the SOS marker (0xDA), so no more segments can be walked. A
        // length counts its own two bytes and cannot be below 2.
        if (marker == 0xDA || len < 2)
            return;
        if (marker == 0xE0 && len >= 16 && at + 4 + 12 <= n && std::memcmp(b + at + 4, "JFIF\0", 5) == 0) {
            const uchar* d = b + at + 4;
            const int units = d[7];
            const int dx = BigEndian16(d + 8);
            const int dy = BigEndian16(d + 10);
            // Unit 1 is dots per inch and unit 2 dots per centimetre, where 118 becomes 299.72 and
            // rounds to 300. Unit 0 states only an aspect ratio and leaves zeros.
            if (units == 1) {
                *x = dx;
                *y = dy;
            } else if (units == 2) {
                *x = int(std::lround(dx * 2.54));
                *y = int(std::lround(dy * 2.54));
            }
            return;
        }
        at += 2 + len;
    }
}

void BmpResolution(const uchar* b, qsizetype n, int* x, int* y)
{
    // The resolution fields exist only in info headers of 40 bytes or more, which follow the
    // 14-byte file header; the shorter old header has none.
    if (n < 14 + 40 || LittleEndian32(b + 14) < 40)
        return;
    *x = PerMetreToDpi(LittleEndian32(b + 38));
    *y = PerMetreToDpi(LittleEndian32(b + 42));
}

// Entries of a GIF's global colour table (0 without one). Qt composes GIF frames in 32 bits,
// so a two-colour drawing is known by its table.
int GifTableColours(const QByteArray& head)
{
    if (head.size() < 13 || !head.startsWith("GIF"))
        return 0;
    const uchar packed = uchar(head[10]);
    // The low three bits hold the table size as a power of two: 0x80 gives 2 entries, 0x87 gives
    // 256.
    return (packed & 0x80) ? 2 << (packed & 7) : 0;
}

// Two-colour indexed pictures are bilevel drawings: keep them as 1-bit pages, white set.
QImage ToMonoWhiteSet(const QImage& image)
{
    QImage mono = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    // The lighter colour must end up at index 1. Bits are flipped while the old table still tells
    // which is lighter; afterwards pure black and white replace both colours.
    if (mono.colorCount() == 2 && qGray(mono.color(0)) > qGray(mono.color(1)))
        mono.invertPixels();
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    return mono;
}

}  // namespace

void ReadStatedResolution(const QByteArray& head, int* dpiX, int* dpiY)
{
    int x = 0;
    int y = 0;
    const auto* b = reinterpret_cast<const uchar*>(head.constData());
    const qsizetype n = head.size();
    if (n >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0)
        PngResolution(b, n, &x, &y);
    else if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8)
        JpegResolution(b, n, &x, &y);
    else if (n >= 2 && b[0] == 'B' && b[1] == 'M')
        BmpResolution(b, n, &x, &y);
    *dpiX = x;
    *dpiY = y;
}

RKitResult ReadKitImage(const QString& path, qint64 maxPixels, RKitImage* out, int* width, int* height)
{
    // Qt's own guard is process-wide; ours below is the one that decides.
    static std::once_flag limitOnce;
    std::call_once(limitOnce, [] { QImageReader::setAllocationLimit(int(kMaxDecodeMegabytes)); });

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return RKitResult::CannotRead;
    // Peeking leaves the file position at the start for the reader. A resolution stored beyond
    // these 64 KiB counts as not stated.
    const QByteArray head = file.peek(64 * 1024);
    QImageReader reader(&file);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.isValid()) {
        if (width)
            *width = size.width();
        if (height)
            *height = size.height();
        if (size.width() <= 0 || size.height() <= 0)
            return RKitResult::CannotRead;
        // The product is taken in 64 bits, since 65536 × 65536 would overflow an int.
        if (qint64(size.width()) * size.height() > maxPixels)
            return RKitResult::TooLarge;
    }
    QImage image = reader.read();
    if (image.isNull())
        return RKitResult::CannotRead;
    if (width)
        *width = image.width();
    if (height)
        *height = image.height();
    // Repeated on the decoded picture, because a reader may be unable to tell the size beforehand.
    if (qint64(image.width()) * image.height() > maxPixels)
        return RKitResult::TooLarge;

    // Filled locally so that `*out` stays untouched on every failure.
    RKitImage result;
    if (GifTableColours(head) == 2 && image.format() != QImage::Format_Mono)
        image = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        result.image = ToMonoWhiteSet(image);
        result.bitsPerPixel = 1;
        break;
    case QImage::Format_Indexed8:
        if (image.colorCount() <= 2) {
            result.image = ToMonoWhiteSet(image);
            result.bitsPerPixel = 1;
        } else {
            result.image = image;
            result.bitsPerPixel = 8;
        }
        break;
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16: {
        QList<QRgb> greys(256);
        for (int i = 0; i < 256; ++i)
            greys[i] = qRgb(i, i, i);
        // The table maps each index to the same grey, so pixel values survive as indexes; 16-bit
        // greys are first reduced to 8.
        result.image = image.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_Indexed8, greys);
        result.bitsPerPixel = 8;
        break;
    }
    default:
        result.image = image.convertToFormat(QImage::Format_BGR888);
        result.bitsPerPixel = 24;
        break;
    }
    if (result.image.isNull())
        return RKitResult::CannotRead;
    ReadStatedResolution(head, &result.dpiX, &result.dpiY);
    *out = std::move(result);
    return RKitResult::Ok;
}

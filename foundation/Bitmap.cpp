// Device-independent bitmaps over bitmap files and QImage.
#include "foundation/Bitmap.h"

#include "foundation/QtRect.h"

#include <QFile>
#include <QPainter>
#include <QResource>

#include <cstring>
#include <optional>

namespace {

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40;

int StrideOf(int width, int bits)
{
    return ((width * bits + 31) / 32) * 4;
}

template <class T>
T ReadAt(const QByteArray& bytes, int offset)
{
    T value{};
    std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return value;
}

int Luminance(const BYTE* quad)
{
    return quad[0] + quad[1] * 2 + quad[2];
}

// The header, the colour table (RGBQUADs) and the rows.
QByteArray MakeBlock(int width, int height, int bits, int stride, const QByteArray& palette, const QByteArray& rows)
{
    BITMAPINFOHEADER header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = WORD(bits);
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD(height * stride);
    header.biClrUsed = DWORD(palette.size() / 4);
    QByteArray block(reinterpret_cast<const char*>(&header), sizeof(header));
    block.append(palette);
    block.append(rows);
    return block;
}

// Black then white.
QByteArray MonoPalette()
{
    const RGBQUAD palette[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    return QByteArray(reinterpret_cast<const char*>(palette), sizeof(palette));
}

constexpr int kCoreHeader = 12;

// Where the rows of a bitmap file lie and how they are laid out.
struct RBmpLayout {
    int width;
    int height;
    bool topDown;  // a negative height in the file: the top row comes first
    int bits;
    int stride;
    DWORD pixelsAt;
    DWORD infoSize;
    int colours;       // entries of the colour table after the header
    int colourSize;    // 3 after a core header, else 4
};

// The layout of a bitmap file of 1, 24 or 32 bits per pixel, and with palettes also of 4 or 8
// bits per pixel, whose colour table and rows are all there; nothing, with the reason,
// otherwise.
std::optional<RBmpLayout> ParseBmp(const QByteArray& bytes, QString& why, bool palettes = false)
{
    why = QStringLiteral("Could not load resource");
    if (bytes.size() < kFileHeader + 4 || bytes.at(0) != 'B' || bytes.at(1) != 'M')
        return std::nullopt;
    const DWORD pixelsAt = ReadAt<DWORD>(bytes, 10);
    const DWORD infoSize = ReadAt<DWORD>(bytes, kFileHeader);
    const bool core = palettes && infoSize == DWORD(kCoreHeader);
    if (core ? bytes.size() < kFileHeader + kCoreHeader
             : infoSize < DWORD(kInfoHeader) || bytes.size() < kFileHeader + kInfoHeader)
        return std::nullopt;
    const LONG width = core ? ReadAt<WORD>(bytes, kFileHeader + 4) : ReadAt<LONG>(bytes, kFileHeader + 4);
    const LONG rawHeight = core ? ReadAt<WORD>(bytes, kFileHeader + 6) : ReadAt<LONG>(bytes, kFileHeader + 8);
    const WORD bits = ReadAt<WORD>(bytes, kFileHeader + (core ? 10 : 14));
    const DWORD compression = core ? DWORD(BI_RGB) : ReadAt<DWORD>(bytes, kFileHeader + 16);
    if (width <= 0 || rawHeight == 0 || compression != BI_RGB)
        return std::nullopt;
    const bool paletted = bits == 4 || bits == 8;
    if (bits != 1 && bits != 24 && bits != 32 && !(palettes && paletted)) {
        why = QString::asprintf("%d bits per pixel not supported", int(bits));
        return std::nullopt;
    }
    // A colour table beyond what the bits can index, or reaching past the file or into the
    // rows, is not believed. Above 8 bits a table is only a hint for showing, and is skipped.
    const qint64 colourSize = core ? 3 : 4;
    const qint64 indexed = bits <= 8 ? qint64(1) << bits : 0;
    const qint64 used = core ? 0 : ReadAt<DWORD>(bytes, kFileHeader + 32);
    const qint64 colours = used != 0 ? used : indexed;
    const qint64 tableEnd = kFileHeader + qint64(infoSize) + colours * colourSize;
    if ((bits <= 8 && colours > indexed) || tableEnd > bytes.size() || (pixelsAt != 0 && tableEnd > qint64(pixelsAt)))
        return std::nullopt;
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    const int stride = StrideOf(width, bits);
    const qint64 expected = qint64(height) * stride;
    const qint64 available = pixelsAt < DWORD(bytes.size()) ? bytes.size() - qint64(pixelsAt) : 0;
    if (available < expected) {
        why = QString::asprintf("Bit transfer failed (%d transferred vs. %d expected", int(available), int(expected));
        return std::nullopt;
    }
    return RBmpLayout{int(width), height, rawHeight < 0, int(bits), stride, pixelsAt, infoSize,
                      int(colours), int(colourSize)};
}

// The file's colour table as RGBQUADs.
QByteArray PaletteOf(const QByteArray& bytes, const RBmpLayout& layout)
{
    QByteArray quads(layout.colours * 4, '\0');
    const char* from = bytes.constData() + kFileHeader + layout.infoSize;
    for (int i = 0; i < layout.colours; ++i)
        std::memcpy(quads.data() + i * 4, from + i * layout.colourSize, 3);
    return quads;
}

}  // namespace

bool CRBitmap::LoadResource(int resourceId, QString* message)
{
    auto fail = [message](const QString& text) {
        if (message)
            *message = text;
        return false;
    };
    QFile file(QStringLiteral(":/Veltrano/BITMAP/%1").arg(resourceId));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Could not load resource"));
    return LoadBytes(file.readAll(), message, false);
}

bool CRBitmap::LoadFile(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QString::asprintf("Can't open \"%s\"\n    (%s)", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    const QByteArray head = file.read(kFileHeader);
    if (head.size() < kFileHeader || head.at(0) != 'B' || head.at(1) != 'M') {
        error = QString::asprintf("\"%s\" isn't a valid bitmap file", qPrintable(path));
        return false;
    }
    // The header's own size is believed only as far as the file and a sane cap go.
    constexpr qint64 kMaxFile = qint64(256) << 20;
    const qint64 declared = qint64(ReadAt<DWORD>(head, 2));
    if (declared < kFileHeader || declared > kMaxFile || declared > file.size()) {
        error = QString::asprintf("\"%s\" file size doesn't match header", qPrintable(path));
        return false;
    }
    const QByteArray rest = file.read(declared - kFileHeader);
    if (rest.size() != declared - kFileHeader) {
        error = QString::asprintf("\"%s\" file size doesn't match header", qPrintable(path));
        return false;
    }
    QString why;
    if (!LoadBytes(head + rest, &why, true)) {
        error = QString::asprintf("\"%s\" isn't a valid bitmap file", qPrintable(path)) + QStringLiteral(": ") + why;
        return false;
    }
    return true;
}

bool CRBitmap::LoadBytes(const QByteArray& bytes, QString* message, bool palettes)
{
    auto fail = [message](const QString& text) {
        if (message)
            *message = text;
        return false;
    };
    QString why;
    const std::optional<RBmpLayout> layout = ParseBmp(bytes, why, palettes);
    if (!layout)
        return fail(why);
    const auto [width, height, topDown, bits, stride, pixelsAt, infoSize, colours, colourSize] = *layout;
    const qint64 expected = qint64(height) * stride;
    QByteArray rows = bytes.mid(int(pixelsAt), int(expected));
    // The block keeps the bottom row first, as the file does unless its height is negative.
    if (topDown) {
        QByteArray flipped(rows.size(), '\0');
        for (int y = 0; y < height; ++y)
            std::memcpy(flipped.data() + y * stride, rows.constData() + (height - 1 - y) * stride, size_t(stride));
        rows = flipped;
    }
    QByteArray palette;
    if (bits == 1) {
        // The block's palette is black then white; a file with the two the other way round keeps
        // its look by inverting its bits.
        const QByteArray given = PaletteOf(bytes, *layout);
        const auto* quads = reinterpret_cast<const BYTE*>(given.constData());
        if (given.size() >= 8 && Luminance(quads) > Luminance(quads + 4)) {
            for (char& c : rows)
                c = char(~c);
        }
        palette = MonoPalette();
    } else if (bits <= 8) {
        palette = PaletteOf(bytes, *layout);
    }
    m_block = MakeBlock(width, height, bits, stride, palette, rows);
    m_nBitsOffset = int(m_block.size() - rows.size());
    m_nWidth = width;
    m_nHeight = height;
    return true;
}

QImage LoadBitmapResource(const QString& path)
{
    const QResource res(path);
    if (!res.isValid())
        return {};
    const QByteArray bytes = res.uncompressedData();
    QString why;
    const std::optional<RBmpLayout> layout = ParseBmp(bytes, why);
    if (!layout || layout->bits == 1)
        return {};
    const auto* rows = reinterpret_cast<const uchar*>(bytes.constData()) + layout->pixelsAt;
    // Top row first in 32 bits on a word boundary: the resource's own pixels, not copied (the
    // bytes stay in the program; a change to the image copies them first).
    if (layout->bits == 32 && layout->topDown && res.compressionAlgorithm() == QResource::NoCompression &&
        reinterpret_cast<quintptr>(rows) % 4 == 0)
        return QImage(rows, layout->width, layout->height, layout->stride, QImage::Format_RGB32);
    QImage image(layout->width, layout->height, QImage::Format_RGB32);
    const int step = layout->bits / 8;
    for (int y = 0; y < layout->height; ++y) {
        const uchar* src = rows + qint64(layout->topDown ? y : layout->height - 1 - y) * layout->stride;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < layout->width; ++x, src += step)
            line[x] = qRgb(src[2], src[1], src[0]);
    }
    return image;
}

void CRBitmap::SetMono(int width, int height, const BYTE* rows, int byteCount)
{
    if (width <= 0 || height <= 0) {
        Free();
        return;
    }
    const int stride = StrideOf(width, 1);
    const int given = width / 8;
    QByteArray bits(height * stride, '\0');
    for (int y = 0; y < height; ++y) {
        const int from = y * given;
        const int count = std::min(given, byteCount - from);
        if (count <= 0)
            break;
        // Rows come top row first; the block keeps the bottom row first.
        std::memcpy(bits.data() + (height - 1 - y) * stride, rows + from, size_t(count));
    }
    m_block = MakeBlock(width, height, 1, stride, MonoPalette(), bits);
    m_nBitsOffset = int(m_block.size() - bits.size());
    m_nWidth = width;
    m_nHeight = height;
}

const BITMAPINFOHEADER* CRBitmap::Header() const
{
    return m_block.isEmpty() ? nullptr : reinterpret_cast<const BITMAPINFOHEADER*>(m_block.constData());
}

int CRBitmap::GetBitCount() const
{
    const BITMAPINFOHEADER* h = Header();
    return h ? h->biBitCount : 0;
}

int CRBitmap::RowBytes() const
{
    return StrideOf(m_nWidth, GetBitCount());
}

QImage CRBitmap::ToImage() const
{
    if (m_block.isEmpty())
        return {};
    const auto* bits = reinterpret_cast<const uchar*>(m_block.constData() + m_nBitsOffset);
    const int stride = RowBytes();
    const int bitCount = GetBitCount();
    if (bitCount == 4 || bitCount == 8)
        return PalettedImage(bits, stride, bitCount);
    QImage::Format format;
    switch (bitCount) {
    case 1: format = QImage::Format_Mono; break;
    case 24: format = QImage::Format_BGR888; break;
    default: format = QImage::Format_RGB32; break;
    }
    QImage view(bits, m_nWidth, m_nHeight, stride, format);
    if (format == QImage::Format_Mono)
        view.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // The view shares the block; the mirrored copy owns its pixels and stands top row first.
    return view.mirrored(false, true);
}

QImage CRBitmap::PalettedImage(const uchar* bits, int stride, int bitCount) const
{
    // Every index the bits can hold has a colour; those beyond the block's table are black.
    QList<QRgb> table(1 << bitCount, qRgb(0, 0, 0));
    const int colours = std::min<int>(int(Header()->biClrUsed), int(table.size()));
    const auto* quads = reinterpret_cast<const RGBQUAD*>(m_block.constData() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < colours; ++i)
        table[i] = qRgb(quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue);
    QImage image(m_nWidth, m_nHeight, QImage::Format_Indexed8);
    image.setColorTable(table);
    for (int y = 0; y < m_nHeight; ++y) {
        const uchar* src = bits + qint64(m_nHeight - 1 - y) * stride;
        uchar* line = image.scanLine(y);
        if (bitCount == 8) {
            std::memcpy(line, src, size_t(m_nWidth));
        } else {
            for (int x = 0; x < m_nWidth; ++x)
                line[x] = x % 2 ? src[x / 2] & 0x0F : src[x / 2] >> 4;
        }
    }
    return image;
}

void CRBitmap::Draw(QPainter& painter, const RECT& dest, const RECT* source) const
{
    if (m_block.isEmpty())
        return;
    const RECT src = source ? *source : RECT{0, 0, m_nWidth, m_nHeight};
    const QImage image = ToImage();
    const bool sameSize = dest.Width() == src.Width() && dest.Height() == src.Height();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (dest.Width() <= 0 || dest.Height() <= 0 || sameSize)
        painter.drawImage(QPoint(dest.left, dest.top), image, ToQRect(src));
    else
        painter.drawImage(ToQRect(dest), image, ToQRect(src));
    painter.restore();
}

void CRBitmap::DrawStretched(QPainter& painter, const RECT& dest, DWORD rop, const RECT* source) const
{
    if (m_block.isEmpty())
        return;
    const RECT src = source ? *source : RECT{0, 0, m_nWidth, m_nHeight};
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    switch (rop) {
    case SRCAND: painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case SRCPAINT: painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    case SRCINVERT: painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case NOTSRCCOPY: painter.setCompositionMode(QPainter::RasterOp_NotSource); break;
    default: break;
    }
    painter.drawImage(ToQRect(dest), ToImage(), ToQRect(src));
    painter.restore();
}

RECT CRBitmap::GetCellRect(int index) const
{
    if (m_nHeight < m_nWidth)
        return {index * m_nHeight, 0, (index + 1) * m_nHeight, m_nHeight};
    return {0, index * m_nWidth, m_nWidth, (index + 1) * m_nWidth};
}

void CRBitmap::Free()
{
    m_block.clear();
    m_nBitsOffset = 0;
    m_nWidth = 0;
    m_nHeight = 0;
}

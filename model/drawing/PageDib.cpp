// Page bitmaps: sizing rules, colour tables and the hand-over to Qt as an image.
#include "model/drawing/PageDib.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// Each half of the byte is reversed through the 16-entry table and the halves change places: 0x12
// has low half 2, which becomes 4 on top, and high half 1, which becomes 8 below, giving 0x48.
constexpr std::array<BYTE, 256> MakeBitReverseTable()
{
    constexpr BYTE nibbles[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    std::array<BYTE, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[size_t(b)] = BYTE((nibbles[b & 15] << 4) | nibbles[b >> 4]);
    return table;
}

constexpr std::array<BYTE, 256> kBitReverse = MakeBitReverseTable();

bool IsPageDepth(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

// The block comes from calloc, so it has to go back through free; the default deleter would use
// delete.
void CRPageDib::FreeBlock::operator()(BYTE* p) const
{
    std::free(p);
}

void CRPageDib::SetGreyPalette(bool ascending)
{
    const int bits = BitCount();
    if (bits != 4 && bits != 8)
        return;
    const int n = 1 << bits;
    // Both divisions are exact, 17 for 4 bits and 1 for 8, so the table runs the full way from 0
    // to 255. Entry 3 of a descending 4-bit table is 255 - 51 = 204.
    const int step = 255 / (n - 1);
    RGBQUAD* colors = Colors();
    for (int i = 0; i < n; ++i) {
        const BYTE v = BYTE(ascending ? i * step : 255 - i * step);
        colors[i] = {v, v, v, 0};
    }
}

QList<QRgb> DibColorTable(const CRPageDib& dib)
{
    QList<QRgb> table;
    const RGBQUAD* colors = dib.Colors();
    for (int i = 0; i < dib.ColorCount(); ++i)
        table.append(qRgb(colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue));
    return table;
}

qint64 DibStride(qint64 width, int bits)
{
    // Adding 31 bits before the shift and then clearing the two low bits rounds up to 4 bytes: 10
    // pixels at 24 bits are 30 bytes and give 32.
    return ((width * bits + 31) >> 3) & ~qint64(3);
}

bool PageDibFits(qint64 width, qint64 height, int bits)
{
    if (!IsPageDepth(bits) || width <= 0 || height <= 0)
        return false;
    // Checking the sides first also keeps the product below within 64 bits.
    if (width > kMaxPageDibSide || height > kMaxPageDibSide)
        return false;
    const qint64 stride = DibStride(width, bits);
    const qint64 rows = (height + 7) & ~qint64(7);
    // The byte limit is held against the pixel rows alone; header and colour table come on top of
    // it.
    return stride * rows <= kMaxPageDibBytes;
}

CRPageDib NewPageDib(int width, int height, int bits)
{
    CRPageDib dib;
    if (!PageDibFits(width, height, bits))
        return dib;
    const qint64 stride = DibStride(width, bits);
    const qint64 rows = (qint64(height) + 7) & ~qint64(7);
    // A 16-bit bitmap gets a full table too: 65,536 entries, 262,144 bytes ahead of the pixels.
    const int colors = bits < 24 ? 1 << bits : 0;
    const qint64 offset = qint64(sizeof(BITMAPINFOHEADER)) + qint64(colors) * qint64(sizeof(RGBQUAD));
    const qint64 size = offset + stride * rows;
    // calloc: pixel bits start at 0, and large blocks come as untouched zero pages.
    BYTE* block = static_cast<BYTE*>(std::calloc(size_t(size), 1));
    if (!block)
        return dib;
    // The block must be in place before Header and Colors are called, since both compute their
    // addresses from it. The bits pointer only points into the block.
    dib.m_block.reset(block);
    dib.m_size = size_t(size);
    dib.m_stride = int(stride);
    dib.m_bits = block + offset;

    BITMAPINFOHEADER* h = dib.Header();
    *h = BITMAPINFOHEADER{};
    // The header takes the widened size, not the one asked for: 1001 pixels at 1 bit have a stride
    // of 128 and become 1024 wide. Callers must read the size back from the bitmap.
    h->biWidth = LONG(stride * 8 / bits);
    h->biHeight = LONG(rows);
    h->biPlanes = 1;
    h->biBitCount = WORD(bits);
    h->biCompression = BI_RGB;
    h->biSizeImage = DWORD(stride * rows);
    h->biClrUsed = DWORD(colors);
    RGBQUAD* table = dib.Colors();
    // The zeroed block already makes entry 0 black, so a 1-bit table needs only its white entry.
    if (bits == 1) {
        table[1] = {255, 255, 255, 0};
    } else if (bits == 4) {
        dib.SetGreyPalette(true);
    }
    return dib;
}

QImage DibRowsToImage(const CRPageDib& dib, int top, int bottom)
{
    if (!dib)
        return {};
    top = std::max(top, 0);
    bottom = std::min(bottom, dib.Height());
    const int rows = bottom - top;
    const int w = dib.Width();
    if (rows <= 0)
        return {};
    const int bits = dib.BitCount();
    QImage::Format format = QImage::Format_Invalid;
    switch (bits) {
    case 1: format = QImage::Format_Mono; break;
    case 4:
    // Qt has no 4-bit format, so those pixels are spread to one byte each and keep their 16-entry
    // colour table.
    case 8: format = QImage::Format_Indexed8; break;
    case 16: format = QImage::Format_RGB555; break;
    case 24: format = QImage::Format_BGR888; break;
    case 32: format = QImage::Format_RGB32; break;
    default: return {};
    }
    QImage image(w, rows, format);
    if (image.isNull())
        return {};
    if (bits <= 8)
        image.setColorTable(DibColorTable(dib));
    for (int y = 0; y < rows; ++y) {
        const BYTE* src = dib.TopRow(top + y);
        uchar* dst = image.scanLine(y);
        switch (bits) {
        case 4:
            // The left pixel of a pair is in the high half of the byte: 0x3A gives 3, then 10.
            for (int x = 0; x < w; ++x)
                dst[x] = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
            break;
        case 32:
            for (int x = 0; x < w; ++x) {
                QRgb v;
                std::memcpy(&v, src + 4 * x, 4);
                // The fourth byte of a 32-bit bitmap pixel carries no colour, while RGB32 expects
                // it to be 0xFF.
                v |= 0xFF000000u;
                std::memcpy(dst + 4 * x, &v, 4);
            }
            break;
        default:
            std::memcpy(dst, src, size_t(std::min<qint64>(image.bytesPerLine(), dib.Stride())));
            break;
        }
    }
    return image;
}

const BYTE* GetBitReverseTable()
{
    return kBitReverse.data();
}

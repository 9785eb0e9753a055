// Page bitmaps: one block holding a packed device-independent bitmap (header, colour table,
// rows bottom row first, each row padded to 4 bytes), with the sizing rules every raster
// back end reports its page sizes by.
#pragma once

#include "platform/wintypes.h"

#include <QImage>

#include <cstddef>
#include <memory>

// Limits of a page bitmap, so that sizes read from a file never ask for a huge block: a
// 36 × 48 inch sheet fits at 300 dots per inch in 24 bits and at 1200 in 1 bit.
inline constexpr qint64 kMaxPageDibBytes = qint64(1) << 30;
inline constexpr qint64 kMaxPageDibSide = qint64(1) << 20;

class CRPageDib {
public:
    CRPageDib() = default;
    CRPageDib(CRPageDib&&) noexcept = default;
    CRPageDib& operator=(CRPageDib&&) noexcept = default;

    explicit operator bool() const { return m_block != nullptr; }

    BITMAPINFOHEADER* Header() { return reinterpret_cast<BITMAPINFOHEADER*>(m_block.get()); }
    const BITMAPINFOHEADER* Header() const { return reinterpret_cast<const BITMAPINFOHEADER*>(m_block.get()); }
    RGBQUAD* Colors() { return reinterpret_cast<RGBQUAD*>(m_block.get() + sizeof(BITMAPINFOHEADER)); }
    const RGBQUAD* Colors() const
    {
        return reinterpret_cast<const RGBQUAD*>(m_block.get() + sizeof(BITMAPINFOHEADER));
    }
    int ColorCount() const { return m_block ? int(Header()->biClrUsed) : 0; }
    // The first pixel row (the bottom row of the picture).
    BYTE* Bits() { return m_bits; }
    const BYTE* Bits() const { return m_bits; }

    int Width() const { return m_block ? Header()->biWidth : 0; }
    int Height() const { return m_block ? Header()->biHeight : 0; }
    int BitCount() const { return m_block ? Header()->biBitCount : 0; }
    int Stride() const { return m_stride; }
    qint64 ImageBytes() const { return qint64(m_stride) * Height(); }
    std::size_t BlockSize() const { return m_size; }

    // Row y counted from the top of the picture.
    BYTE* TopRow(int y) { return m_bits + qint64(Height() - 1 - y) * m_stride; }
    const BYTE* TopRow(int y) const { return m_bits + qint64(Height() - 1 - y) * m_stride; }

    // Grey colour table of a 4- or 8-bit bitmap, starting at black (ascending) or white.
    void SetGreyPalette(bool ascending);

private:
    friend CRPageDib NewPageDib(int width, int height, int bits);
    struct FreeBlock {
        void operator()(BYTE* p) const;
    };
    std::unique_ptr<BYTE, FreeBlock> m_block;
    BYTE* m_bits = nullptr;
    int m_stride = 0;
    std::size_t m_size = 0;
};

// Row length in bytes: width × bits rounded up to whole 32-bit words.
qint64 DibStride(qint64 width, int bits);

// A new page bitmap: the width widened to fill its whole row (stride × 8 / bits), the height
// rounded up to a multiple of 8, all pixel bits 0; 1 bit: entry 0 black, entry 1 white; 4 bits:
// 16 greys ascending; 8 and 16 bits: entries black; 24 and 32 bits: no table. Empty for a size
// of zero or below, a depth other than 1, 4, 8, 16, 24 or 32, or a block above the limits.
CRPageDib NewPageDib(int width, int height, int bits);

// Whether NewPageDib would give a bitmap of this size and depth.
bool PageDibFits(qint64 width, qint64 height, int bits);

// Picture rows top … bottom − 1 (counted from the top) of the bitmap as a top-down image:
// 1 bit as Mono, 4 and 8 bits as Indexed8, 16 bits as RGB555, 24 as BGR888, 32 as RGB32.
QImage DibRowsToImage(const CRPageDib& dib, int top, int bottom);

// The colour table as Qt colours; none for 24 and 32 bits.
QList<QRgb> DibColorTable(const CRPageDib& dib);

// 256 entries: b with its eight bits in reverse order.
const BYTE* GetBitReverseTable();

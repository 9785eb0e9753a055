// A one-bit page image as pattern search reads it: the rows of a packed device-independent
// bitmap, bottom row first, each row whole 16-bit words.
#pragma once

#include "platform/wintypes.h"

#include <QByteArray>

#include <cstdint>

struct RPSrchImage {
    const BYTE* bits = nullptr;  // the bottom row
    int width = 0;               // pixels; placements lie wholly inside it

    int height = 0;
    int stride = 0;              // bytes per row, even
    bool zeroBlack = true;       // palette entry 0 is black

    explicit operator bool() const { return bits && width > 0 && height > 0; }
    int Words() const { return stride / 2; }
    // Row y counted from the top.
    const BYTE* TopRow(int y) const { return bits + std::ptrdiff_t(height - 1 - y) * stride; }
    // Word w of top row y with its black pixels set: pixel 0 is 0x80, pixel 7 0x01, pixel 8
    // 0x8000, pixel 15 0x0100, the bytes of the row in order.
    std::uint16_t BlackWord(int y, int w) const
    {
        const BYTE* p = TopRow(y) + 2 * w;
        const auto word = std::uint16_t(p[0] | (p[1] << 8));
        return zeroBlack ? std::uint16_t(~word) : word;
    }
    bool IsBlack(int x, int y) const
    {
        const BYTE b = TopRow(y)[x >> 3];
        return (((b >> (7 - (x & 7))) & 1) == 0) == zeroBlack;
    }
};

// The image of a packed one-bit bitmap (header, two palette entries, rows); an empty image for
// one that is not 1 plane and 1 bit or is shorter than its rows.
RPSrchImage PSrchImageOfDib(const QByteArray& dib);
RPSrchImage PSrchImageOf(const BITMAPINFOHEADER* header, const RGBQUAD* colors, const BYTE* bits, int stride);

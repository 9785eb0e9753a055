// White paper in the padding of page bitmaps.
#include "drawing/imaging/PagePaper.h"

#include <cstring>

// Fills the unused bits, bytes and rows of a page bitmap with its lightest colour. WhitenPadding
// gets the fill byte here and gives up on -1, an unsupported depth. Palette bitmaps use the
// brightest entry, the first among equals, and at 4 bits it fills both halves: index 7 gives 0x77.
int PaperByte(const CRPageDib& dib)
{
    switch (dib.BitCount()) {
    case 1:
    case 24:
    case 32: return 0xFF;
    case 4:
    case 8: {
        int best = 0;
        for (int i = 1; i < dib.ColorCount(); ++i) {
            const RGBQUAD& c = dib.Colors()[i];
            const RGBQUAD& b = dib.Colors()[best];
            if (c.rgbRed + c.rgbGreen + c.rgbBlue > b.rgbRed + b.rgbGreen + b.rgbBlue)
                best = i;
        }
        return dib.BitCount() == 4 ? (best << 4 | best) : best;
    }
    default: return -1;
    }
}

void WhitenRowTail(BYTE* row, qint64 used, int width, int bits, int stride, int white)
{
    // Ten 1-bit pixels end 2 bits into their second byte, so the mask 0x3F spares those two.
    const int spare = int((qint64(width) * bits) % 8);
    if (spare != 0 && used > 0 && (bits == 1 || bits == 4))
        row[used - 1] = BYTE(row[used - 1] | (white & (0xFF >> spare)));
    if (used < stride)
        std::memset(row + used, white, size_t(stride - used));
}

void WhitenPadding(CRPageDib& dib, int width, int height)
{
    const int white = PaperByte(dib);
    if (white < 0)
        return;
    const qint64 used = (qint64(width) * dib.BitCount() + 7) / 8;
    for (int r = 0; r < dib.Height(); ++r) {
        BYTE* row = dib.Bits() + qint64(r) * dib.Stride();
        // Rows from height on hold no page pixels and are filled whole.
        if (r >= height)
            std::memset(row, white, size_t(dib.Stride()));
        else
            WhitenRowTail(row, used, width, dib.BitCount(), dib.Stride(), white);
    }
}

// Reduction, quarter turns, shears and white counts of page bitmaps.
#include "drawing/imaging/BilevelOps.h"

#include "foundation/BitCount.h"

#include <QtEndian>

#include <cstring>
#include <vector>

namespace {

// Works on packed rows whose first pixel is the top bit, a set bit being white in 1-bit pages.
// Counting goes through a table of set bits indexed by 16-bit values; the quarter copy instead
// counts 16 blocks at once inside 64-bit words. Turns of 1-bit pages move 8 × 8 blocks, those of
// other depths single pixels. Reduction, shear and white counts address rows from Bits(), where
// row 0 is the bottom one, while the quarter turns use TopRow, which counts from the top; mixing
// the two flips the picture.
inline quint32 Word16(const BYTE* row, qint64 word)
{
    return (quint32(row[2 * word]) << 8) | row[2 * word + 1];
}

// Bits first … last − 1 of a row, MSB first, where last − first is at most 25: one 32-bit
// window. The row is read up to 4 bytes past first / 8, so callers keep 4 spare bytes.
inline int CountSmallRange(const BYTE* row, qint64 first, qint64 last, const std::uint8_t* table)
{
    const BYTE* p = row + (first >> 3);
    quint32 v = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
    const int n = int(last - first);
    // For bits 13 … 17, p is byte 1 and n is 5: the left shift by 5 drops bits 8 … 12, the right
    // shift by 27 leaves the five wanted. An offset of 7 plus 25 bits just fills the window. An
    // empty range would shift by 32, which is undefined, so callers test for it first.
    v <<= (first & 7);
    v >>= (32 - n);
    return table[v >> 16] + table[v & 0xFFFF];
}

// 8 × 8 bit transpose: out[j] bit i (MSB first) = in[i] bit j.
inline void Transpose8(const BYTE in[8], BYTE out[8])
{
    quint64 x = 0;
    for (int i = 0; i < 8; ++i)
        x = (x << 8) | in[i];
    // Three rounds swap bits across the diagonal, first within 2 × 2 squares, then pairs within 4
    // × 4 and fours within the whole. t marks where two partners differ, and flipping both there
    // exchanges them.
    quint64 t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x = x ^ t ^ (t << 28);
    for (int i = 7; i >= 0; --i) {
        out[i] = BYTE(x & 0xFF);
        x >>= 8;
    }
}

// Per nibble of x, the number of its set bits (0 … 4).
inline quint64 NibbleCounts(quint64 x)
{
    // Counts per pair of bits first, then adds neighbouring pairs: 1111 becomes 10 10, and 2 + 2
    // gives 4.
    x -= (x >> 1) & 0x5555555555555555ull;
    return (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
}

// Sixteen 4 × 4 blocks side by side, the four rows given as 64-bit words with the row's first
// pixel in the top bit: their quarter pixels, the first block in the top bit of 16.
inline unsigned QuarterOf16(const quint64 rows[4])
{
    quint64 even = 0;  // byte k: white pixels of block 2k, at most 16
    quint64 odd = 0;   // byte k: white pixels of block 2k + 1
    for (int r = 0; r < 4; ++r) {
        const quint64 n = NibbleCounts(rows[r]);
        // Four rows can add up to 16, which no longer fits a nibble, so even and odd blocks are
        // summed in separate bytes.
        even += (n >> 4) & 0x0F0F0F0F0F0F0F0Full;
        odd += n & 0x0F0F0F0F0F0F0F0Full;
    }
    // Adding 128 − 13 to a count of 16 or less sets the byte's top bit exactly when it is 13 or more.
    constexpr quint64 kBias = 0x7373737373737373ull;
    // 12 + 115 gives 127 and leaves the top bit clear, 13 + 115 gives 128 and sets it. The largest
    // sum is 131, so nothing carries into the next byte. The even block is the left one and takes
    // the higher bit of the pair.
    const quint64 t = ((((even + kBias) >> 7) & 0x0101010101010101ull) << 1) | (((odd + kBias) >> 7) & 0x0101010101010101ull);
    // Byte k holds the pixels of blocks 2k and 2k + 1: gather the eight pairs into 16 bits.
    quint64 v = (t | (t >> 6)) & 0x000F000F000F000Full;
    // Each step closes the gap between groups: pairs move by 6, fours by 12 and eights by 24,
    // which keeps the blocks in order.
    v = (v | (v >> 12)) & 0x000000FF000000FFull;
    return unsigned((v | (v >> 24)) & 0xFFFFu);
}

void Turn1Bit(const CRPageDib& src, CRPageDib& dst, int step)
{
    const int oldW = src.Width();
    const int oldH = src.Height();
    const int newW = dst.Width();
    const int newH = dst.Height();
    BYTE m[8];
    BYTE t[8];
    if (step == 180) {
        const BYTE* rev = GetBitReverseTable();
        const qint64 n = src.ImageBytes();
        const BYTE* s = src.Bits();
        BYTE* d = dst.Bits();
        // Reversing the order of all bytes and the bits in each turns rows and columns at once, so
        // a first byte 0x01 ends as a last byte 0x80. This needs rows without padding, or the
        // padding would land on the left.
        for (qint64 i = 0; i < n; ++i)
            d[n - 1 - i] = rev[s[i]];
        return;
    }
    if (step == 90) {
        // Old rows y0 … y0 + 7 become new byte column b, reading from the bottom of the block up.
        for (int b = 0; b < newW / 8; ++b) {
            // The lowest old rows become the leftmost new columns: at a new width of 32, b = 0
            // takes rows 24 … 31 and b = 3 rows 0 … 7.
            const int y0 = newW - 8 - 8 * b;
            // The new width may be rounded up beyond the old height. With 40 old rows and a new
            // width of 64, columns b = 0 … 2 have no source and b = 3 starts at row 32.
            if (y0 < 0 || y0 + 8 > oldH)
                continue;
            for (int a = 0; a < oldW / 8 && 8 * a < newH; ++a) {
                for (int r = 0; r < 8; ++r)
                    m[7 - r] = src.TopRow(y0 + r)[a];
                // The rows were stored bottom first, so t[j] is old column 8a + j read upwards,
                // which is new row 8a + j.
                Transpose8(m, t);
                for (int j = 0; j < 8 && 8 * a + j < newH; ++j)
                    dst.TopRow(8 * a + j)[b] = t[j];
            }
        }
        return;
    }
    // 270: old rows 8b … 8b + 7 become new byte column b, old byte columns from the right.
    for (int b = 0; b < newW / 8 && 8 * b + 8 <= oldH; ++b) {
        for (int a = 0; 8 * a < newH; ++a) {
            const int col = (newH - 8 - 8 * a);
            if (col < 0 || col + 8 > oldW)
                continue;
            for (int r = 0; r < 8; ++r)
                m[r] = src.TopRow(8 * b + r)[col >> 3];
            // Here the rows go in top first, and t is read backwards because the rightmost old
            // column becomes the top new row.
            Transpose8(m, t);
            for (int j = 0; j < 8; ++j)
                dst.TopRow(8 * a + j)[b] = t[7 - j];
        }
    }
}

// At 4 bits the left pixel is the high nibble, and the other nibble of the destination byte must
// survive. The remaining depths are copied as whole bytes.
inline void CopyPixel(const CRPageDib& src, int sx, int sy, CRPageDib& dst, int dx, int dy, int bits)
{
    const BYTE* s = src.TopRow(sy);
    BYTE* d = dst.TopRow(dy);
    if (bits == 4) {
        const int v = (sx & 1) ? (s[sx >> 1] & 0x0F) : (s[sx >> 1] >> 4);
        BYTE& out = d[dx >> 1];
        out = (dx & 1) ? BYTE((out & 0xF0) | v) : BYTE((out & 0x0F) | (v << 4));
        return;
    }
    const int bytes = bits / 8;
    std::memcpy(d + qint64(dx) * bytes, s + qint64(sx) * bytes, size_t(bytes));
}

void TurnPixels(const CRPageDib& src, CRPageDib& dst, int step)
{
    const int bits = src.BitCount();
    const int oldW = src.Width();
    const int oldH = src.Height();
    const int newW = dst.Width();
    const int newH = dst.Height();
    if (step == 180) {
        for (int y = 0; y < oldH; ++y) {
            for (int x = 0; x < oldW; ++x)
                CopyPixel(src, x, y, dst, newW - 1 - x, newH - 1 - y, bits);
        }
        return;
    }
    for (int y = 0; y < newH; ++y) {
        for (int x = 0; x < newW; ++x) {
            // Walks the new pixels and looks up the old ones, the inverse of the turn: for 90
            // degrees new (x, y) comes from old (y, W' − 1 − x). New pixels without a source are
            // left as they are.
            const int sx = step == 90 ? y : newH - 1 - y;
            const int sy = step == 90 ? newW - 1 - x : x;
            if (sx >= 0 && sx < oldW && sy >= 0 && sy < oldH)
                CopyPixel(src, sx, sy, dst, x, y, bits);
        }
    }
}

}  // namespace

qint64 CountBitsInRow(const BYTE* row, qint64 first, qint64 last)
{
    if (last <= first)
        return 0;
    const std::uint8_t* table = GetBitCountTable();
    qint64 w0 = first >> 4;
    // Taken from last − 1, so a range ending on a word boundary does not read the word after it.
    const qint64 w1 = (last - 1) >> 4;
    // For bits 5 … 19 the head mask is 0x07FF, 11 bits of word 0, and the tail mask 0xF000, 4 bits
    // of word 1: 15 in all.
    const quint32 headMask = 0xFFFFu >> (first & 15);
    const quint32 tailMask = (0xFFFFu << (15 - ((last - 1) & 15))) & 0xFFFFu;
    // Within one word both masks must apply together, or the word would be counted twice.
    if (w0 == w1)
        return table[Word16(row, w0) & headMask & tailMask];
    qint64 count = table[Word16(row, w0) & headMask];
    for (++w0; w0 < w1; ++w0)
        count += table[Word16(row, w0)];
    return count + table[Word16(row, w1) & tailMask];
}

// Column edges are worked out once; each destination row then sums the white pixels of its source
// rows per column and judges the blocks at the end. Bits are set but not cleared, so the
// destination has to arrive zeroed.
void ReduceBilevel(const CRPageDib& src, const RECT& rect, CRPageDib& dest, int w, int h, int level)
{
    if (!src || !dest || src.BitCount() != 1 || (dest.BitCount() != 1 && dest.BitCount() != 4))
        return;
    const qint64 W = rect.Width();
    const qint64 R = rect.Height();
    w = std::min(w, dest.Width());
    h = std::min(h, dest.Height());
    if (W <= 0 || R <= 0 || w <= 0 || h <= 0)
        return;
    const int srcW = src.Width();
    const int srcH = src.Height();
    const bool grey = dest.BitCount() == 4;

    std::vector<qint64> c0(static_cast<size_t>(w));
    std::vector<qint64> c1(static_cast<size_t>(w));
    for (int i = 0; i < w; ++i) {
        // Neighbouring blocks share an edge, so no source column is lost: 10 columns into 4 give
        // the edges 0, 2, 5, 7, 10.
        qint64 a = rect.left + i * W / w;
        // At least one source column when enlarging: 2 columns into 4 use column 0 twice and then
        // column 1 twice.
        qint64 b = std::max(a + 1, rect.left + (i + 1) * W / w);
        c0[size_t(i)] = std::clamp<qint64>(a, 0, srcW);
        c1[size_t(i)] = std::clamp<qint64>(b, 0, srcW);
    }
    const std::uint8_t* table = GetBitCountTable();
    // At exactly four to one, from a byte boundary and inside the page, the clamping above changed
    // nothing and block i is simply nibble i.
    const bool quarter = W == 4 * qint64(w) && (rect.left & 7) == 0 && rect.left >= 0 && rect.right <= srcW;
    std::vector<qint64> white(static_cast<size_t>(w));
    // Each source row is copied with spare zero bytes so the 32-bit windows never read past it.
    std::vector<BYTE> row(size_t(src.Stride()) + 4);
    // The rectangle counts from the top and the stored rows from the bottom: in a page of 800
    // rows, a bottom of 600 starts at stored row 200.
    const qint64 base = qint64(srcH) - rect.bottom;
    for (int j = 0; j < h; ++j) {
        const qint64 r0 = base + j * R / h;
        const qint64 r1 = std::max(r0 + 1, base + (j + 1) * R / h);
        const qint64 ra = std::clamp<qint64>(r0, 0, srcH);
        const qint64 rb = std::clamp<qint64>(r1, 0, srcH);
        std::fill(white.begin(), white.end(), 0);
        for (qint64 r = ra; r < rb; ++r) {
            std::memcpy(row.data(), src.Bits() + r * src.Stride(), size_t(src.Stride()));
            if (quarter) {
                // Blocks four pixels wide on nibble boundaries: one table entry a block.
                const BYTE* bytes = row.data() + (rect.left >> 3);
                for (int i = 0; i < w; ++i) {
                    const BYTE b = bytes[i >> 1];
                    white[size_t(i)] += table[(i & 1) ? (b & 0x0F) : (b >> 4)];
                }
                continue;
            }
            for (int i = 0; i < w; ++i) {
                const qint64 a = c0[size_t(i)];
                const qint64 b = c1[size_t(i)];
                if (b - a <= 25)
                    white[size_t(i)] += b > a ? CountSmallRange(row.data(), a, b, table) : 0;
                else
                    white[size_t(i)] += CountBitsInRow(row.data(), a, b);
            }
        }
        BYTE* out = dest.Bits() + qint64(j) * dest.Stride();
        for (int i = 0; i < w; ++i) {
            // The area after clamping, so a block half outside the page is judged by the pixels it
            // really has.
            const qint64 B = (c1[size_t(i)] - c0[size_t(i)]) * (rb - ra);
            const qint64 C = white[size_t(i)];
            if (C <= 0 || B <= 0)
                continue;
            if (grey) {
                // The − 1 keeps full white within 4 bits: of 16 pixels, 16 white give 255 / 16 =
                // 15, 8 give 7 and 1 gives 0.
                const int index = int((16 * C - 1) / B);
                out[i >> 1] |= BYTE((i & 1) ? index : index << 4);
            } else if (C == B || 100 * C > qint64(level) * B) {
                // At level 80 a block of 16 needs 13 white pixels, as 1300 exceeds 1280 and 1200
                // does not. The test for C == B keeps a fully white block white at level 100,
                // where the comparison alone would fail.
                out[i >> 3] |= BYTE(0x80 >> (i & 7));
            }
        }
    }
}

CRPageDib NewReducedDib(const CRPageDib& src, const RECT& rect, int w, int h, int mode, int level)
{
    CRPageDib dest = NewPageDib(w, h, mode == 2 ? 4 : 1);
    if (dest)
        ReduceBilevel(src, rect, dest, w, h, level);
    return dest;
}

CRPageDib NewQuarterDib(const CRPageDib& page)
{
    if (!page || page.BitCount() != 1)
        return {};
    CRPageDib quarter = NewPageDib(page.Width() / 4, page.Height() / 4, 1);
    if (quarter)
        ReduceQuarterRows(page, 0, page.Height() / 4, quarter);
    return quarter;
}

// Tests neither the bitmaps nor the depth; NewQuarterDib does so before it calls.
void ReduceQuarterRows(const CRPageDib& page, int first, int count, CRPageDib& quarter)
{
    const qint64 stride = page.Stride();
    first = std::max(first, 0);
    // Cut to the rows both bitmaps have: with 100 quarter rows, first 96 and count 10 leave 4. A
    // start beyond the end makes the count negative and the loop does not run.
    count = std::min(count, std::min(page.Height() / 4, quarter.Height()) - first);
    // Four source bytes make one byte of output, so a narrower quarter row would be overrun.
    if (stride / 4 > quarter.Stride())
        return;
    quint64 rows[4];
    for (int j = first; j < first + count; ++j) {
        const BYTE* in = page.Bits() + 4 * qint64(j) * stride;
        BYTE* out = quarter.Bits() + qint64(j) * quarter.Stride();
        qint64 x = 0;
        // Eight bytes are 64 pixels, or 16 blocks, and give two bytes. Reading big-endian puts the
        // first pixel in the top bit, as QuarterOf16 expects.
        for (; x + 8 <= stride; x += 8, out += 2) {
            for (int r = 0; r < 4; ++r)
                rows[r] = qFromBigEndian<quint64>(in + r * stride + x);
            const unsigned bits = QuarterOf16(rows);
            out[0] = BYTE(bits >> 8);
            out[1] = BYTE(bits);
        }
        // Rows are whole 32-bit words: at most one word is left.
        if (x < stride) {
            for (int r = 0; r < 4; ++r)
                rows[r] = quint64(qFromBigEndian<quint32>(in + r * stride + x)) << 32;
            // The last word sits in the upper half, so its eight blocks are the high byte; the low
            // byte comes from the zero filling and is dropped.
            out[0] = BYTE(QuarterOf16(rows) >> 8);
        }
    }
}

CRPageDib TurnPageDib(const CRPageDib& src, int step)
{
    if (!src || (step != 90 && step != 180 && step != 270))
        return {};
    const int bits = src.BitCount();
    const bool quarter = step != 180;
    // A quarter turn swaps width and height, a half turn keeps them.
    CRPageDib dst = NewPageDib(quarter ? src.Height() : src.Width(), quarter ? src.Width() : src.Height(), bits);
    if (!dst)
        return {};
    std::memcpy(dst.Colors(), src.Colors(), size_t(src.ColorCount()) * sizeof(RGBQUAD));
    if (bits == 1)
        Turn1Bit(src, dst, step);
    else
        TurnPixels(src, dst, step);
    return dst;
}

void CopyBits(const BYTE* src, qint64 sx, BYTE* dst, qint64 dx, qint64 n)
{
    while (n > 0) {
        const int dbit = int(dx & 7);
        // Each pass fills at most one destination byte. Copying 10 bits from 6 to 3 takes 5 bits
        // up to the byte's end, then 5 more from 11 to 8.
        const int take = int(std::min<qint64>(8 - dbit, n));
        const qint64 sbyte = sx >> 3;
        const int sbit = int(sx & 7);
        quint32 v = quint32(src[sbyte]) << 8;
        // The next source byte is read only when the bits reach into it, so a run ending with the
        // row's last byte stays inside the row.
        if (sbit + take > 8)
            v |= src[sbyte + 1];
        v = ((v << sbit) & 0xFFFFu) >> (16 - take);
        const int shift = 8 - dbit - take;
        const BYTE mask = BYTE(((0xFFu >> dbit) & (0xFFu << shift)) & 0xFFu);
        BYTE& out = dst[dx >> 3];
        // Bits of the destination byte outside the run keep their value.
        out = BYTE((out & ~mask) | ((v << shift) & mask));
        sx += take;
        dx += take;
        n -= take;
    }
}

CRPageDib ShearBilevel(const CRPageDib& src, int amount)
{
    if (!src || src.BitCount() != 1 || amount == 0)
        return {};
    const qint64 W = src.Width();
    const qint64 H = src.Height();
    const int m = amount < 0 ? -amount : amount;
    // Chosen so the blocks come out about square: 1600 × 2400 with amount 3 gives 4 column strips
    // and 6 row strips, both 400 pixels across.
    const qint64 n = std::max<qint64>(1, qint64(double(H) * (m + 1) / double(W) + 0.5));
    if (m >= H || n > W)
        return {};
    if (!PageDibFits(W + n - 1, H + m, 1))
        return {};
    CRPageDib dst = NewPageDib(int(W + n - 1), int(H + m), 1);
    if (!dst)
        return {};
    // The shifted blocks leave the corners uncovered, and these should show as white paper.
    std::memset(dst.Bits(), 0xFF, size_t(dst.ImageBytes()));
    // The last edge is pinned to the full width, and below to the full height, so rounding cannot
    // drop the final column or row.
    auto colEdge = [&](qint64 k) { return k > m ? W : qint64(double(W) / (m + 1) * k + 0.5); };
    auto rowEdge = [&](qint64 k) { return k >= n ? H : qint64(double(k) * H / n + 0.5); };
    for (qint64 j = 0; j < n; ++j) {
        const qint64 r0 = rowEdge(j);
        const qint64 r1 = rowEdge(j + 1);
        // Rows count from the bottom, so a positive amount moves upper strips further right and
        // left strips further up, a clockwise turn. With amount 3 the leftmost strip rises 3 rows
        // and the rightmost none.
        const qint64 dx = amount > 0 ? j : n - 1 - j;
        for (qint64 k = 0; k <= m; ++k) {
            const qint64 x0 = colEdge(k);
            const qint64 x1 = colEdge(k + 1);
            const qint64 dy = amount > 0 ? m - k : k;
            for (qint64 r = r0; r < r1; ++r) {
                CopyBits(src.Bits() + r * src.Stride(), x0, dst.Bits() + (r + dy) * dst.Stride(), x0 + dx,
                         x1 - x0);
            }
        }
    }
    return dst;
}

void CountWhite(const CRPageDib& dib, int firstCol, int lastCol, CRWhiteRun* runs, int count)
{
    if (!dib || dib.BitCount() != 1 || !runs)
        return;
    firstCol = std::max(firstCol, 0);
    lastCol = std::min(lastCol, dib.Width() - 1);
    const qint64 strideWords = dib.Stride() / 2;
    const qint64 totalWords = strideWords * dib.Height();
    for (int i = 0; i < count; ++i) {
        CRWhiteRun& run = runs[i];
        // Zeroed before any test, so an empty column range still returns defined counts.
        run.pixels = 0;
        run.white = 0;
        if (lastCol < firstCol)
            continue;
        for (int r = 0; r < run.rows; ++r) {
            const qint64 offset = run.wordOffset + r * strideWords;
            // The offset need not fall on a row start, so a full row's worth of words from it has
            // to fit. The first row that does not fit ends the run.
            if (offset < 0 || offset + strideWords > totalWords)
                break;
            run.pixels += lastCol - firstCol + 1;
            run.white += CountBitsInRow(dib.Bits() + 2 * offset, firstCol, qint64(lastCol) + 1);
        }
    }
}

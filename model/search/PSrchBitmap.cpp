// Pixel access and the trimming, squaring and scaling of pattern masks.
#include "model/search/PSrchBitmap.h"

#include <algorithm>
#include <vector>

// Keeps a mask as one run of bits and derives new masks from a source by trimming, squaring,
// scaling or smoothing. These methods size the target with Resize, which replaces the buffer, and
// then set pixels through SetPixel. As the source may be the target itself, they read from a copy
// wherever the two could be the same object. Pixel access is bounds-checked, so reads outside the
// mask give clear and writes there do nothing. A change of pixels also drops the cached count that
// CountOn fills on demand.
void CPSrchBitmap::Resize(int width, int height, const QByteArray* bits)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    // The extra byte covers a partial last byte and is there even without one: 10 × 3 pixels take
    // 4 bytes, 16 × 1 take 3, and an empty mask takes 1.
    const qsizetype size = qsizetype(m_width) * m_height / 8 + 1;
    // The old buffer is replaced before the copy below, so bits must not point to this mask's own
    // m_bits.
    m_bits = QByteArray(size, '\0');
    if (bits)
        std::copy_n(bits->constData(), std::min(size, bits->size()), m_bits.data());
    // -1 marks the count as unknown; code that changes m_bits must set it again.
    m_count = -1;
}

void CPSrchBitmap::SetPixel(int x, int y, bool on)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    // In a mask 10 wide, pixel (3, 2) has index 23, which is bit 7 of byte 2.
    const qsizetype i = qsizetype(y) * m_width + x;
    const char bit = char(1 << (i % 8));
    if (on)
        m_bits[i / 8] = char(m_bits[i / 8] | bit);
    else
        m_bits[i / 8] = char(m_bits[i / 8] & ~bit);
    m_count = -1;
}

bool CPSrchBitmap::IsOn(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    const qsizetype i = qsizetype(y) * m_width + x;
    // A byte with bit 7 set may be negative as a char; the & 1 drops the sign bits that the shift
    // brings in.
    return (m_bits[i / 8] >> (i % 8)) & 1;
}

int CPSrchBitmap::CountOn(int* off) const
{
    if (m_count < 0) {
        m_count = 0;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x)
                m_count += IsOn(x, y) ? 1 : 0;
        }
    }
    if (off)
        *off = m_width * m_height - m_count;
    return m_count;
}

void CPSrchBitmap::TrimFrom(const CPSrchBitmap& source)
{
    // The bounds start inside out, so the first set pixel fixes all four, and a right still at -1
    // after the scan means that no pixel is set.
    int left = source.m_width, top = source.m_height, right = -1, bottom = -1;
    for (int y = 0; y < source.m_height; ++y) {
        for (int x = 0; x < source.m_width; ++x) {
            if (!source.IsOn(x, y))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) {
        Resize(1, 1);
        return;
    }
    const CPSrchBitmap src = source;  // the source may be this mask
    // Both bounds are inclusive, hence the + 1: columns 2 to 5 give a width of 4.
    Resize(right - left + 1, bottom - top + 1);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (src.IsOn(x, y))
                SetOn(x - left, y - top);
        }
    }
}

void CPSrchBitmap::MakeSquare(const CPSrchBitmap& source)
{
    const CPSrchBitmap src = source;
    const int side = std::max(src.m_width, src.m_height);
    // An odd difference leaves the larger margin at the right or bottom: a 5 × 8 mask gets side 8
    // and dx 1, so one clear column on the left and two on the right.
    const int dx = src.m_height > src.m_width ? (src.m_height - src.m_width) / 2 : 0;
    const int dy = src.m_width > src.m_height ? (src.m_width - src.m_height) / 2 : 0;
    Resize(side, side);
    for (int y = 0; y < src.m_height; ++y) {
        for (int x = 0; x < src.m_width; ++x) {
            if (src.IsOn(x, y))
                SetOn(x + dx, y + dy);
        }
    }
}

void CPSrchBitmap::ScaleFrom(const CPSrchBitmap& source, int width, int height)
{
    const CPSrchBitmap src = source;
    Resize(width, height);
    // The width alone chooses the method, and an equal width goes to ScaleUp.
    if (width < src.m_width)
        ScaleDown(src);
    else
        ScaleUp(src);
}

void CPSrchBitmap::ScaleUp(const CPSrchBitmap& src)
{
    if (m_width == 0 || m_height == 0)
        return;
    for (int y = 0; y < m_height; ++y) {
        // Rounds to the nearest source row, halves upward: from 4 rows to 8, row 3 maps to 1.5 and
        // reads row 2.
        const int sy = int(double(y) * src.m_height / m_height + 0.5);
        for (int x = 0; x < m_width; ++x) {
            const int sx = int(double(x) * src.m_width / m_width + 0.5);
            if (src.IsOn(sx, sy))
                SetOn(x, y);
        }
    }
}

void CPSrchBitmap::ScaleDown(const CPSrchBitmap& src)
{
    if (src.m_width == 0 || src.m_height == 0)
        return;
    // Each target pixel counts the source pixels that land on it and how many of those are black.
    std::vector<int> total(size_t(m_width) * size_t(m_height), 0);
    std::vector<int> black(total.size(), 0);
    for (int r = 0; r < src.m_height; ++r) {
        const int ty = int(double(m_height) / src.m_height * r + 0.5);
        if (ty >= m_height)
            continue;
        for (int c = 0; c < src.m_width; ++c) {
            const int tx = int(double(m_width) / src.m_width * c + 0.5);
            if (tx >= m_width)
                continue;
            const size_t i = size_t(ty) * size_t(m_width) + size_t(tx);
            ++total[i];
            black[i] += src.IsOn(c, r) ? 1 : 0;
        }
    }
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const size_t i = size_t(y) * size_t(m_width) + size_t(x);
            // A tie sets the pixel: 2 black of 4 is enough. The test of total also prevents a
            // division by zero where no source pixel landed.
            if (total[i] > 0 && double(black[i]) / total[i] >= 0.5)
                SetOn(x, y);
        }
    }
}

void CPSrchBitmap::Smooth(const CPSrchBitmap& source, int level)
{
    // The neighbours must be read as they were before smoothing, so a mask smoothed onto itself
    // works from a copy.
    if (&source == this) {
        const CPSrchBitmap copy = source;
        Smooth(copy, level);
        return;
    }
    // Starts as a copy of the source, so pixels that meet neither limit below keep their value.
    Resize(source.m_width, source.m_height, &source.m_bits);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    count += source.IsOn(x + dx, y + dy) ? 1 : 0;
            // With level 1, a count of 0 or 1 clears, 7 to 9 sets and 2 to 6 changes nothing.
            // Clearing is tested first and wins if the limits overlap, as at level 4 with a count
            // of 4.
            if (count <= level)
                SetPixel(x, y, false);
            else if (count >= 8 - level)
                SetPixel(x, y, true);
        }
    }
}

// Masks turned, taken from page images, made into packed bitmaps and kept in property streams.
#include "model/search/PSrchBitmap.h"
#include "model/search/PSrchImage.h"

#include "foundation/Base64.h"
#include "foundation/Strm.h"

#include <cstring>

// Converts masks between forms: quarter turns, cuts from a page image, packed bitmaps and stream
// properties. The last two functions go the other way and describe packed bitmap data as an image
// for reading. Such an image owns no pixels but points into the caller's buffer, which must
// outlive it and stay unchanged. Masks count rows from the top with the lowest bit first, while
// packed bitmaps store the bottom row first with the highest bit first, so pixels are moved one at
// a time.
void CPSrchBitmap::Rotate(const CPSrchBitmap& source, int code)
{
    const CPSrchBitmap src = source;  // the source may be this mask
    const int w = src.m_width, h = src.m_height;
    // Other codes wrap round to 0 to 3: 5 turns like 1, and -1 like 3.
    code &= 3;
    if (code == 1 || code == 3)
        Resize(h, w);
    else
        Resize(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!src.IsOn(x, y))
                continue;
            switch (code) {
            case 0: SetOn(x, y); break;
            // A mask 3 wide and 2 high becomes 2 wide and 3 high, and its top left pixel (0, 0)
            // moves to the top right, (1, 0).
            case 1: SetOn(h - 1 - y, x); break;
            case 2: SetOn(w - 1 - x, h - 1 - y); break;
            case 3: SetOn(y, w - 1 - x); break;
            }
        }
    }
}

void CPSrchBitmap::CopyFromImage(const RPSrchImage& image, int left, int top, int width, int height)
{
    // Comes before the test for an empty image, so that the mask is cleared in that case too.
    Resize(width, height);
    if (!image)
        return;
    for (int y = 0; y < height; ++y) {
        const int iy = top + y;
        // Checked before IsBlack, which does no bounds check of its own and would read outside the
        // image's rows.
        if (iy < 0 || iy >= image.height)
            continue;
        for (int x = 0; x < width; ++x) {
            const int ix = left + x;
            if (ix >= 0 && ix < image.width && image.IsBlack(ix, iy))
                SetOn(x, y);
        }
    }
}

QByteArray CPSrchBitmap::ToDib() const
{
    // The header carries the rounded width, so the padding shows as white columns on the right: 20
    // pixels become 32, with a stride of 4 bytes.
    const int width = (m_width + 15) / 16 * 16;
    const int stride = width / 8;
    BITMAPINFOHEADER header;
    header.biWidth = width;
    header.biHeight = m_height;
    header.biBitCount = 1;
    const RGBQUAD palette[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    // All bits start as 1, which is white in this palette; the loop below clears the bits of the
    // set pixels.
    QByteArray dib(qsizetype(sizeof header + sizeof palette) + qsizetype(stride) * m_height, char(0xFF));
    std::memcpy(dib.data(), &header, sizeof header);
    std::memcpy(dib.data() + sizeof header, palette, sizeof palette);
    BYTE* rows = reinterpret_cast<BYTE*>(dib.data()) + sizeof header + sizeof palette;
    for (int y = 0; y < m_height; ++y) {
        BYTE* row = rows + qsizetype(m_height - 1 - y) * stride;
        for (int x = 0; x < m_width; ++x) {
            // Pixel 10 is in byte 1 under the bit 0x20.
            if (IsOn(x, y))
                row[x >> 3] = BYTE(row[x >> 3] & ~(0x80 >> (x & 7)));
        }
    }
    return dib;
}

void CPSrchBitmap::Write(CRStrmOut& out) const
{
    out.WriteInt(QStringLiteral("Ht"), m_height);
    out.WriteInt(QStringLiteral("Wd"), m_width);
    out.WriteStr(QStringLiteral("Data"), QString::fromLatin1(Base64Encode(m_bits)));
}

void CPSrchBitmap::Read(CRStrmIn& in)
{
    // Collected first and applied after the loop, as Data may come before the sizes it needs. A
    // missing size stays 0 and gives an empty mask.
    int width = 0, height = 0;
    QByteArray data;
    while (in.Next()) {
        if (in.IsObject()) {
            in.LeaveLevels(-1);
            continue;
        }
        if (in.GetName() == QLatin1String("Ht"))
            height = in.GetInt();
        else if (in.GetName() == QLatin1String("Wd"))
            width = in.GetInt();
        else if (in.GetName() == QLatin1String("Data"))
            data = Base64Decode(in.GetStr().toLatin1()).value_or(QByteArray());
    }
    // Resize copies no more than the data holds and clears the rest.
    Resize(width, height, &data);
}

RPSrchImage PSrchImageOf(const BITMAPINFOHEADER* header, const RGBQUAD* colors, const BYTE* bits, int stride)
{
    if (!header || !bits || header->biPlanes != 1 || header->biBitCount != 1 || stride < 2)
        return {};
    RPSrchImage image;
    image.bits = bits;
    // Rows are read as 16-bit words, so an odd stride is rounded down: 5 becomes 4. The width is
    // then limited to the pixels that such a row holds.
    image.stride = stride & ~1;
    image.width = std::min(int(header->biWidth), image.stride * 8);
    image.height = std::abs(int(header->biHeight));
    // Without a palette, 0 counts as black; with one, the red part of entry 0 decides.
    image.zeroBlack = !colors || colors[0].rgbRed < 128;
    return image;
}

RPSrchImage PSrchImageOfDib(const QByteArray& dib)
{
    constexpr qsizetype head = sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD);
    if (dib.size() < head)
        return {};
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.constData(), sizeof header);
    if (header.biWidth <= 0 || header.biHeight <= 0 || header.biBitCount != 1)
        return {};
    const int stride = (int(header.biWidth) + 15) / 16 * 2;
    // The data must hold all the rows that the header announces: 20 × 10 pixels need 10 rows of 4
    // bytes, 40 bytes after the head. The product is formed in qsizetype so that a large size does
    // not overflow an int.
    if (dib.size() < head + qsizetype(stride) * header.biHeight)
        return {};
    const auto* colors = reinterpret_cast<const RGBQUAD*>(dib.constData() + sizeof header);
    return PSrchImageOf(&header, colors,
                        reinterpret_cast<const BYTE*>(dib.constData()) + head, stride);
}

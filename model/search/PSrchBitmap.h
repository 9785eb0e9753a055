// The one-bit-per-pixel mask of pattern search (set = black), also used for point symbols.
#pragma once

#include <QByteArray>

#include <algorithm>

class CRStrmIn;
class CRStrmOut;
struct RPSrchImage;

class CPSrchBitmap {
public:
    CPSrchBitmap() = default;

    // Width × height / 8 + 1 bytes, copied from the source when given, else cleared. Pixel
    // (x, y) is bit x + y × width, least significant bit first, rows not padded.
    void Resize(int width, int height, const QByteArray* bits = nullptr);
    void SetPixel(int x, int y, bool on);
    void SetOn(int x, int y) { SetPixel(x, y, true); }
    // False outside the mask.
    bool IsOn(int x, int y) const;
    // Counted once and kept until a pixel changes; the clear count goes to *off when asked.
    int CountOn(int* off = nullptr) const;

    // The bounding box of the source's set pixels; a cleared 1 by 1 mask when there is none.
    void TrimFrom(const CPSrchBitmap& source);
    // The source centred in a square of its larger side.
    void MakeSquare(const CPSrchBitmap& source);
    // Resampled to width by height: by majority when shrinking, by nearest pixel when growing.
    void ScaleFrom(const CPSrchBitmap& source, int width, int height);
    // The source with isolated pixels cleaned: each pixel's 3 by 3 block of the source (itself
    // included, outside the mask clear) clears it when it holds at most level set pixels and sets
    // it when it holds at least 8 - level; otherwise it keeps its value.
    void Smooth(const CPSrchBitmap& source, int level);

    // Sets or clears the pixels of rows y - half to y + half and the same columns round x,
    // clipped to the mask.
    void SetSquare(int x, int y, bool on, int half);
    // The rectangle (right and bottom exclusive) of the source: source pixel (left + x, top + y)
    // becomes (x, y); pixels outside the source stay clear.
    void CopyRect(const CPSrchBitmap& source, int left, int top, int right, int bottom);
    // The 4-connected region of pixels equal to (x, y) takes the value; nothing outside the mask.
    void FloodFill(int x, int y, bool on);

    // (larger side + 1) / 2.
    int GetRadius() const { return (std::max(m_width, m_height) + 1) / 2; }
    // The source turned clockwise by code quarter turns (0 to 3).
    void Rotate(const CPSrchBitmap& source, int code);
    // Width by height pixels of the image from (left, top): black image pixels are set, pixels
    // beyond the image clear; an empty image leaves the mask cleared.
    void CopyFromImage(const RPSrchImage& image, int left, int top, int width, int height);
    // A packed one-bit bitmap of the mask: 40-byte header, black and white palette, bottom-up
    // rows of whole 16-bit words, set pixels black.
    QByteArray ToDib() const;

    // The properties Ht, Wd and Data (Base64 of the buffer) of the object the stream is in.
    void Write(CRStrmOut& out) const;
    // Up to the end of the object, in any order; a short Data leaves the missing pixels clear.
    void Read(CRStrmIn& in);

    bool operator==(const CPSrchBitmap& other) const
    {
        return m_width == other.m_width && m_height == other.m_height && m_bits == other.m_bits;
    }

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const QByteArray& GetBits() const { return m_bits; }

private:
    void ScaleUp(const CPSrchBitmap& source);
    void ScaleDown(const CPSrchBitmap& source);

    mutable int m_count = -1;
    int m_height = 0;
    int m_width = 0;
    QByteArray m_bits;
};

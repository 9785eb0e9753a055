// Device-independent bitmaps kept from bitmap resources or built from packed 1-bit rows, drawn
// whole, by cells of a strip, or stretched.
#pragma once

#include "platform/wintypes.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class QPainter;

class CRBitmap {
public:
    CRBitmap() = default;

    // Loads ":/Veltrano/BITMAP/<id>" (a bitmap file); 1, 24 and 32 bits per pixel only. On
    // failure the earlier image stays and message (when given) says why.
    bool LoadResource(int resourceId, QString* message);
    // Loads a ".bmp" file of those kinds or of 4 or 8 bits per pixel with a colour table, after
    // an info header or a core (12-byte) one; every size in it is checked against the file. On
    // failure the earlier image stays and error says why.
    bool LoadFile(const QString& path, QString& error);
    // A 1-bit image (0 black, 1 white) from rows given top row first, each width / 8 bytes.
    void SetMono(int width, int height, const BYTE* rows, int byteCount);
    // 1:1 when the destination is empty either way or has the source's size, else stretched;
    // the source (top-down coordinates) is the whole image when null.
    void Draw(QPainter& painter, const RECT& dest, const RECT* source) const;
    // Stretched with smoothing and the raster operation (SRCCOPY, SRCAND, SRCPAINT, SRCINVERT,
    // NOTSRCCOPY).
    void DrawStretched(QPainter& painter, const RECT& dest, DWORD rop, const RECT* source) const;
    // Cell i of a strip of square cells along the longer side, in top-down coordinates.
    RECT GetCellRect(int index) const;
    void Free();

    bool IsEmpty() const { return m_block.isEmpty(); }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetBitCount() const;
    // The header, the colour table (of 1-, 4- and 8-bit images) and the rows, bottom row first.
    const QByteArray& GetBlock() const { return m_block; }
    // The pixels as an image (top row first); null when empty.
    QImage ToImage() const;

private:
    bool LoadBytes(const QByteArray& bytes, QString* message, bool palettes);
    QImage PalettedImage(const uchar* bits, int stride, int bitCount) const;
    const BITMAPINFOHEADER* Header() const;
    int RowBytes() const;

    int m_nHeight = 0;
    int m_nWidth = 0;
    QByteArray m_block;
    int m_nBitsOffset = 0;
};

// The bitmap file of 24 or 32 bits per pixel at the resource path as an image (top row first,
// no alpha), read in place without Qt's image readers, whose first use loads every image
// plug-in; null when it is missing or of another kind.
QImage LoadBitmapResource(const QString& path);

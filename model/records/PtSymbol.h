// One point symbol: a 32 x 32 black-and-white picture drawn at the points of a count
// measurement, with its stream form, its packed picture text and the bitmaps made from it.
#pragma once

#include "platform/wintypes.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class CPSrchBitmap;
class CRBitmap;
class CRDataFld;
class CRDataRec;
class CRDataSrc;
class CRStrmIn;
class CRStrmOut;

class CSbvPtSymbol {
public:
    enum : int { Side = 32, RowBytes = 4, PictureBytes = 128, MaxPackedBytes = 160, StdCount = 9 };

    CSbvPtSymbol();
    ~CSbvPtSymbol();
    CSbvPtSymbol(const CSbvPtSymbol& other);
    CSbvPtSymbol& operator=(const CSbvPtSymbol& other);

    // Old index, hot spot and the four texts; the bitmaps are made again from the new bits.
    void CopyFrom(const CSbvPtSymbol& other);
    // The properties of the current object level, in any order; unknown ones are skipped.
    void Read(CRStrmIn& in);
    void Write(CRStrmOut& out) const;

    // The 128-byte picture: 32 rows of 4 bytes, top row first, most significant bit first,
    // 1 white. The bits text comes from the database or an imported file: a text that is not
    // Base64 of zlib data that inflates to exactly 128 bytes gives false and a white picture.
    bool GetBits(QByteArray& picture) const;
    bool HasValidBits() const;
    // Packs a 128-byte picture into the bits text (the bitmaps keep what they were made from).
    void SetBits(const QByteArray& picture);
    // A 32 x 32 mask (set = black) into the picture.
    void SetBitsFromMask(const CPSrchBitmap& mask);
    std::unique_ptr<CPSrchBitmap> GetMask() const;

    // Made from the bits on first use and kept: one bit per pixel, palette black then white.
    const CRBitmap& GetGdiBitmap() const;
    // Made on first use and kept: white where a bit is set, black elsewhere.
    const QImage& GetGdipBitmap() const;

    POINT GetLeftTop() const { return {Left, Top}; }
    // The hot spot of the picture drawn size pixels wide.
    POINT GetHotSpot(int size) const;
    bool IsStandard() const { return IdxOld >= 0 && IdxOld < StdCount; }
    // Both standard or both not, same hot spot, same bits and description.
    bool SameAs(const CSbvPtSymbol& other) const;
    // Display order: standard symbols by old index, then custom ones by description.
    bool SortsAfter(const CSbvPtSymbol& other) const;

    int IdxOld = -1;  // 0 to 8 standard, 9 and up converted custom, -1 added later
    int Left = 16;
    int Top = 16;
    QString Bits;
    QString Desc;
    QString Guid;
    QString ID;

private:
    void DropBitmaps();

    mutable std::unique_ptr<CRBitmap> m_gdi;
    mutable QImage m_gdip;
};

using CSbvPtSymbolPtrArray = std::vector<std::unique_ptr<CSbvPtSymbol>>;
void DeletePtSymArray(CSbvPtSymbolPtrArray& symbols);

// The rows of the point-symbol table: the ID in the key field, the symbol's properties as a
// text stream in the variable part.
class CSbvPtSymRec {
public:
    CSbvPtSymRec(CRDataSrc* table, const QString& keyField);
    // From the table's current record; a record without a variable part gives only the ID.
    std::unique_ptr<CSbvPtSymbol> Read() const;
    void Write(const CSbvPtSymbol& symbol, CRDataRec& record) const;

private:
    CRDataSrc* m_table;
    CRDataFld* m_key;
};

// Point symbols: stream form, packed pictures, masks, bitmaps, comparison and table rows.
#include "model/records/PtSymbol.h"

#include "data/DataLayer.h"
#include "foundation/ErrorSet.h"
#include "foundation/Base64.h"
#include "foundation/Bitmap.h"
#include "foundation/PtrArray.h"
#include "foundation/StrmTxt.h"
#include "data/fields/FieldBind.h"
#include "model/search/PSrchBitmap.h"

#include <zlib.h>

namespace {

// Keeps a point symbol's picture as text, Base64 of zlib data, and turns it into pixels on demand.
// GetBits unpacks that text for the mask and both bitmaps, while SetBits packs a picture back,
// given directly or drawn from a mask. The bitmaps are cached on first use, and CopyFrom and Read
// discard them because they replace the bits. CSbvPtSymRec moves a symbol between a table row and
// memory through Read and Write.
enum : int { SymID, SymIdxOld, SymLeft, SymTop, SymBits, SymDesc, SymGuid };
const RKwdEntry kSymKwds[] = {{SymID, "ID"},     {SymIdxOld, "IdxOld"}, {SymLeft, "Left"}, {SymTop, "Top"},
                              {SymBits, "Bits"}, {SymDesc, "Desc"},     {SymGuid, "Guid"}, {0, nullptr}};

// The lookup result is used unchecked, so an id passed here needs a row in kSymKwds.
QString Key(int id) { return QString::fromLatin1(FindKwdById(kSymKwds, id)->name); }

QByteArray WhitePicture() { return QByteArray(CSbvPtSymbol::PictureBytes, char(0xFF)); }

// Inflates into a buffer one byte larger than a picture, so that longer data shows as such
// without ever being written beyond it.
bool InflatePicture(const QByteArray& packed, QByteArray& picture)
{
    QByteArray out(CSbvPtSymbol::PictureBytes + 1, '\0');
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    // zlib declares its input pointer non-const by default, hence the cast; inflate only reads the
    // packed bytes.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    zs.avail_in = uInt(packed.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int r = inflate(&zs, Z_FINISH);
    const uLong produced = zs.total_out;
    inflateEnd(&zs);
    // Both tests are needed: 200 bytes of data fill the 129-byte buffer without reaching the
    // stream end, while 100 bytes end properly but are too few.
    if (r != Z_STREAM_END || produced != uLong(CSbvPtSymbol::PictureBytes))
        return false;
    out.truncate(CSbvPtSymbol::PictureBytes);
    picture = out;
    return true;
}

bool PictureBit(const QByteArray& picture, int x, int y)
{
    // Pixel (10, 2) is in byte 2 * 4 + 1 = 9, and a shift by 7 - 2 = 5 brings its bit to the
    // bottom.
    const uchar byte = uchar(picture[y * CSbvPtSymbol::RowBytes + x / 8]);
    return (byte >> (7 - x % 8)) & 1;
}

}  // namespace

CSbvPtSymbol::CSbvPtSymbol() = default;
// Defined here, where CRBitmap is complete, because the unique_ptr member must be able to delete
// it.
CSbvPtSymbol::~CSbvPtSymbol() = default;

CSbvPtSymbol::CSbvPtSymbol(const CSbvPtSymbol& other) { CopyFrom(other); }

CSbvPtSymbol& CSbvPtSymbol::operator=(const CSbvPtSymbol& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void CSbvPtSymbol::CopyFrom(const CSbvPtSymbol& other)
{
    IdxOld = other.IdxOld;
    Left = other.Left;
    Top = other.Top;
    Bits = other.Bits;
    Desc = other.Desc;
    Guid = other.Guid;
    ID = other.ID;
    DropBitmaps();
}

// Frees the cached GDI bitmap, so a reference obtained earlier from GetGdiBitmap dangles
// afterwards.
void CSbvPtSymbol::DropBitmaps()
{
    m_gdi.reset();
    m_gdip = QImage();
}

void CSbvPtSymbol::Read(CRStrmIn& in)
{
    while (in.Next()) {
        switch (in.MatchProp(kSymKwds)) {
        case SymID: ID = in.GetStr(); break;
        case SymIdxOld: IdxOld = in.GetInt(); break;
        case SymLeft: Left = in.GetInt(); break;
        case SymTop: Top = in.GetInt(); break;
        case SymBits: Bits = in.GetStr(); break;
        case SymDesc: Desc = in.GetStr(); break;
        case SymGuid: Guid = in.GetStr(); break;
        default:
            if (in.IsObject())
                in.LeaveLevels(-1);
            break;
        }
    }
    DropBitmaps();
}

void CSbvPtSymbol::Write(CRStrmOut& out) const
{
    out.WriteStr(Key(SymID), ID);
    out.WriteInt(Key(SymIdxOld), IdxOld);
    out.WriteInt(Key(SymLeft), Left);
    out.WriteInt(Key(SymTop), Top);
    out.WriteStr(Key(SymBits), Bits);
    out.WriteStr(Key(SymDesc), Desc);
    out.WriteStr(Key(SymGuid), Guid);
}

bool CSbvPtSymbol::GetBits(QByteArray& picture) const
{
    // Set first so that a failing exit leaves the caller a white picture; InflatePicture stores
    // its result only on success.
    picture = WhitePicture();
    // The packed picture is at most MaxPackedBytes; a longer text is not one.
    if (Bits.size() > Base64EncodedLen(MaxPackedBytes))
        return false;
    const std::optional<QByteArray> packed = Base64Decode(Bits.toLatin1());
    return packed && !packed->isEmpty() && InflatePicture(*packed, picture);
}

bool CSbvPtSymbol::HasValidBits() const
{
    QByteArray picture;
    return GetBits(picture);
}

void CSbvPtSymbol::SetBits(const QByteArray& picture)
{
    // Cutting first keeps the padding count below from going negative; a 100-byte picture gets 28
    // white bytes.
    QByteArray in = picture.left(PictureBytes);
    in.append(QByteArray(PictureBytes - in.size(), char(0xFF)));
    uLongf size = compressBound(PictureBytes);
    QByteArray packed(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(in.constData()),
                  PictureBytes, 9) != Z_OK)
        return;
    // compress2 has put the real length into size; the rest of the buffer was spare room.
    packed.truncate(qsizetype(size));
    Bits = QString::fromLatin1(Base64Encode(packed));
}

void CSbvPtSymbol::SetBitsFromMask(const CPSrchBitmap& mask)
{
    QByteArray picture = WhitePicture();
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            // Black is a cleared bit: for x = 10 the bit is 0x80 >> 2 = 0x20 in the row's second
            // byte, the one PictureBit reads.
            if (mask.IsOn(x, y))
                picture[y * RowBytes + x / 8] = char(uchar(picture[y * RowBytes + x / 8]) & ~(0x80 >> (x % 8)));
        }
    }
    SetBits(picture);
}

std::unique_ptr<CPSrchBitmap> CSbvPtSymbol::GetMask() const
{
    QByteArray picture;
    // The result can be ignored: unusable bits give a white picture, so no pixel is set below.
    GetBits(picture);
    auto mask = std::make_unique<CPSrchBitmap>();
    mask->Resize(Side, Side);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            if (!PictureBit(picture, x, y))
                mask->SetOn(x, y);
        }
    }
    return mask;
}

const CRBitmap& CSbvPtSymbol::GetGdiBitmap() const
{
    if (!m_gdi) {
        QByteArray picture;
        GetBits(picture);
        m_gdi = std::make_unique<CRBitmap>();
        m_gdi->SetMono(Side, Side, reinterpret_cast<const BYTE*>(picture.constData()), PictureBytes);
    }
    return *m_gdi;
}

const QImage& CSbvPtSymbol::GetGdipBitmap() const
{
    if (m_gdip.isNull()) {
        QByteArray picture;
        GetBits(picture);
        QImage image(Side, Side, QImage::Format_RGB32);
        for (int y = 0; y < Side; ++y) {
            for (int x = 0; x < Side; ++x)
                image.setPixel(x, y, PictureBit(picture, x, y) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
        m_gdip = image;
    }
    return m_gdip;
}

POINT CSbvPtSymbol::GetHotSpot(int size) const
{
    // Adding 0.5 before the cast rounds to the nearest pixel: Left 5 at size 48 is 7.5, which
    // becomes 8.
    return {LONG(double(Left) * size / double(Side) + 0.5), LONG(double(Top) * size / double(Side) + 0.5)};
}

// Compares the packed text, not the pixels, and leaves out ID, Guid and the index itself.
bool CSbvPtSymbol::SameAs(const CSbvPtSymbol& o) const
{
    return IsStandard() == o.IsStandard() && Left == o.Left && Top == o.Top && Bits == o.Bits && Desc == o.Desc;
}

// Also true for equal keys, in both directions, so it is no strict order for std::sort.
// Descriptions compare by their UTF-8 bytes, which makes case count.
bool CSbvPtSymbol::SortsAfter(const CSbvPtSymbol& o) const
{
    if (IsStandard())
        return o.IsStandard() && o.IdxOld <= IdxOld;
    return o.IsStandard() || o.Desc.toUtf8() <= Desc.toUtf8();
}

void DeletePtSymArray(CSbvPtSymbolPtrArray& symbols) { DeletePtrArrayObjs(symbols); }

CSbvPtSymRec::CSbvPtSymRec(CRDataSrc* table, const QString& keyField)
    : m_table(table), m_key(BindField(table, keyField))
{
}

std::unique_ptr<CSbvPtSymbol> CSbvPtSymRec::Read() const
{
    auto symbol = std::make_unique<CSbvPtSymbol>();
    const QByteArray props = ReadVarPart(m_table);
    if (!props.isEmpty()) {
        CRStrmStrIn in(props);
        symbol->Read(in);
    }
    // The key field names the symbol, whatever its stream says.
    symbol->ID = ReadFieldText(m_key);
    return symbol;
}

void CSbvPtSymRec::Write(const CSbvPtSymbol& symbol, CRDataRec& record) const
{
    CRErrorSet errors;
    WriteFieldText(m_key, record, symbol.ID, errors);
    CRStrmStrOut out;
    symbol.Write(out);
    // With one byte or less in the stream, the record's variable text is left untouched.
    if (out.GetSize() > 1)
        record.SetVarText(QString::fromUtf8(out.GetBuffer()));
}

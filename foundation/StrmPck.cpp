// Packed property streams.
#include "foundation/StrmPck.h"

#include "foundation/TextDecode.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>

#include <cstring>

namespace {

// Turns property streams into tagged bytes and back. On the reading side, Next parses one item per
// call and gets its bytes through the virtual ReadBytes and ReadText, so the same parser serves a
// buffered device and a memory block. On the writing side, each value is a head from WritePropHead
// followed by its payload, and both go through Put, which records failures instead of returning
// them. Reader and writer must agree on the type letters, byte order and name limit. PackStream
// joins any reader to a writer over a memory buffer.
enum : char { ItemProp = 'P', ItemEnd = 'E' };

// A byte the reader did not expect, as a character and as its number (0 to 255).
QString ByteMessage(const char* lead, char byte)
{
    // Without the cast, a byte such as 0xFF could be shown as -1 where char is signed. An 'X'
    // comes out as 'X' (88).
    const auto b = static_cast<unsigned char>(byte);
    return QStringLiteral("%1'%2' (%3)").arg(QLatin1String(lead), QString(RCharOfByte(b))).arg(int(b));
}

}  // namespace

CRStrmPckIn::CRStrmPckIn() = default;

CRStrmPckIn::~CRStrmPckIn() = default;

void CRStrmPckIn::Attach(QIODevice* device)
{
    m_device = device;
    const qint64 pos = device ? device->pos() : 0;
    // Positions in messages count from here, so a stream in the middle of a library file reports
    // offsets from its own start. A null device is accepted and shows up as error 7 on the first
    // read.
    m_start = m_offset = pos < 0 ? 0 : pos;
    m_unread = 0;
    m_bufPos = 0;
    m_end = 0;
}

void CRStrmPckIn::Close()
{
    // Closes the device itself although it is not owned, so a device shared with others is closed
    // for them too.
    if (m_device)
        m_device->close();
    m_device = nullptr;
}

QString CRStrmPckIn::GetPosText() const
{
    return QStringLiteral("Byte Offest %1").arg(m_offset - m_start);
}

// Serves requests from m_buffer and refills it when empty: with 3 bytes left, a request for 8
// takes 3, refills and takes 5. The device therefore runs ahead of m_offset, and moving it between
// calls would break the stream. On failure, part of the buffer may already be filled.
BOOL CRStrmPckIn::ReadBytes(char* buffer, int count)
{
    if (!m_device) {
        AddError(7, QStringLiteral("File descriptor has not been set"), true);
        return 0;
    }
    while (count > 0) {
        if (m_unread == 0) {
            const qint64 got = m_device->read(m_buffer, 1023);
            if (got <= 0) {
                AddError(8, QStringLiteral("End of file reached"), true);
                return 0;
            }
            m_unread = std::int32_t(got);
            m_bufPos = 0;
        }
        const int take = count < m_unread ? count : m_unread;
        std::memcpy(buffer, m_buffer + m_bufPos, size_t(take));
        buffer += take;
        count -= take;
        m_bufPos += take;
        m_unread -= take;
        m_offset += take;
    }
    return 1;
}

BOOL CRStrmPckIn::ReadText(QByteArray& text, int limit)
{
    text.resize(0);
    for (int i = 0;; ++i) {
        char c;
        if (!ReadBytes(&c, 1))
            return 0;
        // Tested before the NUL, so the longest text accepted is limit - 1 bytes: limit 4 takes
        // "abc" but not "abcd". A limit of -1 never equals i.
        if (i == limit) {
            AddError(9, QString::asprintf("String length exceeds maximum of %d", limit), true);
            return 0;
        }
        if (c == '\0')
            return 1;
        text += c;
    }
}

bool CRStrmPckIn::Next()
{
    m_label.clear();
    m_name.clear();
    m_object = 0;
    // Once the stream has stopped or ended, each call closes one more level, so nested loops over
    // objects all finish.
    if (m_stop || m_end) {
        if (m_depth > 0)
            --m_depth;
        return false;
    }
    char item;
    if (!ReadBytes(&item, 1))
        return false;
    // False means the end of the current level. Inside an object the next call goes on with its
    // parent's items; at depth 0 the whole stream is over.
    if (item == ItemEnd) {
        if (m_depth > 0)
            --m_depth;
        else
            m_end = 1;
        return false;
    }
    if (item != ItemProp) {
        AddError(5, ByteMessage("Expected 'P' or 'E', got ", item), true);
        return false;
    }
    // The extra 1 makes names of exactly MaxName bytes readable, since ReadText refuses a text as
    // long as its limit.
    if (!ReadText(m_bytes, MaxName + 1))
        return false;
    // Must be decoded before the value is read, because the text types reuse m_bytes.
    m_name = RDecodeText(m_bytes);
    char type;
    if (!ReadBytes(&type, 1))
        return false;
    switch (type) {
    case 'B': {
        unsigned char b;
        if (!ReadBytes(reinterpret_cast<char*>(&b), 1))
            return false;
        m_value.SetByte(b);
        break;
    }
    case 'N': {
        unsigned char b[4];
        if (!ReadBytes(reinterpret_cast<char*>(b), 4))
            return false;
        // Lowest byte first: 2C 01 00 00 gives 300 and FF FF FF FF gives -1.
        m_value.SetInt(std::int32_t(std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) |
                                    (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24)));
        break;
    }
    case 'D': {
        unsigned char b[8];
        if (!ReadBytes(reinterpret_cast<char*>(b), 8))
            return false;
        std::uint64_t bits = 0;
        // Starts with the last byte, which is the highest: 00 00 00 00 00 00 F0 3F gives
        // 0x3FF0000000000000, which is 1.0.
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | b[i];
        double d;
        std::memcpy(&d, &bits, sizeof d);
        m_value.SetDouble(d);
        break;
    }
    case 'I':
    case 'S':
    case 'T': {
        if (!ReadText(m_bytes))
            return false;
        const QString value = RDecodeText(m_bytes);
        if (type == 'I')
            m_value.SetIdent(value);
        else if (type == 'S')
            m_value.SetStr(value);
        else
            m_value.SetText(value);
        break;
    }
    case 'O':
        // An object has no payload. Its members follow as ordinary items, so the caller must call
        // Next until it returns false before the next sibling can be read.
        ++m_depth;
        m_object = 1;
        break;
    default:
        // The length of an unknown type's payload is not known, so it cannot be skipped and
        // reading stops.
        AddError(6, ByteMessage("Expected data type (B,D,I,N,S,T,O), got ", type), true);
        return false;
    }
    return true;
}

CRStrmPckResIn::CRStrmPckResIn() = default;

CRStrmPckResIn::~CRStrmPckResIn() = default;

void CRStrmPckResIn::SetData(const char* block, qint64 offset, qint64 size)
{
    m_block = block;
    m_size = size;
    // Positions count from the start of the block here, not from the start of the stream.
    m_start = 0;
    m_offset = offset;
    m_end = 0;
}

void CRStrmPckResIn::Close() { m_block = nullptr; }

QString CRStrmPckResIn::GetPosText() const { return QStringLiteral("Byte Offest %1").arg(m_offset); }

BOOL CRStrmPckResIn::ReadBytes(char* buffer, int count)
{
    if (!m_block) {
        AddError(7, QStringLiteral("resource has not been opened"), true);
        return 0;
    }
    // All or nothing: a request that runs past the end copies no bytes and leaves m_offset where
    // it was.
    if (count < 0 || m_offset < 0 || m_offset + count > m_size) {
        AddError(8, QStringLiteral("End of file reached"), true);
        return 0;
    }
    std::memcpy(buffer, m_block + m_offset, size_t(count));
    m_offset += count;
    return 1;
}

BOOL CRStrmPckResIn::ReadText(QByteArray& text, int limit)
{
    // The block is searched for the zero at once; anything else takes the byte by byte way,
    // which records the error.
    const char* from = m_block && m_offset >= 0 && m_offset < m_size ? m_block + m_offset : nullptr;
    const void* zero = from ? std::memchr(from, 0, size_t(m_size - m_offset)) : nullptr;
    const qsizetype length = zero ? static_cast<const char*>(zero) - from : 0;
    // The length test matches the limit rule of the base version, which reads through this class's
    // ReadBytes and so starts from the same m_offset.
    if (!zero || (limit >= 0 && length >= limit))
        return CRStrmPckIn::ReadText(text, limit);
    text.resize(0);
    text.append(from, length);
    // Also steps over the NUL: "abc" at offset 10 leaves m_offset at 14.
    m_offset += length + 1;
    return 1;
}

CRStrmPckOut::CRStrmPckOut() = default;

CRStrmPckOut::~CRStrmPckOut() = default;

void CRStrmPckOut::Attach(QIODevice* device)
{
    m_device = device;
    const qint64 pos = device ? device->pos() : 0;
    m_start = m_offset = pos < 0 ? 0 : pos;
}

BOOL CRStrmPckOut::Open(const QString& path)
{
    // Whatever device was attached before is closed first, even one this writer does not own. If
    // the open then fails, no device is left and later writes record error 2.
    Close();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    m_file = std::move(file);
    Attach(m_file.get());
    return 1;
}

void CRStrmPckOut::Close()
{
    // m_device may point at the file m_file owns, so it is closed and cleared before the file is
    // destroyed.
    if (m_device)
        m_device->close();
    m_device = nullptr;
    m_file.reset();
}

QString CRStrmPckOut::GetPosText() const
{
    return QStringLiteral("Byte Offest %1").arg(m_offset - m_start);
}

void CRStrmPckOut::Put(const char* bytes, int count)
{
    if (!m_device) {
        AddError(2, QStringLiteral("File descriptor has not been set"));
        return;
    }
    const qint64 wrote = m_device->write(bytes, count);
    if (wrote != count) {
        AddError(3, QStringLiteral("Error writing to file"));
        return;
    }
    // Advances after a complete write only, so the position text stays at the start of a failed
    // piece.
    m_offset += count;
}

void CRStrmPckOut::PutText(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // A NUL ends a packed text; anything after one could not be read back.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    // The extra byte is the NUL that QByteArray keeps behind its data. "ab" writes three bytes, an
    // empty text one.
    Put(bytes.constData(), int(bytes.size() + 1));
}

// Builds the whole head before writing it: "Size" with 'N' becomes 'P', four name bytes, NUL and
// 'N', 7 bytes in all. A name over the limit records an error but is still written.
void CRStrmPckOut::WritePropHead(const QString& name, char letter)
{
    QByteArray head;
    head += ItemProp;
    QByteArray bytes = name.toUtf8();
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    // A longer name could not be read back.
    if (bytes.size() > CRStrmIn::MaxName)
        AddError(9, QString::asprintf("String length exceeds maximum of %d", CRStrmIn::MaxName + 1));
    head += bytes;
    head += '\0';
    head += letter;
    Put(head.constData(), int(head.size()));
}

void CRStrmPckOut::WriteBool(const QString& name, bool flag)
{
    WritePropHead(name, 'B');
    const char b = flag ? 1 : 0;
    Put(&b, 1);
}

void CRStrmPckOut::WriteInt(const QString& name, std::int32_t value)
{
    WritePropHead(name, 'N');
    const std::uint32_t v = std::uint32_t(value);
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    Put(b, 4);
}

// The number of decimals is ignored because the full 64 bits are stored, so the value reads back
// exactly.
void CRStrmPckOut::WriteDouble(const QString& name, double value, int)
{
    WritePropHead(name, 'D');
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = char((bits >> (8 * i)) & 0xFF);
    Put(b, 8);
}

void CRStrmPckOut::WriteIdent(const QString& name, const QString& text)
{
    WritePropHead(name, 'I');
    PutText(text);
}

void CRStrmPckOut::WriteStr(const QString& name, const QString& text)
{
    WritePropHead(name, 'S');
    PutText(text);
}

void CRStrmPckOut::WriteText(const QString& name, const QString& text)
{
    WritePropHead(name, 'T');
    PutText(text);
}

// The packed form has no item for labels, so they are dropped.
void CRStrmPckOut::WriteLabel(const QString&) {}

// The class name is not stored. Each call needs a matching EndObject, or later items would be read
// as members of this object.
void CRStrmPckOut::BeginObject(const QString& name, const QString&)
{
    WritePropHead(name, 'O');
    ++m_depth;
}

void CRStrmPckOut::EndObject()
{
    const char e = ItemEnd;
    Put(&e, 1);
    --m_depth;
}

BOOL CRStrmPckOut::Finish()
{
    // Must come after the last EndObject: an object still open would take this 'E' as its own and
    // leave the stream without an end.
    const char e = ItemEnd;
    Put(&e, 1);
    return CRStrmOut::Finish();
}

QByteArray PackStream(CRStrmIn& reader, CRErrorSet* errors)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CRStrmPckOut out;
    out.Attach(&buffer);
    const bool copied = out.CopyFrom(reader);
    // Runs even if the copy failed, so the errors of both sides can be collected below.
    const bool finished = out.Finish();
    if (errors) {
        for (int i = 0; i < reader.HasErrors(); ++i)
            errors->AddError(1, reader.GetErrorText(i), CRError::FlagError, reader.GetErrors().GetErrorAt(i)->context);
        for (int i = 0; i < out.HasErrors(); ++i)
            errors->AddError(1, out.GetErrorText(i), CRError::FlagError);
    }
    // Empty bytes mean failure without ambiguity, since even a stream with no items packs to one
    // 'E'.
    return copied && finished ? bytes : QByteArray();
}

// Named stream library.
#include "foundation/StrmLib.h"

#include <QFile>
#include <QResource>

#include <cstring>

namespace {

// Stores packed streams in one file or memory block and finds them by name through a hashed
// directory. Create writes the empty directory and AddStream extends it. Open checks the header,
// after which FindStream walks a bucket's chain and MakeReader wraps the bytes it leads to. Record
// size follows from m_nameLen, so Close must restore the defaults before a header is read, and the
// header's own values take over once they pass the checks. CRStrmLibRes swaps file access for
// reads from m_block and reuses the lookup unchanged.
const char kHeaderName[] = "CRStrmLib";

std::uint32_t GetU32(const char* p)
{
    // Going through unsigned char stops bytes from 0x80 up from being sign-extended into the
    // higher bits. Bytes 48 00 00 00 (hex) give 72 whatever the machine's byte order.
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
           (std::uint32_t(b[3]) << 24);
}

void PutU32(char* p, std::uint32_t v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
    p[2] = char((v >> 16) & 0xFF);
    p[3] = char(v >> 24);
}

QString NameFromField(const char* field, int width)
{
    int n = 0;
    while (n < width && field[n])
        ++n;
    return QString::fromUtf8(field, n);
}

// A header must describe a directory that can be walked at all.
bool SaneHeader(std::uint32_t nameLen, std::uint32_t buckets)
{
    // At least one bucket is needed because BucketOf divides by the count. The upper limits keep
    // both values within int32 and a record within 4096 + 9 bytes.
    return nameLen >= 1 && nameLen <= 4096 && buckets >= 1 && buckets <= 65536;
}

}  // namespace

// Gives 0 to 255, so no chain starts beyond bucket 256. Stored libraries depend on the exact
// result: a changed step would send lookups to buckets other than those the streams were filed
// under.
std::uint32_t StrmLibHash(const QString& name)
{
    const QByteArray upper = name.toUpper().toUtf8();
    std::int32_t h = 0;
    for (const char byte : upper) {
        // The sign matters for bytes from 0x80 up: they make h negative, and h >> 2 then brings
        // sign bits into bits 6 and 7 of the next round.
        const std::int32_t c = static_cast<signed char>(byte);
        // For "AB", h is 0x61 after 'A'; that turns into 0x58, and 0x58 ^ 0x62 = 0x3A. Adding the
        // length 2 gives 60.
        h = (((h << 6) | (h >> 2)) & 0xFF) ^ (c | 0x20);
    }
    return std::uint32_t(std::int32_t(upper.size()) + h) & 0xFFu;
}

CRStrmLib::CRStrmLib() = default;

CRStrmLib::~CRStrmLib() { CRStrmLib::Close(); }

void CRStrmLib::Close()
{
    if (m_file.isOpen())
        m_file.close();
    m_mode = Closed;
    m_nameLen = DefaultNameLen;
    m_buckets = DefaultBuckets;
}

// Record 0 is the header, so buckets count from 1. The name "A" hashes to 98; with 61 buckets that
// is 98 % 61 + 1 = 38, and with 72-byte records its head lies at 2736.
int CRStrmLib::BucketOf(const QString& name) const
{
    return int(StrmLibHash(name) % std::uint32_t(m_buckets)) + 1;
}

BOOL CRStrmLib::Create(const QString& path, QString* error)
{
    Close();
    m_file.setFileName(path);
    // Read access is needed too, since AddStream reads the directory back while it writes.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("Couldn't create file \"%1\"").arg(path);
        return 0;
    }
    m_mode = Created;
    // The header reuses the record layout: the data offset holds the name length and the next
    // offset the bucket count. With the defaults, the empty directory takes 62 * 72 = 4464 bytes.
    bool ok = WriteRecord(0, std::uint32_t(m_nameLen), std::uint32_t(m_buckets), QString::fromLatin1(kHeaderName));
    // Data offset 0 marks a free bucket; no stream can start there because the header does.
    for (int b = 1; ok && b <= m_buckets; ++b)
        ok = WriteRecord(qint64(b) * RecordSize(), 0, 0, QString());
    if (!ok) {
        if (error)
            *error = QStringLiteral("Couldn't create file \"%1\"").arg(path);
        Close();
        return 0;
    }
    return 1;
}

BOOL CRStrmLib::Open(const QString& path, QString* error)
{
    Close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Can't open \"%1\"").arg(path);
        return 0;
    }
    // Records still count as 72 bytes here, so a shorter file is refused even if its own records
    // are smaller.
    std::uint32_t nameLen = 0, buckets = 0;
    QString name;
    // The header's name field is read with the default width: only its first bytes matter.
    if (!ReadEntry(0, &nameLen, &buckets, &name)) {
        if (error)
            *error = QStringLiteral("Can't read header of \"%1\"").arg(path);
        Close();
        return 0;
    }
    if (name != QLatin1String(kHeaderName) || !SaneHeader(nameLen, buckets)) {
        if (error)
            *error = QStringLiteral("Invalid header in \"%1\"").arg(path);
        Close();
        return 0;
    }
    m_nameLen = std::int32_t(nameLen);
    m_buckets = std::int32_t(buckets);
    m_mode = Reading;
    return 1;
}

BOOL CRStrmLib::ReadEntry(qint64 offset, std::uint32_t* dataOffset, std::uint32_t* next, QString* name)
{
    if (!m_file.isOpen() || offset < 0 || !m_file.seek(offset))
        return 0;
    QByteArray record(RecordSize(), '\0');
    if (m_file.read(record.data(), record.size()) != record.size())
        return 0;
    *dataOffset = GetU32(record.constData());
    *next = GetU32(record.constData() + 4);
    *name = NameFromField(record.constData() + 8, m_nameLen + 1);
    return 1;
}

BOOL CRStrmLib::ReadBytes(char* buffer, int count)
{
    return m_file.isOpen() && m_file.read(buffer, count) == count;
}

qint64 CRStrmLib::TotalSize() const { return m_file.isOpen() ? m_file.size() : 0; }

qint64 CRStrmLib::FindStream(const QString& name)
{
    if (m_mode == Closed)
        return -1;
    qint64 offset = qint64(RecordSize()) * BucketOf(name);
    // A damaged chain (a next offset pointing back) must not make the lookup loop: a valid
    // chain visits each record of the file at most once.
    const qint64 maxSteps = TotalSize() / RecordSize() + 1;
    for (qint64 step = 0; step <= maxSteps; ++step) {
        std::uint32_t data = 0, next = 0;
        QString recordName;
        if (!ReadEntry(offset, &data, &next, &recordName))
            return -1;
        // A free head never matches, not even an empty name. When a name was added twice, the
        // earlier stream is found.
        if (data != 0 && recordName.compare(name, Qt::CaseInsensitive) == 0)
            return data;
        if (next == 0)
            return -1;
        offset = next;
    }
    return -1;
}

std::unique_ptr<CRStrmIn> CRStrmLib::MakeReader(qint64 dataOffset)
{
    // The seek comes before Attach, which takes the device's current position as the start of the
    // stream.
    if (!m_file.seek(dataOffset))
        return nullptr;
    auto reader = std::make_unique<CRStrmPckIn>();
    reader->Attach(&m_file);
    return reader;
}

std::unique_ptr<CRStrmIn> CRStrmLib::OpenStream(const QString& name)
{
    const qint64 data = FindStream(name);
    if (data < 0)
        return nullptr;
    return MakeReader(data);
}

BOOL CRStrmLib::WriteRecord(qint64 offset, std::uint32_t dataOffset, std::uint32_t next, const QString& name)
{
    QByteArray record(RecordSize(), '\0');
    PutU32(record.data(), dataOffset);
    PutU32(record.data() + 4, next);
    // The name field has one byte more than this cut allows, so the zero fill always leaves a
    // closing NUL.
    const QByteArray bytes = name.toUtf8().left(m_nameLen);
    std::memcpy(record.data() + 8, bytes.constData(), size_t(bytes.size()));
    if (!m_file.seek(offset))
        return 0;
    return m_file.write(record) == record.size();
}

// Links the name into its bucket's chain, then packs the reader's stream at the end of the file.
// The name is not compared with those present, so a repeated one simply joins the chain.
BOOL CRStrmLib::AddStream(const QString& name, CRStrmIn& reader, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return BOOL(0);
    };
    if (m_mode != Created)
        return fail(QStringLiteral("Stream library is not open for writing"));
    // The limit is in UTF-8 bytes: "é" counts as two.
    if (name.toUtf8().size() > m_nameLen)
        return fail(QStringLiteral("Stream name \"%1\" is longer than %2 characters").arg(name).arg(m_nameLen));
    const qint64 end = m_file.size();
    const int R = RecordSize();
    qint64 offset = qint64(R) * BucketOf(name);
    std::uint32_t data = 0, next = 0;
    QString recordName;
    if (!ReadEntry(offset, &data, &next, &recordName))
        return fail(QStringLiteral("Can't read the stream library's directory"));
    qint64 streamAt = end;
    // A free head points straight at the data. In an empty default library, "A" fills record 38
    // with data offset 4464.
    if (data == 0) {
        if (!WriteRecord(offset, std::uint32_t(end), 0, name))
            return fail(QStringLiteral("Error writing to file"));
    } else {
        const qint64 maxSteps = end / R + 1;
        qint64 step = 0;
        while (next != 0) {
            if (++step > maxSteps)
                return fail(QStringLiteral("The stream library's directory is damaged"));
            offset = next;
            if (!ReadEntry(offset, &data, &next, &recordName))
                return fail(QStringLiteral("Can't read the stream library's directory"));
        }
        // The chain's last record keeps its data offset and name and gains a link. The new record
        // goes at the old end with its stream right behind: for end = 5000 and 72-byte records,
        // the record is at 5000 and the data at 5072.
        if (!WriteRecord(offset, data, std::uint32_t(end), recordName) ||
            !WriteRecord(end, std::uint32_t(end + R), 0, name))
            return fail(QStringLiteral("Error writing to file"));
        streamAt = end + R;
    }
    // Rewriting a free head leaves the position inside the directory; without this seek the stream
    // would overwrite the records after it.
    if (!m_file.seek(streamAt))
        return fail(QStringLiteral("Error writing to file"));
    CRStrmPckOut out;
    out.Attach(&m_file);
    const bool copied = out.CopyFrom(reader);
    // Finish runs even after a failed copy, and the reader's error is reported ahead of the
    // writer's.
    const bool finished = out.Finish();
    if (!copied)
        return fail(QStringLiteral("Stream \"%1\": %2 (%3)")
                        .arg(name, reader.GetErrorText(0), reader.GetErrors().GetErrorAt(0)->context));
    if (!finished)
        return fail(QStringLiteral("Stream \"%1\": %2").arg(name, out.GetErrorText(0)));
    return 1;
}

CRStrmLibRes::CRStrmLibRes() = default;

CRStrmLibRes::~CRStrmLibRes() { CRStrmLibRes::Close(); }

// Readers made by MakeReader point into m_block, so they must not be used after this.
void CRStrmLibRes::Close()
{
    m_block.clear();
    m_pos = 0;
    CRStrmLib::Close();
}

BOOL CRStrmLibRes::Create(const QString&, QString* error)
{
    if (error)
        *error = QStringLiteral("CRStrmLibRes doesn't support creation");
    return 0;
}

BOOL CRStrmLibRes::Open(const QString&, QString* error)
{
    if (error)
        *error = QStringLiteral("CRStrmLibRes doesn't support Open(filename)");
    return 0;
}

BOOL CRStrmLibRes::OpenResource(const QString& module, int id, QString* error)
{
    Close();
    const QString path = QStringLiteral(":/%1/RCDATA/%2").arg(module).arg(id);
    // A library stored as it is is read where the program keeps it, not copied.
    const QResource stored(path);
    // fromRawData keeps only a pointer, so the resource must stay registered while the library is
    // open. A compressed one goes through QFile below, which unpacks it into bytes that m_block
    // holds itself.
    if (stored.isValid() && stored.compressionAlgorithm() == QResource::NoCompression && stored.data())
        return OpenBlock(QByteArray::fromRawData(reinterpret_cast<const char*>(stored.data()), stored.size()), error);
    QFile resource(path);
    if (!resource.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Resource %1 not found").arg(id);
        return 0;
    }
    return OpenBlock(resource.readAll(), error);
}

BOOL CRStrmLibRes::OpenBlock(const QByteArray& block, QString* error)
{
    Close();
    m_block = block;
    std::uint32_t nameLen = 0, buckets = 0;
    QString name;
    // The order of the tests matters: name and sizes are looked at only once ReadEntry has filled
    // them.
    if (!ReadEntry(0, &nameLen, &buckets, &name) || name != QLatin1String(kHeaderName) ||
        !SaneHeader(nameLen, buckets)) {
        if (error)
            *error = QStringLiteral("Invalid header in stream library resource");
        Close();
        return 0;
    }
    m_nameLen = std::int32_t(nameLen);
    m_buckets = std::int32_t(buckets);
    // This mode lets FindStream work and makes AddStream refuse, as that asks for Created.
    m_mode = Reading;
    return 1;
}

BOOL CRStrmLibRes::ReadEntry(qint64 offset, std::uint32_t* dataOffset, std::uint32_t* next, QString* name)
{
    const int R = RecordSize();
    if (offset < 0 || offset + R > m_block.size())
        return 0;
    m_pos = offset;
    const char* p = m_block.constData() + offset;
    *dataOffset = GetU32(p);
    *next = GetU32(p + 4);
    *name = NameFromField(p + 8, m_nameLen + 1);
    // Leaves the position behind the record, as a file read would, so ReadBytes continues from
    // there.
    m_pos += R;
    return 1;
}

BOOL CRStrmLibRes::ReadBytes(char* buffer, int count)
{
    if (m_block.isEmpty() || count < 0 || m_pos + count > m_block.size())
        return 0;
    std::memcpy(buffer, m_block.constData() + m_pos, size_t(count));
    m_pos += count;
    return 1;
}

qint64 CRStrmLibRes::TotalSize() const { return m_block.size(); }

std::unique_ptr<CRStrmIn> CRStrmLibRes::MakeReader(qint64 dataOffset)
{
    auto reader = std::make_unique<CRStrmPckResIn>();
    // The offset counts from the block's start, so the whole block is passed. Each reader keeps
    // its own position, so several can be open at once, unlike readers on the shared file. An
    // offset past the end shows up as an error on the first read.
    reader->SetData(m_block.constData(), dataOffset, m_block.size());
    return reader;
}

// ZIP archives over libzip.
#include "platform/zip/Zip.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>

#include <algorithm>

#include <sys/stat.h>
#include <zip.h>

namespace {

// Writes and reads ZIP archives through libzip, turning its handles and error codes into Qt
// strings and plain results. When writing, Create opens the archive, the Add methods only register
// entries, and Close makes libzip pull file contents through FileSourceCallback, which asks the
// entry-start function first and may cancel. When reading, Read, TryPassword and Extract share
// ReadEntry, which unpacks in pieces into a sink the caller supplies; Read and Extract first get
// their byte limit from EntryLimit. Both sides keep the handle in an Impl derived from RArchive,
// so a writer dropped before Close discards its archive.
QString ZipErrorText(zip_error_t* error) { return QString::fromLocal8Bit(zip_error_strerror(error)); }

QString ArchiveErrorText(zip_t* za) { return ZipErrorText(zip_get_error(za)); }

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// ReadEntry answers both codes with PasswordRequired, so only the code kept for GetLastCode tells
// a missing password from a wrong one.
bool IsPasswordError(int code) { return code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD; }

// Opens an archive; the error text of libzip's code on failure.
zip_t* OpenArchive(const QString& path, int flags, QString* error)
{
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!za) {
        // A failed open leaves no handle to ask for its error, only the code, so a temporary
        // zip_error_t is built to get the text.
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        SetError(error, ZipErrorText(&e));
        zip_error_fini(&e);
    }
    return za;
}

// An open archive, discarded unless it was closed.
struct RArchive {
    zip_t* za = nullptr;

    RArchive() = default;
    // One owner per handle: a copy would discard the same archive a second time.
    RArchive(const RArchive&) = delete;
    RArchive& operator=(const RArchive&) = delete;
    ~RArchive() { Discard(); }
    void Discard()
    {
        if (za)
            zip_discard(za);
        // Cleared so that Discard may be repeated, as when Close is followed by the destructor.
        za = nullptr;
    }
};

// A file read only while libzip writes its entry; the entry's start is reported first.
struct RFileSource {
    // Allocated by AddFile and owned by libzip once the source exists. The start and cancelled
    // pointers lead into the RZipWriter, which cannot be copied and must outlive the writing.
    QString path;
    int entry = 0;
    const RZipWriter::REntryStart* start = nullptr;
    bool* cancelled = nullptr;
    QFile file;
    zip_error_t error;
};

zip_int64_t FileSourceCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* s = static_cast<RFileSource*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // An empty start function is skipped, since calling an empty std::function throws. A
        // refusal is reported to libzip as an error, which makes zip_close fail; the flag lets
        // Close tell it from a real failure.
        if (*s->start && !(*s->start)(s->entry)) {
            *s->cancelled = true;
            zip_error_set(&s->error, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        s->file.setFileName(s->path);
        if (!s->file.open(QIODevice::ReadOnly)) {
            zip_error_set(&s->error, ZIP_ER_OPEN, 0);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        // A result of 0 is the end of the file and ends the entry's data.
        const qint64 got = s->file.read(static_cast<char*>(data), qint64(len));
        if (got < 0) {
            zip_error_set(&s->error, ZIP_ER_READ, 0);
            return -1;
        }
        return got;
    }
    case ZIP_SOURCE_CLOSE:
        s->file.close();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        // Asked by path, not through the QFile, so the answer does not depend on the source being
        // open.
        const QFileInfo info(s->path);
        if (!info.exists()) {
            zip_error_set(&s->error, ZIP_ER_NOENT, 0);
            return -1;
        }
        st->size = zip_uint64_t(info.size());
        st->mtime = time_t(info.lastModified().toSecsSinceEpoch());
        // Only the fields named in this mask count as filled in.
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        // Hands libzip the error that an earlier failing command stored in the state.
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        // Must not touch start or cancelled: when a writer is destroyed with its archive still
        // open, m goes after m_entryStart and m_cancelled, so both are already gone here.
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Seeking is not offered, so the file is read from front to back. The -1 ends the argument
        // list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

}  // namespace

struct RZipWriter::Impl : RArchive {
    int entries = 0;
};

RZipWriter::RZipWriter() : m(std::make_unique<Impl>()) {}

RZipWriter::~RZipWriter() = default;

bool RZipWriter::Create(const QString& path, QString* error)
{
    // The new Impl discards an archive still open from an earlier Create and restarts the entry
    // numbers at 0; the entry-start function stays set.
    m = std::make_unique<Impl>();
    m_cancelled = false;
    m->za = OpenArchive(path, ZIP_CREATE | ZIP_TRUNCATE, error);
    return m->za != nullptr;
}

namespace {

// Takes over src in every case: freed here if the entry cannot be added, otherwise owned by the
// archive. Callers must not free it after a failure.
bool AddSource(zip_t* za, zip_source_t* src, const QString& entryName, const QString& password, QString* error)
{
    const QByteArray name = entryName.toUtf8();
    // With ZIP_FL_OVERWRITE, a name already in the archive gets the new source instead of an
    // error.
    const zip_int64_t index = zip_file_add(za, name.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        SetError(error, ArchiveErrorText(za));
        zip_source_free(src);
        return false;
    }
    if (!password.isEmpty()) {
        const QByteArray pw = password.toUtf8();
        if (zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_AES_256, pw.constData()) < 0) {
            SetError(error, ArchiveErrorText(za));
            // The source is not freed here, as the entry added above already owns it.
            return false;
        }
    }
    return true;
}

}  // namespace

bool RZipWriter::AddFile(const QString& entryName, const QString& filePath, const QString& password, QString* error)
{
    if (!m->za) {
        SetError(error, QStringLiteral("No archive"));
        return false;
    }
    auto* state = new RFileSource;
    state->path = filePath;
    state->entry = m->entries;
    // The address is stored, not the function, so a SetEntryStart made after AddFile but before
    // Close still takes effect.
    state->start = &m_entryStart;
    state->cancelled = &m_cancelled;
    zip_error_init(&state->error);
    zip_source_t* src = zip_source_function(m->za, FileSourceCallback, state);
    if (!src) {
        // Without a source libzip has not taken the state, so no ZIP_SOURCE_FREE will come to
        // delete it.
        zip_error_fini(&state->error);
        delete state;
        SetError(error, ArchiveErrorText(m->za));
        return false;
    }
    if (!AddSource(m->za, src, entryName, password, error))
        return false;
    ++m->entries;
    return true;
}

bool RZipWriter::AddBytes(const QString& entryName, const QByteArray& bytes, const QString& password, QString* error)
{
    if (!m->za) {
        SetError(error, QStringLiteral("No archive"));
        return false;
    }
    // libzip frees the copy with the source.
    void* copy = malloc(size_t(bytes.size()) + 1);
    // The extra byte above keeps the request above zero: malloc(0) may return null, and empty
    // content would then be taken for lack of memory.
    if (!copy) {
        SetError(error, QStringLiteral("Out of memory"));
        return false;
    }
    memcpy(copy, bytes.constData(), size_t(bytes.size()));
    zip_source_t* src = zip_source_buffer(m->za, copy, zip_uint64_t(bytes.size()), 1);
    if (!src) {
        free(copy);
        SetError(error, ArchiveErrorText(m->za));
        return false;
    }
    if (!AddSource(m->za, src, entryName, password, error))
        return false;
    ++m->entries;
    return true;
}

bool RZipWriter::Close(QString* error)
{
    if (!m->za) {
        SetError(error, QStringLiteral("No archive"));
        return false;
    }
    if (zip_close(m->za) == 0) {
        // A successful zip_close has freed the handle; keeping it would make the destructor
        // discard freed memory.
        m->za = nullptr;
        return true;
    }
    // A failed zip_close leaves the archive open, so its error text is read first and the handle
    // discarded after.
    SetError(error, m_cancelled ? QStringLiteral("Operation cancelled") : ArchiveErrorText(m->za));
    m->Discard();
    return false;
}

struct RZipReader::Impl : RArchive {};

RZipReader::RZipReader() : m(std::make_unique<Impl>()) {}

RZipReader::~RZipReader() = default;

bool RZipReader::Open(const QString& path, QString* error)
{
    // Closing first means a failed Open leaves the reader empty, not on the previous archive.
    Close();
    m->za = OpenArchive(path, ZIP_RDONLY, error);
    return m->za != nullptr;
}

void RZipReader::Close() { m->Discard(); }

void RZipReader::SetPassword(const QString& password)
{
    if (!m->za)
        return;
    const QByteArray pw = password.toUtf8();
    // The password belongs to the open archive: it must be set after Open, and set again after
    // another Open. Null removes it.
    zip_set_default_password(m->za, password.isEmpty() ? nullptr : pw.constData());
}

int RZipReader::GetCount() const
{
    return m->za ? int(std::min<zip_int64_t>(zip_get_num_entries(m->za, 0), INT_MAX)) : 0;
}

RZipEntry RZipReader::GetEntry(int index) const
{
    RZipEntry entry;
    zip_stat_t st;
    // A bad index or a closed reader gives a default entry, with no name and size 0.
    if (!m->za || zip_stat_index(m->za, zip_uint64_t(index), 0, &st) < 0)
        return entry;
    entry.name = QString::fromUtf8(st.name);
    entry.size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
    entry.packedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
    entry.isDir = entry.name.endsWith(QLatin1Char('/'));
    entry.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // For entries made on Unix the upper 16 bits hold the file mode: 0xA1FF0000 shifted gives
    // 0xA1FF (octal 120777), whose type bits are S_IFLNK. Other systems use these bits
    // differently, so they are not looked at.
    if (zip_file_get_external_attributes(m->za, zip_uint64_t(index), 0, &opsys, &attributes) == 0
        && opsys == ZIP_OPSYS_UNIX)
        entry.isLink = ((attributes >> 16) & S_IFMT) == S_IFLNK;
    return entry;
}

namespace {

// Reads the whole entry through the sink, no more than limit bytes (the stated size may lie);
// the result maps the "no password" and "wrong password" errors alike.
RZipRead ReadEntry(zip_t* za, int index, const QString& password, qint64 limit, QString* error, int* code,
                   const std::function<bool(const char*, qint64)>& sink)
{
    *code = 0;
    if (!za) {
        SetError(error, QStringLiteral("No archive"));
        return RZipRead::Failed;
    }
    // libzip keeps some of the memory of every failed open of an entry whose encryption it
    // cannot undo: such an entry is refused before it is opened.
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_ENCRYPTION_METHOD)
        && st.encryption_method != ZIP_EM_NONE && !zip_encryption_method_supported(st.encryption_method, 0)) {
        SetError(error, QStringLiteral("Encryption method not supported"));
        return RZipRead::Failed;
    }
    const QByteArray pw = password.toUtf8();
    // An empty password takes the plain open, which falls back on the default given to
    // SetPassword.
    zip_file_t* f = password.isEmpty() ? zip_fopen_index(za, zip_uint64_t(index), 0)
                                       : zip_fopen_index_encrypted(za, zip_uint64_t(index), 0, pw.constData());
    if (!f) {
        zip_error_t* e = zip_get_error(za);
        *code = zip_error_code_zip(e);
        SetError(error, IsPasswordError(*code) ? QStringLiteral("password required") : ZipErrorText(e));
        return IsPasswordError(*code) ? RZipRead::PasswordRequired : RZipRead::Failed;
    }
    char buffer[64 * 1024];
    RZipRead result = RZipRead::Ok;
    qint64 total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(f, buffer, sizeof buffer);
        if (got < 0) {
            *code = zip_error_code_zip(zip_file_get_error(f));
            SetError(error, IsPasswordError(*code) ? QStringLiteral("password required")
                                                   : ZipErrorText(zip_file_get_error(f)));
            result = IsPasswordError(*code) ? RZipRead::PasswordRequired : RZipRead::Failed;
            break;
        }
        if (got == 0)
            break;
        total += got;
        // Checked before the sink gets the piece, so it never receives more than limit bytes. With
        // a limit of 100000 and full pieces, the first 65536 bytes pass and the second piece,
        // making 131072, is refused.
        if (total > limit) {
            SetError(error, QStringLiteral("The entry unpacks to more than the %1 bytes it states").arg(limit));
            *code = ZIP_ER_INCONS;
            result = RZipRead::Failed;
            break;
        }
        if (!sink(buffer, got)) {
            SetError(error, QStringLiteral("Unable to write the extracted file"));
            *code = ZIP_ER_WRITE;
            result = RZipRead::Failed;
            break;
        }
    }
    zip_fclose(f);
    return result;
}

}  // namespace

qint64 RZipReader::EntryLimit(int index, const QString& folder, QString* error) const
{
    qint64 limit = m_maxEntry;
    if (!folder.isEmpty()) {
        const QStorageInfo storage(folder);
        constexpr qint64 kMargin = qint64(64) << 20;
        // With 100 MiB free the limit is at most 36 MiB; with 50 MiB free it is 0, not negative,
        // as a negative result means refusal.
        if (storage.isValid() && storage.bytesAvailable() >= 0)
            limit = std::min(limit, std::max<qint64>(0, storage.bytesAvailable() - kMargin));
    }
    const RZipEntry entry = GetEntry(index);
    if (entry.size > limit) {
        SetError(error, QStringLiteral("The entry \"%1\" unpacks to %2 bytes, more than the %3 bytes allowed here")
                            .arg(entry.name)
                            .arg(entry.size)
                            .arg(limit));
        return -1;
    }
    // 64 MiB from 256 KiB is a ratio of 256 and is refused; an entry of 32 MiB or less skips the
    // test. The max avoids a division by zero when the packed size is 0 or unknown.
    if (entry.size > kRatioFloor && entry.size / std::max<qint64>(1, entry.packedSize) > kMaxRatio) {
        SetError(error, QStringLiteral("The entry \"%1\" unpacks to %2 bytes from only %3 packed bytes")
                            .arg(entry.name)
                            .arg(entry.size)
                            .arg(entry.packedSize));
        return -1;
    }
    // A stated size that lies is caught while reading: no more than it says is taken.
    return std::min(limit, entry.size);
}

RZipRead RZipReader::Read(int index, const QString& password, QByteArray& out, QString* error)
{
    // No folder is given, as the bytes go to memory: only the cap and the ratio apply.
    const qint64 limit = EntryLimit(index, {}, error);
    if (limit < 0) {
        m_lastCode = ZIP_ER_INCONS;
        return RZipRead::Failed;
    }
    QByteArray bytes;
    const auto append = [&bytes](const char* data, qint64 size) {
        bytes.append(data, size);
        return true;
    };
    const RZipRead result = ReadEntry(m->za, index, password, limit, error, &m_lastCode, append);
    // The caller's array changes only on success, so a failed read never leaves partial data in
    // it.
    if (result == RZipRead::Ok)
        out = bytes;
    return result;
}

RZipRead RZipReader::TryPassword(int index, const QString& password, QString* error)
{
    bool opened = false;
    // Returning false stops ReadEntry after the first piece. It then reports a write failure,
    // which is replaced below by success because opened is set.
    const auto first = [&opened](const char*, qint64) {
        opened = true;
        return false;
    };
    const RZipRead result = ReadEntry(m->za, index, password, m_maxEntry, error, &m_lastCode, first);
    // No piece arrived: either the entry failed, or it is empty and ReadEntry already returned Ok.
    if (!opened)
        return result;
    m_lastCode = 0;
    if (error)
        error->clear();
    return RZipRead::Ok;
}

RZipRead RZipReader::Extract(int index, const QString& password, const QString& filePath, QString* error)
{
    // Runs before the file is created, so a refused entry leaves nothing on disk.
    const qint64 limit = EntryLimit(index, QFileInfo(filePath).absolutePath(), error);
    if (limit < 0) {
        m_lastCode = ZIP_ER_INCONS;
        return RZipRead::Failed;
    }
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        SetError(error, file.errorString());
        m_lastCode = ZIP_ER_OPEN;
        return RZipRead::Failed;
    }
    const auto write = [&file](const char* data, qint64 size) { return file.write(data, size) == size; };
    const RZipRead result = ReadEntry(m->za, index, password, limit, error, &m_lastCode, write);
    file.close();
    // A partly written file is removed; it is surely ours, since NewOnly refuses an existing one.
    if (result != RZipRead::Ok)
        file.remove();
    return result;
}

QString ZipEntryFileName(const QString& entryName)
{
    QString name = entryName;
    // Done first so that names with backslashes meet the same checks: "a\b.txt" gives "b.txt", and
    // "a\..\b.txt" is refused.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('/'))
        || (name.size() >= 2 && name[1] == QLatin1Char(':')))
        return {};
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        // Whole parts are compared, so a name such as "..notes" is still accepted.
        if (part == QLatin1String(".."))
            return {};
    }
    const QString& last = parts.last();
    return last == QLatin1String(".") ? QString() : last;
}

// Archives written with libzip itself, for tests of what the program reads.
#include "platform/testing/RawZip.h"

#include <QFile>

#include <sys/stat.h>
#include <zip.h>

namespace vrnotest {

// Builds a zip archive entry by entry through libzip, which writes the file only when Close
// succeeds; an archive still open at destruction is discarded.
RawZip::RawZip(const QString& path)
{
    int code = 0;
    m_za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
}

RawZip::~RawZip()
{
    if (m_za)
        zip_discard(m_za);
}

std::int64_t RawZip::Add(const char* name, const QByteArray& bytes)
{
    if (!m_za)
        return -1;
    // libzip is told not to own the buffer and reads it at close, so the bytes must live until
    // then.
    m_keep.push_back(bytes);
    zip_source_t* src = zip_source_buffer(m_za, m_keep.back().constData(), zip_uint64_t(bytes.size()), 0);
    const zip_int64_t index = zip_file_add(m_za, name, src, ZIP_FL_ENC_UTF_8);
    // libzip takes over the source only when the add succeeds.
    if (index < 0)
        zip_source_free(src);
    return index;
}

void RawZip::Link(std::int64_t index)
{
    // The Unix mode sits in the upper 16 bits of the attributes.
    zip_file_set_external_attributes(m_za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
}

void RawZip::Encrypt(std::int64_t index, std::uint16_t method, const char* password)
{
    zip_file_set_encryption(m_za, zip_uint64_t(index), method, password);
}

bool RawZip::Close()
{
    if (!m_za)
        return false;
    const bool ok = zip_close(m_za) == 0;
    if (ok)
        m_za = nullptr;
    return ok;
}

}  // namespace vrnotest

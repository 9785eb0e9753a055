// An archive written with libzip directly, the way other archivers write them: any entry
// name, links by their Unix attributes, traditional or AES encryption of single entries.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

struct zip;

namespace vrnotest {

class RawZip {
public:
    explicit RawZip(const QString& path);
    ~RawZip();
    RawZip(const RawZip&) = delete;
    RawZip& operator=(const RawZip&) = delete;

    // The new entry's index; negative when libzip refused it. A name ending in '/' is a folder.
    std::int64_t Add(const char* name, const QByteArray& bytes);
    // The entry becomes a symbolic link whose target is its content.
    void Link(std::int64_t index);
    // method: libzip's ZIP_EM_* code.
    void Encrypt(std::int64_t index, std::uint16_t method, const char* password);
    bool Close();

private:
    struct zip* m_za = nullptr;
    std::vector<QByteArray> m_keep;
};

}  // namespace vrnotest

// CALS type 1 files: the text header becomes a Group 4 TIFF directory made in memory that
// points at byte 2048 of the file, so libtiff decodes the strip.
#include "drawing/imaging/SorbelImgCal.h"

#include "platform/image/SharedOpen.h"
#include "platform/image/TiffOpen.h"

#include <QFile>

#include <tiffio.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kCalsHeaderBytes = 2048;
constexpr int kRecordBytes = 128;

// Numbers of the header are bounded so that a hostile header cannot overflow them.
constexpr qint64 kMaxCalsNumber = qint64(1) << 30;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Position just after the first ':' of the 128-byte record at `offset`, or -1 when the record
// has none: the search never runs into the next record.
int AfterColon(const QByteArray& header, int offset)
{
    for (int i = offset; i < offset + kRecordBytes; ++i) {
        if (header[i] == ':')
            return i + 1;
    }
    return -1;
}

// Blanks, then decimal digits, all inside the record that ends at `end`. Advances `pos`.
std::optional<qint64> ParseCalsInt(const QByteArray& header, int& pos, int end)
{
    while (pos < end && IsBlank(header[pos]))
        ++pos;
    qint64 value = 0;
    int digits = 0;
    while (pos < end && header[pos] >= '0' && header[pos] <= '9') {
        value = value * 10 + (header[pos] - '0');
        if (value > kMaxCalsNumber)
            return std::nullopt;
        ++pos;
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    return value;
}

}  // namespace

CSorbelImgCal::CSorbelImgCal() = default;

CSorbelImgCal::~CSorbelImgCal()
{
    CloseCals();
}

std::optional<RG4PageFields> CSorbelImgCal::ReadCalsHeader(const QByteArray& header, qint64 fileSize)
{
    if (header.size() < kCalsHeaderBytes || fileSize <= kCalsHeaderBytes || fileSize - kCalsHeaderBytes > 0xFFFFFFFFll)
        return std::nullopt;
    if (!header.left(9).toLower().startsWith("srcdocid:"))
        return std::nullopt;

    auto field = [&](int offset, int& pos) {
        pos = AfterColon(header, offset);
        return pos >= 0;
    };
    int pos = 0;
    if (!field(768, pos))
        return std::nullopt;
    const auto rtype = ParseCalsInt(header, pos, 768 + kRecordBytes);
    if (!rtype || *rtype != 1)
        return std::nullopt;

    if (!field(1024, pos))
        return std::nullopt;
    const auto width = ParseCalsInt(header, pos, 1024 + kRecordBytes);
    ++pos;  // the separator between the two counts
    const auto height = width ? ParseCalsInt(header, pos, 1024 + kRecordBytes) : std::nullopt;
    if (!width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;

    if (!field(1152, pos))
        return std::nullopt;
    const auto density = ParseCalsInt(header, pos, 1152 + kRecordBytes);
    if (!density)
        return std::nullopt;

    RG4PageFields fields;
    fields.width = quint32(*width);
    fields.height = quint32(*height);
    fields.dpi = quint32(*density);
    fields.stripOffset = kCalsHeaderBytes;
    fields.stripBytes = quint32(fileSize - kCalsHeaderBytes);
    return fields;
}

bool CSorbelImgCal::OpenCals(const QString& path)
{
    Close();
    const QByteArray name = QFile::encodeName(path);
    const int fd = OpenShared(path, 'r');
    if (fd < 0) {
        TIFFErrorExt(nullptr, "CalTiffOpen", "%s: Cannot open", name.constData());
        return false;
    }
    QByteArray header(kCalsHeaderBytes, '\0');
    struct stat st {};
    const bool read = ::fstat(fd, &st) == 0 && ::pread(fd, header.data(), kCalsHeaderBytes, 0) == kCalsHeaderBytes;
    const auto fields = read ? ReadCalsHeader(header, qint64(st.st_size)) : std::nullopt;
    if (!fields) {
        ::close(fd);
        return false;
    }
    TIFFSetWarningHandler(nullptr);
    m_tif = OpenTiffOverlay(fd, path, MakeG4PageHeader(*fields));
    if (!m_tif) {
        TIFFErrorExt(nullptr, "CalTiffOpen", "%s: Out of memory (TIFF structure)", name.constData());
        return false;
    }
    return true;
}

bool CSorbelImgCal::LoadPage(int)
{
    if (m_pageRead)
        return true;
    if (!m_tif || !ReadTiffPage(m_tif))
        return false;
    m_pageRead = true;
    TIFFClose(m_tif);
    m_tif = nullptr;
    return true;
}

void CSorbelImgCal::CloseCals()
{
    if (m_tif) {
        TIFFClose(m_tif);
        m_tif = nullptr;
    }
    m_pageRead = false;
}

void CSorbelImgCal::Close()
{
    CloseCals();
    CSorbelImgBmp::Close();
}

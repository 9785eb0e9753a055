// libtiff client procedures over a descriptor, with an optional in-memory head.
#include "platform/image/TiffOpen.h"

#include "platform/image/SharedOpen.h"

#include <QFile>

#include <tiffio.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// libtiff does its input and output here through a set of callbacks whose shared state is one heap
// record around a file descriptor. A plain handle passes each call on to the descriptor and its
// kernel position, while an overlay handle serves the first bytes from memory and the rest from
// the file at its own position. Both ways of opening fill such a record and give it to OpenOnFile;
// the TIFF handle then owns record and descriptor until CloseProc releases them. The page header
// builder touches no handle: it makes bytes fit to be the head of an overlay.
struct RTiffFile {
    int fd = -1;
    QByteArray head;   // replaces the file's first bytes (overlay handles only)
    toff_t pos = 0;    // overlay handles keep their own position
    bool overlay = false;
};

RTiffFile* F(thandle_t h)
{
    return static_cast<RTiffFile*>(h);
}

tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t size)
{
    RTiffFile* f = F(h);
    if (!f->overlay)
        return ::read(f->fd, buf, size_t(size));
    char* out = static_cast<char*>(buf);
    tmsize_t done = 0;
    // The head answers first. With a 198-byte head, position 190 and size 20, 8 bytes come from
    // memory and the loop below reads the other 12 from file offset 198.
    if (f->pos < toff_t(f->head.size())) {
        const tmsize_t n = std::min<tmsize_t>(size, tmsize_t(toff_t(f->head.size()) - f->pos));
        std::memcpy(out, f->head.constData() + f->pos, size_t(n));
        done = n;
        f->pos += toff_t(n);
    }
    // pread may give fewer bytes than asked, so it is repeated until the request is filled or the
    // file ends; at the end the short count is returned.
    while (done < size) {
        const ssize_t n = ::pread(f->fd, out + done, size_t(size - done), off_t(f->pos));
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
        f->pos += toff_t(n);
    }
    return done;
}

tmsize_t WriteProc(thandle_t h, void* buf, tmsize_t size)
{
    RTiffFile* f = F(h);
    // The head exists in memory only, so an overlay has no place to write to.
    if (f->overlay)
        return -1;
    return ::write(f->fd, buf, size_t(size));
}

toff_t SizeProc(thandle_t h)
{
    struct stat st {};
    if (::fstat(F(h)->fd, &st) != 0)
        return 0;
    return toff_t(st.st_size);
}

toff_t SeekProc(thandle_t h, toff_t off, int whence)
{
    RTiffFile* f = F(h);
    if (!f->overlay) {
        const off_t r = ::lseek(f->fd, off_t(off), whence);
        return r < 0 ? toff_t(-1) : toff_t(r);
    }
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = f->pos;
    else if (whence == SEEK_END)
        base = SizeProc(h);
    // toff_t is unsigned, so a negative step arrives wrapped and the sum wraps back: position 100
    // with a step of -20 gives 80.
    f->pos = base + off;
    return f->pos;
}

int CloseProc(thandle_t h)
{
    RTiffFile* f = F(h);
    const int r = ::close(f->fd);
    delete f;
    return r;
}

int MapProc(thandle_t, void**, toff_t*)
{
    // Zero tells libtiff that no mapping is available, and it reads through ReadProc instead.
    return 0;
}

void UnmapProc(thandle_t, void*, toff_t)
{
}

TIFF* OpenOnFile(RTiffFile* f, const QByteArray& name, const char* mode)
{
    TIFF* tif = TIFFClientOpen(name.constData(), mode, f, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                               MapProc, UnmapProc);
    if (!tif) {
        // A refused open does not call the close procedure.
        ::close(f->fd);
        delete f;
        return nullptr;
    }
    // The client open is not given the descriptor number; recording it lets TIFFFileno return it.
    TIFFSetFileno(tif, f->fd);
    return tif;
}

void PutU16(QByteArray& b, int at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void PutU32(QByteArray& b, int at, quint32 v)
{
    // Low byte first, whatever the machine's own order: 300 is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

}  // namespace

TIFF* OpenTiffShared(const QString& path, const char* mode)
{
    // The first letter alone picks the kind of open and lock; the whole string still goes on to
    // libtiff, so flags after the letter keep their effect.
    if (!mode || (mode[0] != 'r' && mode[0] != 'w'))
        return nullptr;
    const QByteArray name = QFile::encodeName(path);
    const int fd = OpenShared(path, mode[0]);
    if (fd < 0) {
        TIFFErrorExt(nullptr, "TIFFOpen", "%s: Cannot open", name.constData());
        return nullptr;
    }
    auto* f = new RTiffFile;
    f->fd = fd;
    return OpenOnFile(f, name, mode);
}

TIFF* OpenTiffOverlay(int fd, const QString& name, const QByteArray& head)
{
    auto* f = new RTiffFile;
    f->fd = fd;
    f->head = head;
    f->overlay = true;
    // Memory mapping would bypass the head.
    return OpenOnFile(f, QFile::encodeName(name), "rm");
}

QByteArray MakeG4PageHeader(const RG4PageFields& p)
{
    struct Entry {
        quint16 tag;
        quint16 type;  // 3 short, 4 long, 5 rational
        quint32 value;
    };
    constexpr int kEntries = 14;
    constexpr int kIfd = 8;
    // The two resolution values follow the directory: 8 header bytes, 2 for the entry count, 14 *
    // 12 for the entries and 4 for the next-directory offset put them at 182, and the header ends
    // at 198.
    constexpr int kRationals = kIfd + 2 + kEntries * 12 + 4;
    // TIFF wants directory entries in ascending tag order, so a new one goes in at its sorted
    // place and kEntries grows with it.
    const Entry entries[kEntries] = {
        {TIFFTAG_IMAGEWIDTH, 4, p.width},
        {TIFFTAG_IMAGELENGTH, 4, p.height},
        {TIFFTAG_BITSPERSAMPLE, 3, 1},
        {TIFFTAG_COMPRESSION, 3, COMPRESSION_CCITTFAX4},
        {TIFFTAG_PHOTOMETRIC, 3, PHOTOMETRIC_MINISWHITE},
        {TIFFTAG_FILLORDER, 3, FILLORDER_MSB2LSB},
        {TIFFTAG_STRIPOFFSETS, 4, p.stripOffset},
        {TIFFTAG_SAMPLESPERPIXEL, 3, 1},
        {TIFFTAG_ROWSPERSTRIP, 4, p.height},
        {TIFFTAG_STRIPBYTECOUNTS, 4, p.stripBytes},
        {TIFFTAG_XRESOLUTION, 5, quint32(kRationals)},
        {TIFFTAG_YRESOLUTION, 5, quint32(kRationals + 8)},
        {TIFFTAG_PLANARCONFIG, 3, PLANARCONFIG_CONTIG},
        {TIFFTAG_RESOLUTIONUNIT, 3, RESUNIT_INCH},
    };
    QByteArray b(kRationals + 16, '\0');
    b[0] = 'I';
    b[1] = 'I';
    PutU16(b, 2, 42);
    PutU32(b, 4, kIfd);
    PutU16(b, kIfd, kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const int at = kIfd + 2 + i * 12;
        PutU16(b, at, entries[i].tag);
        PutU16(b, at + 2, entries[i].type);
        PutU32(b, at + 4, 1);
        // A short fills the first two bytes of the four-byte value field; the other two keep the
        // zeros the array was made with.
        if (entries[i].type == 3)
            PutU16(b, at + 8, quint16(entries[i].value));
        else
            PutU32(b, at + 8, entries[i].value);
    }
    // A next-directory offset of zero ends the chain: the file has one page.
    PutU32(b, kIfd + 2 + kEntries * 12, 0);
    // A rational is a numerator and a denominator, so 300 dots per inch is stored as 300 over 1.
    PutU32(b, kRationals, p.dpi);
    PutU32(b, kRationals + 4, 1);
    PutU32(b, kRationals + 8, p.dpi);
    PutU32(b, kRationals + 12, 1);
    return b;
}

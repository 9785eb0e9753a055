/*
 * Drives scanners through the SANE library, which is loaded at run time, so the program starts
 * without it. The calls build on one another: Load resolves the functions, Init starts SANE, Open
 * takes a device, the option methods set it up, and ReadPage fetches one page per call until
 * EndRun closes the run. Taking down goes the other way, and each step first performs the ones
 * above it: Unload calls Exit, which calls Close. SANE's state belongs to the whole process, so a
 * flag under a global lock lets one CRScanLib at a time have it initialised.
 */
#include "platform/scan/Scan.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

// The SANE functions found in the loaded library. Taking the types with decltype from sane.h keeps
// them in step with the header without linking to the library, since the functions are named but
// not used. The pointers are valid only while the library stays loaded.
struct CRScanLib::Api {
    decltype(&::sane_init) init = nullptr;
    decltype(&::sane_exit) exit = nullptr;
    decltype(&::sane_get_devices) getDevices = nullptr;
    decltype(&::sane_open) open = nullptr;
    decltype(&::sane_close) close = nullptr;
    decltype(&::sane_get_option_descriptor) descriptor = nullptr;
    decltype(&::sane_control_option) control = nullptr;
    decltype(&::sane_get_parameters) parameters = nullptr;
    decltype(&::sane_start) start = nullptr;
    decltype(&::sane_read) read = nullptr;
    decltype(&::sane_cancel) cancel = nullptr;
    decltype(&::sane_strstatus) strstatus = nullptr;
};

namespace {

// Guards the two globals below it, which all CRScanLib objects share.
std::mutex g_lock;
QString g_libraryFile;
bool g_saneInUse = false;

template <typename F>
bool Resolve(void* lib, const char* name, F& out)
{
    out = reinterpret_cast<F>(dlsym(lib, name));
    return out != nullptr;
}

// The configuration folder SANE reads: the environment's when set, else the program's own.
QString UseConfigDir()
{
    // A folder given by the environment is used as it is, and nothing is created in it. After the
    // first run through this function the variable holds the program's own folder, so a later Init
    // in the same process returns here too.
    const QByteArray given = qgetenv("SANE_CONFIG_DIR");
    if (!given.isEmpty())
        return QFile::decodeName(given);
    const QString dir = CRScanLib::ConfigDir();
    QDir().mkpath(dir);
    const QString list = dir + QStringLiteral("/dll.conf");
    // The list belongs to the site: an existing one is never overwritten, and NewOnly keeps that
    // true if the file appears between the check and the opening. The text written is comment
    // lines only, so it names no back end.
    if (!QFile::exists(list)) {
        QFile file(list);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.write("# The SANE back ends of this site's scanners, one a line. The network back ends\n"
                       "# (net, escl, airscan and the like) search the local network: list them only\n"
                       "# where that is wanted.\n");
        }
    }
    // Has to happen before sane_init, because SANE looks up its configuration folder through this
    // variable.
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir));
    return dir;
}

QString Text(SANE_String_Const text) { return text ? QString::fromUtf8(text) : QString(); }

// Decides by words within the source's name, as SANE has no fixed list of source names: "ADF
// Duplex" and "Automatic Document Feeder" count as feeders, "Flatbed" does not.
bool IsFeederName(const QString& source)
{
    return source.contains(QLatin1String("ADF"), Qt::CaseInsensitive) ||
           source.contains(QLatin1String("Feeder"), Qt::CaseInsensitive) ||
           source.contains(QLatin1String("Duplex"), Qt::CaseInsensitive);
}

// Samples of 16 bits come in the host's order: their high byte is kept.
uchar Sample(const uchar* row, int index, int depth)
{
    // The index counts samples, not bytes, hence the factor 2. memcpy avoids an unaligned read
    // from the row. A sample of 0xABCD gives 0xAB.
    if (depth == 16) {
        quint16 v;
        std::memcpy(&v, row + 2 * index, 2);
        return uchar(v >> 8);
    }
    return row[index];
}

}  // namespace

CRScanLib::CRScanLib() = default;

CRScanLib::~CRScanLib()
{
    Exit();
    Unload();
}

// Takes effect at the next Load that really opens a library; one already loaded stays. An empty
// name brings back the default libsane.so.1.
void CRScanLib::SetLibraryFile(const QString& file)
{
    std::lock_guard hold(g_lock);
    g_libraryFile = file;
}

QString CRScanLib::ConfigDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/sane");
}

bool CRScanLib::Load()
{
    if (m_lib)
        return true;
    QString file;
    {
        std::lock_guard hold(g_lock);
        file = g_libraryFile;
    }
    const QByteArray name = file.isEmpty() ? QByteArray("libsane.so.1") : QFile::encodeName(file);
    void* lib = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return false;
    auto* api = new Api;
    // All or nothing: the chain stops at the first missing function, and the library is then
    // closed again. m_lib and m_api are set together only after full success, so the other methods
    // need no null checks on single functions.
    const bool ok = Resolve(lib, "sane_init", api->init) && Resolve(lib, "sane_exit", api->exit) &&
                    Resolve(lib, "sane_get_devices", api->getDevices) && Resolve(lib, "sane_open", api->open) &&
                    Resolve(lib, "sane_close", api->close) &&
                    Resolve(lib, "sane_get_option_descriptor", api->descriptor) &&
                    Resolve(lib, "sane_control_option", api->control) &&
                    Resolve(lib, "sane_get_parameters", api->parameters) && Resolve(lib, "sane_start", api->start) &&
                    Resolve(lib, "sane_read", api->read) && Resolve(lib, "sane_cancel", api->cancel) &&
                    Resolve(lib, "sane_strstatus", api->strstatus);
    if (!ok) {
        delete api;
        dlclose(lib);
        return false;
    }
    m_lib = lib;
    m_api = api;
    return true;
}

bool CRScanLib::Init()
{
    if (m_initialised)
        return true;
    if (!m_lib)
        return false;
    // Held through sane_init, so two objects cannot both find SANE free and initialise it twice. A
    // second object gets false until the first one calls Exit.
    std::lock_guard hold(g_lock);
    if (g_saneInUse)
        return false;
    UseConfigDir();
    SANE_Int version = 0;
    if (m_api->init(&version, nullptr) != SANE_STATUS_GOOD)
        return false;
    g_saneInUse = true;
    m_initialised = true;
    return true;
}

void CRScanLib::Exit()
{
    // Comes first because a device handle is no longer valid after sane_exit. Without an open
    // device Close does nothing, so Exit may be called in any state.
    Close();
    if (!m_initialised)
        return;
    // SANE is shut down before the flag is cleared; the other order would let another object call
    // sane_init while this sane_exit is still running.
    m_api->exit();
    m_initialised = false;
    std::lock_guard hold(g_lock);
    g_saneInUse = false;
}

void CRScanLib::Unload()
{
    Exit();
    if (!m_lib)
        return;
    // The table goes before the library, and both pointers are cleared, so Load can start afresh
    // afterwards. After dlclose the function addresses would point at unmapped code.
    delete m_api;
    m_api = nullptr;
    dlclose(m_lib);
    m_lib = nullptr;
}

std::vector<RScanDevice> CRScanLib::Devices()
{
    std::vector<RScanDevice> out;
    const SANE_Device** list = nullptr;
    // SANE_TRUE asks for devices attached to this machine only. A failure and an empty list both
    // give an empty vector.
    if (!m_initialised || m_api->getDevices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list)
        return out;
    // The list ends with a null pointer. It and its strings belong to SANE and last only until the
    // next sane_get_devices or sane_exit, so Text copies them.
    for (int i = 0; list[i]; ++i)
        out.push_back({Text(list[i]->name), Text(list[i]->vendor), Text(list[i]->model), Text(list[i]->type)});
    return out;
}

bool CRScanLib::Open(const QString& name)
{
    // The open device is given up before the new one is tried, so after a failed Open no device is
    // open at all.
    Close();
    if (!m_initialised)
        return false;
    SANE_Handle handle = nullptr;
    if (m_api->open(name.toUtf8().constData(), &handle) != SANE_STATUS_GOOD || !handle)
        return false;
    m_handle = handle;
    return true;
}

void CRScanLib::Close()
{
    if (!m_handle)
        return;
    // Ends a scan that may still be running before its handle is closed.
    m_api->cancel(m_handle);
    m_api->close(m_handle);
    m_handle = nullptr;
}

// Gives an option's number, or -1 when no device is open, the name is unknown or the option is
// inactive. The other option methods treat these cases alike. Numbers are looked up anew on each
// call and not kept, because setting one option may change which others are active.
int CRScanLib::FindOption(const char* name) const
{
    if (!m_handle)
        return -1;
    // Option 0 holds the number of options and has no use here. A null descriptor marks the end of
    // the list, and some descriptors have no name, hence the check before strcmp.
    for (int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = m_api->descriptor(m_handle, i);
        if (!d)
            return -1;
        if (d->name && std::strcmp(d->name, name) == 0)
            return (d->cap & SANE_CAP_INACTIVE) ? -1 : i;
    }
}

QStringList CRScanLib::Choices(const char* option) const
{
    QStringList out;
    const int i = FindOption(option);
    if (i < 0)
        return out;
    const SANE_Option_Descriptor* d = m_api->descriptor(m_handle, i);
    if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
        for (int k = 0; d->constraint.string_list[k]; ++k)
            out << Text(d->constraint.string_list[k]);
    } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word* words = d->constraint.word_list;
        // The first word of a SANE word list is its length: {3, 100, 200, 300} gives "100", "200"
        // and "300". Options limited by a range, or not limited, give an empty list.
        for (int k = 1; k <= words[0]; ++k) {
            out << (d->type == SANE_TYPE_FIXED ? QString::number(SANE_UNFIX(words[k])) : QString::number(words[k]));
        }
    }
    return out;
}

QString CRScanLib::Choice(const char* option) const
{
    const int i = FindOption(option);
    if (i < 0)
        return {};
    const SANE_Option_Descriptor* d = m_api->descriptor(m_handle, i);
    if (d->type != SANE_TYPE_STRING || d->size <= 0)
        return {};
    // One byte more than the option's size, so the text ends in a zero even if the back end fills
    // the whole buffer.
    QByteArray value(d->size + 1, '\0');
    if (m_api->control(m_handle, i, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
        return {};
    return QString::fromUtf8(value.constData());
}

bool CRScanLib::SetChoice(const char* option, const QString& value)
{
    const int i = FindOption(option);
    if (i < 0)
        return false;
    const SANE_Option_Descriptor* d = m_api->descriptor(m_handle, i);
    if (d->type != SANE_TYPE_STRING || !(d->cap & SANE_CAP_SOFT_SELECT))
        return false;
    QByteArray text = value.toUtf8();
    // The option's size counts the terminator. With a size of 6, "Color" fits with its 5 bytes and
    // "Colour" with 6 is refused, not cut short.
    if (text.size() >= d->size)
        return false;
    // Filled up to the full size because SANE may write the value it really took back into this
    // buffer.
    text.resize(d->size, '\0');
    return m_api->control(m_handle, i, SANE_ACTION_SET_VALUE, text.data(), nullptr) == SANE_STATUS_GOOD;
}

bool CRScanLib::Number(const char* option, double& value) const
{
    const int i = FindOption(option);
    if (i < 0)
        return false;
    const SANE_Option_Descriptor* d = m_api->descriptor(m_handle, i);
    // An option can hold an array of words. Only a single word is accepted, since SANE would write
    // the whole array into the one variable below.
    if ((d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != SANE_Int(sizeof(SANE_Word)))
        return false;
    SANE_Word word = 0;
    if (m_api->control(m_handle, i, SANE_ACTION_GET_VALUE, &word, nullptr) != SANE_STATUS_GOOD)
        return false;
    // Fixed-point words carry 16 bits after the point, so a word of 98304 is 1.5. On every failure
    // above, value keeps what the caller put in it.
    value = d->type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : double(word);
    return true;
}

bool CRScanLib::SetNumber(const char* option, double value)
{
    const int i = FindOption(option);
    if (i < 0)
        return false;
    const SANE_Option_Descriptor* d = m_api->descriptor(m_handle, i);
    if ((d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != SANE_Int(sizeof(SANE_Word)) ||
        !(d->cap & SANE_CAP_SOFT_SELECT))
        return false;
    // For whole-number options the fraction is dropped: 300.7 becomes 300. SANE may round further
    // to what the device supports; that is not reported here, but Number reads it back.
    SANE_Word word = d->type == SANE_TYPE_FIXED ? SANE_FIX(value) : SANE_Word(value);
    return m_api->control(m_handle, i, SANE_ACTION_SET_VALUE, &word, nullptr) == SANE_STATUS_GOOD;
}

// Picks the scan mode by name and then the bit depth, in that order, because the depth option can
// appear or vanish with the mode. For grey and colour a missing depth option is accepted; the
// one-bit fallback needs it.
bool CRScanLib::SetPixelType(int type)
{
    const QStringList modes = Choices(SANE_NAME_SCAN_MODE);
    auto pick = [&](std::initializer_list<const char*> names) {
        // The first name the device offers decides: if setting that one fails, the names after it
        // are not tried.
        for (const char* name : names) {
            if (modes.contains(QLatin1String(name), Qt::CaseInsensitive))
                return SetChoice(SANE_NAME_SCAN_MODE, QLatin1String(name));
        }
        return false;
    };
    switch (type) {
    case ScanPixelBw:
        if (pick({SANE_VALUE_SCAN_MODE_LINEART, "Binary", "Black & White"}))
            return true;
        // Devices without a line-art mode give black and white as grey of one bit.
        return pick({SANE_VALUE_SCAN_MODE_GRAY}) && SetNumber(SANE_NAME_BIT_DEPTH, 1);
    case ScanPixelGray:
        return pick({SANE_VALUE_SCAN_MODE_GRAY, "Grayscale"}) && (FindOption(SANE_NAME_BIT_DEPTH) < 0 ||
                                                                 SetNumber(SANE_NAME_BIT_DEPTH, 8));
    case ScanPixelRgb:
        return pick({SANE_VALUE_SCAN_MODE_COLOR, "Colour"}) && (FindOption(SANE_NAME_BIT_DEPTH) < 0 ||
                                                               SetNumber(SANE_NAME_BIT_DEPTH, 8));
    default: return false;
    }
}

bool CRScanLib::FeedsPages() const { return IsFeederName(Choice(SANE_NAME_SCAN_SOURCE)); }

void CRScanLib::Cancel()
{
    // Set before the device is told, so a read that ends because of the cancel already finds it.
    // It stays set until EndRun, and until then ReadPage starts no further frame.
    m_cancel = true;
    if (m_handle)
        m_api->cancel(m_handle);
}

// Closes a run of pages. SANE wants a cancel even after a scan that ended normally, to bring the
// device back to rest. ReadPage does not do this between pages, so that a feeder can go on with
// its next sheet.
void CRScanLib::EndRun()
{
    if (m_handle)
        m_api->cancel(m_handle);
    m_cancel = false;
}

// Reads one page, which may take several frames, and puts the bitmap into page only at the very
// end. After any other status Bitmap is empty, though Info may already be filled in. The error
// text is set for RScanStatus::Error only; NoDocs and Cancelled leave it alone.
RScanStatus CRScanLib::ReadPage(RScanPage& page, QString& error)
{
    page = RScanPage();
    if (!m_handle) {
        error = QStringLiteral("No scanner is open");
        return RScanStatus::Error;
    }
    auto failed = [&](SANE_Status status) {
        // An empty feeder is the normal end of a run, so it is kept apart from errors. With the
        // cancel flag set, any other status counts as cancelled, since a device may answer an
        // interrupted read with some other error.
        if (status == SANE_STATUS_NO_DOCS)
            return RScanStatus::NoDocs;
        if (status == SANE_STATUS_CANCELLED || m_cancel)
            return RScanStatus::Cancelled;
        error = Text(m_api->strstatus(status));
        return RScanStatus::Error;
    };
    // Stays 0 when the device has no readable resolution; the bitmap then keeps Qt's default
    // density.
    double dpi = 0;
    Number(SANE_NAME_SCAN_RESOLUTION, dpi);
    QImage image;
    // One turn per frame, each with its own sane_start. A device that sends red, green and blue
    // separately takes three, and image lives outside the loop to gather them.
    for (bool last = false; !last;) {
        if (m_cancel)
            return RScanStatus::Cancelled;
        SANE_Status status = m_api->start(m_handle);
        if (status != SANE_STATUS_GOOD)
            return failed(status);
        SANE_Parameters p;
        status = m_api->parameters(m_handle, &p);
        if (status != SANE_STATUS_GOOD)
            return failed(status);
        last = p.last_frame != 0;
        if (p.bytes_per_line <= 0 || p.pixels_per_line <= 0 || (p.depth != 1 && p.depth != 8 && p.depth != 16)) {
            error = QStringLiteral("The scanner sent a page this program cannot read");
            return RScanStatus::Error;
        }
        QByteArray data;
        // SANE gives -1 when the length is not known beforehand, as with hand-held scanners. The
        // announced count only reserves memory; the real one comes from the bytes received.
        if (p.lines > 0)
            data.reserve(qsizetype(p.bytes_per_line) * p.lines);
        QByteArray chunk(64 * 1024, '\0');
        for (;;) {
            SANE_Int got = 0;
            status = m_api->read(m_handle, reinterpret_cast<SANE_Byte*>(chunk.data()), SANE_Int(chunk.size()), &got);
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD)
                return failed(status);
            data.append(chunk.constData(), got);
        }
        // Whole lines only: 1050 bytes at 100 a line give 10 lines, and the remaining 50 bytes are
        // dropped.
        const int lines = int(data.size() / p.bytes_per_line);
        const int width = p.pixels_per_line;
        if (lines <= 0) {
            error = QStringLiteral("The scanner sent an empty page");
            return RScanStatus::Error;
        }
        const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
        RScanImageInfo& info = page.Info;
        info.XResolution = info.YResolution = dpi;
        info.ImageWidth = width;
        info.ImageLength = lines;
        info.BitsPerSample = p.depth;
        if (p.format == SANE_FRAME_GRAY && p.depth == 1) {
            image = QImage(width, lines, QImage::Format_Mono);
            image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});  // SANE: a set bit is black
            // Bytes that carry pixels, rounded up: 10 pixels take 2. Rows are copied one by one
            // because SANE's line length and QImage's, padded to 4 bytes, can differ.
            const int used = (width + 7) / 8;
            for (int y = 0; y < lines; ++y)
                std::memcpy(image.scanLine(y), bytes + qsizetype(y) * p.bytes_per_line, size_t(used));
            info.SamplesPerPixel = 1;
            info.BitsPerPixel = 1;
            info.PixelType = ScanPixelBw;
        } else if (p.format == SANE_FRAME_GRAY) {
            image = QImage(width, lines, QImage::Format_Grayscale8);
            for (int y = 0; y < lines; ++y) {
                const uchar* row = bytes + qsizetype(y) * p.bytes_per_line;
                uchar* out = image.scanLine(y);
                for (int x = 0; x < width; ++x)
                    out[x] = Sample(row, x, p.depth);
            }
            info.SamplesPerPixel = 1;
            // Info describes what the scanner sent, so 16-bit grey is reported as 16 although the
            // bitmap keeps 8 bits a pixel.
            info.BitsPerPixel = p.depth;
            info.PixelType = ScanPixelGray;
        } else if (p.format == SANE_FRAME_RGB && p.depth != 1) {
            image = QImage(width, lines, QImage::Format_RGB888);
            for (int y = 0; y < lines; ++y) {
                const uchar* row = bytes + qsizetype(y) * p.bytes_per_line;
                uchar* out = image.scanLine(y);
                // The three colours of a pixel lie side by side, so a row is handled as 3 * width
                // single samples, in the same order as Format_RGB888.
                for (int x = 0; x < 3 * width; ++x)
                    out[x] = Sample(row, x, p.depth);
            }
            info.SamplesPerPixel = 3;
            info.BitsPerPixel = 3 * p.depth;
            info.PixelType = ScanPixelRgb;
        } else if ((p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE) &&
                   p.depth != 1) {
            // Three passes, one colour each, into one colour page.
            if (image.format() != QImage::Format_RGB888 || image.width() != width || image.height() != lines) {
                image = QImage(width, lines, QImage::Format_RGB888);
                image.fill(Qt::black);
            }
            const int channel = p.format == SANE_FRAME_RED ? 0 : p.format == SANE_FRAME_GREEN ? 1 : 2;
            for (int y = 0; y < lines; ++y) {
                const uchar* row = bytes + qsizetype(y) * p.bytes_per_line;
                uchar* out = image.scanLine(y);
                // Writes every third byte only: green goes to 1, 4, 7 and so on, leaving the other
                // two colours of each pixel as they are.
                for (int x = 0; x < width; ++x)
                    out[3 * x + channel] = Sample(row, x, p.depth);
            }
            info.SamplesPerPixel = 3;
            info.BitsPerPixel = 3 * p.depth;
            info.Planar = true;
            info.PixelType = ScanPixelRgb;
        } else {
            error = QStringLiteral("The scanner sent a page this program cannot read");
            return RScanStatus::Error;
        }
    }
    if (dpi > 0) {
        // Qt counts dots per metre and an inch is 0.0254 m, so 300 dpi becomes 11811.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
    }
    page.Bitmap = image;
    return RScanStatus::Good;
}

// Writing the debug file.
#include "vrnoInfc/trace/TraceLog.h"

#include "foundation/DebugLogPath.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QPaintDevice>

#include <cstdarg>
#include <memory>
#include <vector>

namespace {

// Holds the process's single log and is null until GetTraceLog fills it and again after
// FreeTraceLog. Both touch the pointer under g_instanceLock, and a log still there at process exit
// is deleted with this static, which closes its file.
std::unique_ptr<CRTraceLog>& Instance()
{
    static std::unique_ptr<CRTraceLog> log;
    return log;
}

// Guards only the making and deleting of the log. Lines written through it are serialised by the
// log's own m_lock, so a slow write does not hold up GetTraceLog.
std::mutex g_instanceLock;
// Once per process, also when the log is made again.
bool g_bannerPending = true;

// Asked again at each open, so a changed path takes effect once the present file has been closed.
// The fallback name is relative and therefore lands in the current working directory.
QString DebugFile()
{
    const QString path = GetDebugLogPath();
    return path.isEmpty() ? QStringLiteral("RDebugOut.txt") : path;
}

}  // namespace

CRTraceLog::~CRTraceLog() { Close(); }

// Nulling the pointer makes a second call harmless and tells Write to open the file again, which
// the close-each mode relies on.
void CRTraceLog::Close()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

// Every output path ends here. The file is opened lazily, and after a failed open each later call
// tries again, while the text of the failed call is dropped.
void CRTraceLog::Write(const QByteArray& text)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!m_file) {
        // Append mode keeps what earlier runs and earlier opens wrote, so closing after each write
        // loses nothing.
        m_file = std::fopen(QFile::encodeName(DebugFile()).constData(), "a+");
        if (m_file && g_bannerPending) {
            const QByteArray when = QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yy HH:mm:ss")).toLatin1();
            std::fprintf(m_file, "%s ===========================================\n", when.constData());
        }
        // One attempt only, opened or not.
        g_bannerPending = false;
    }
    if (m_file) {
        std::fwrite(text.constData(), 1, size_t(text.size()), m_file);
        // Flushed per write so that the lines already traced are in the file if the program dies
        // soon afterwards.
        std::fflush(m_file);
    }
    if (m_closeEach)
        Close();
}

// Formats in two passes, one to measure and one to fill, so a line has no length limit. An empty
// or failed format still calls Write with no text, which can open the file and write the banner.
void CRTraceLog::Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and the original stays fresh
    // for the second pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    QByteArray text;
    if (n > 0) {
        // One byte more than the text, because vsnprintf also writes a terminating null, which is
        // chopped off again. "one %d\n" with 1 gives n = 6, a buffer of 7 and 6 bytes written.
        text.resize(n + 1);
        std::vsnprintf(text.data(), size_t(n) + 1, format, args);
        text.chop(1);
    }
    va_end(args);
    Write(text);
}

// Takes the bytes as they are: percent signs are not interpreted and null bytes do not end the
// text, since Write goes by the size.
void CRTraceLog::PrintText(const QByteArray& text) { Write(text); }

void CRTraceLog::PrintPoints(const POINT* points, int count, bool endLine)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += QByteArray::number(points[i].x) + ',' + QByteArray::number(points[i].y) + "; ";
    if (endLine)
        text += '\n';
    // The whole list goes out in one Write, so other threads cannot split it. Points (1,2) and
    // (-3,4) give "1,2; -3,4; ", and a count of 0 gives just the optional line end.
    Write(text);
}

void CRTraceLog::PrintFlags(int value, const RTraceName* table)
{
    // Keeps the table's lines together when other threads log. Each Print locks again inside
    // Write, which is why the mutex has to be recursive.
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    for (const RTraceName* e = table; e->name; ++e)
        Print("    %-20.20s %s\n", e->name, (value & e->value) ? "X" : "_");
}

// Takes no lock of its own, since at most one line is printed and Write locks for that.
void CRTraceLog::PrintEnum(int value, const RTraceName* table)
{
    for (const RTraceName* e = table; e->name; ++e) {
        if (e->value == value) {
            Print("    %s\n", e->name);
            return;
        }
    }
}

namespace {

// Value 0 is a real entry here, so a table's end is recognised by the null name and not by the
// value.
constexpr RTraceName kTechnology[] = {{0, "DT_PLOTTER"},   {1, "DT_RASDISPLAY"}, {2, "DT_RASPRINTER"},
                                      {3, "DT_RASCAMERA"}, {4, "DT_CHARSTREAM"}, {5, "DT_METAFILE"},
                                      {6, "DT_DISPFILE"},  {0, nullptr}};
constexpr RTraceName kClipCaps[] = {{0, "CP_NONE"}, {1, "CP_RECTANGLE"}, {2, "CP_REGION"}, {0, nullptr}};
constexpr RTraceName kRasterCaps[] = {
    {0x1, "RC_BITBLT"},      {0x2, "RC_BANDING"},    {0x4, "RC_SCALING"},      {0x8, "RC_BITMAP64"},
    {0x10, "RC_GDI20_OUTPUT"}, {0x20, "RC_GDI20_STATE"}, {0x40, "RC_SAVEBITMAP"}, {0x80, "RC_DI_BITMAP"},
    {0x100, "RC_PALETTE"},   {0x200, "RC_DIBTODEV"}, {0x400, "RC_BIGFONT"},    {0x800, "RC_STRETCHBLT"},
    {0x1000, "RC_FLOODFILL"}, {0x2000, "RC_STRETCHDIB"}, {0x4000, "RC_OP_DX_OUTPUT"}, {0x8000, "RC_DEVBITS"},
    {0, nullptr}};
constexpr RTraceName kCurveCaps[] = {{0x1, "CC_CIRCLES"},  {0x2, "CC_PIE"},        {0x4, "CC_CHORD"},
                                     {0x8, "CC_ELLIPSES"}, {0x10, "CC_WIDE"},      {0x20, "CC_STYLED"},
                                     {0x40, "CC_WIDESTYLED"}, {0x80, "CC_INTERIORS"}, {0x100, "CC_ROUNDRECT"},
                                     {0, nullptr}};
constexpr RTraceName kLineCaps[] = {{0x2, "LC_POLYLINE"}, {0x4, "LC_MARKER"},     {0x8, "LC_POLYMARKER"},
                                    {0x10, "LC_WIDE"},    {0x20, "LC_STYLED"},    {0x40, "LC_WIDESTYLED"},
                                    {0x80, "LC_INTERIORS"}, {0, nullptr}};
// Two names share bit 0x4. PrintFlags tests each entry by itself, so both lines get the same mark.
constexpr RTraceName kPolyCaps[] = {{0x1, "PC_POLYGON"},    {0x2, "PC_RECTANGLE"},  {0x4, "PC_WINDPOLYGON"},
                                    {0x4, "PC_TRAPEZOID"},  {0x8, "PC_SCANLINE"},   {0x10, "PC_WIDE"},
                                    {0x20, "PC_STYLED"},    {0x40, "PC_WIDESTYLED"}, {0x80, "PC_INTERIORS"},
                                    {0x100, "PC_POLYPOLYGON"}, {0x200, "PC_PATHS"}, {0, nullptr}};
constexpr RTraceName kTextCaps[] = {
    {0x1, "TC_OP_CHARACTER"}, {0x2, "TC_OP_STROKE"}, {0x4, "TC_CP_STROKE"},  {0x8, "TC_CR_90"},
    {0x10, "TC_CR_ANY"},     {0x20, "TC_SF_X_YINDEP"}, {0x40, "TC_SA_DOUBLE"}, {0x80, "TC_SA_INTEGER"},
    {0x100, "TC_SA_CONTIN"}, {0x200, "TC_EA_DOUBLE"}, {0x400, "TC_IA_ABLE"},  {0x800, "TC_UA_ABLE"},
    {0x1000, "TC_SO_ABLE"},  {0x2000, "TC_RA_ABLE"},  {0x4000, "TC_VA_ABLE"}, {0x8000, "TC_RESERVED"},
    {0x10000, "TC_SCROLLBLT"}, {0, nullptr}};

// One row of the capability dump. Without a table only the number is printed; with one, flags
// chooses between a line per bit (PrintFlags) and the single matching name (PrintEnum).
struct RDevCap {
    const char* name;
    int value;
    const RTraceName* table;
    bool flags;
};

// What a Qt paint device can tell of the capabilities a Windows device context reports: sizes,
// resolutions and colour depth; a raster device that clips to regions and does every blit.
std::vector<RDevCap> DevCaps(const QPaintDevice& d)
{
    // The bits are those of kRasterCaps, so this sum of 0xBA89 marks RC_BITBLT, for example, and
    // leaves RC_BANDING unmarked.
    const int raster = 0x1 | 0x8 | 0x80 | 0x200 | 0x800 | 0x1000 | 0x2000 | 0x8000;
    // Two to the power of the depth for shallow devices: depth 1 gives 2 and depth 8 gives 256.
    // From 16 bits on, -1 stands in for a count, which also keeps the shift from overflowing at
    // 32.
    const int colors = d.depth() >= 16 ? -1 : 1 << d.depth();
    return {{"DRIVERVERSION", 0x4000, nullptr, false},
            {"TECHNOLOGY", d.devType() == QInternal::Printer ? 2 : 1, kTechnology, false},
            {"HORZSIZE", d.widthMM(), nullptr, false},
            {"VERTSIZE", d.heightMM(), nullptr, false},
            {"HORZRES", d.width(), nullptr, false},
            {"VERTRES", d.height(), nullptr, false},
            {"LOGPIXELSX", d.logicalDpiX(), nullptr, false},
            {"LOGPIXELSY", d.logicalDpiY(), nullptr, false},
            {"BITSPIXEL", d.depth(), nullptr, false},
            {"PLANES", 1, nullptr, false},
            {"NUMBRUSHES", -1, nullptr, false},
            {"NUMPENS", -1, nullptr, false},
            {"NUMMARKERS", 0, nullptr, false},
            {"NUMFONTS", 0, nullptr, false},
            {"NUMCOLORS", colors, nullptr, false},
            {"ASPECTX", 36, nullptr, false},
            {"ASPECTY", 36, nullptr, false},
            {"ASPECTXY", 51, nullptr, false},
            {"PDEVICESIZE", 0, nullptr, false},
            {"CLIPCAPS", 2, kClipCaps, false},
            {"SIZEPALETTE", 0, nullptr, false},
            {"NUMRESERVED", 20, nullptr, false},
            {"COLORRES", d.depth(), nullptr, false},
            {"RASTERCAPS", raster, kRasterCaps, true},
            {"CURVECAPS", 0x1FF, kCurveCaps, true},
            {"LINECAPS", 0xFE, kLineCaps, true},
            {"POLYGONALCAPS", 0x3FF, kPolyCaps, true},
            {"TEXTCAPS", 0x7E07, kTextCaps, true}};
}

}  // namespace

void CRTraceLog::TraceDevCaps(const QPaintDevice& device)
{
    // Held for the whole dump, so that no other thread's line falls between a capability and its
    // decoded names.
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const bool closeEach = m_closeEach;
    // Close-each mode is suspended during the dump; otherwise the file would be opened and closed
    // for each of its many lines.
    m_closeEach = false;
    Print("TraceDevCaps:\n");
    for (const RDevCap& cap : DevCaps(device)) {
        // The cast prints the bit pattern of negative values: -1 appears as 0xffffffff and then as
        // -1. A width of 40 gives 0x00000028 and 40.
        Print("  %-20.20s 0x%.8x %8d\n", cap.name, unsigned(cap.value), cap.value);
        if (cap.table && cap.flags)
            PrintFlags(cap.value, cap.table);
        else if (cap.table)
            PrintEnum(cap.value, cap.table);
    }
    if (closeEach) {
        // Restored before the last Print, so that this blank line also closes the file that the
        // suspended mode left open.
        m_closeEach = true;
        Print("\n");
    }
}

// Prints two heading lines and then 20 bytes per row, in hexadecimal and as text. A length of 0
// leaves the headings alone.
void CRTraceLog::HexDump(const void* bytes, int length)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    Print("  0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 0123456789012356789\n");
    Print("  -  -  -  -  -  -  -  -  -  - -- -- -- -- -- -- -- -- -- -- -------------------\n");
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (int at = 0; at < length; at += 20) {
        QByteArray hex;
        QByteArray text;
        for (int i = 0; i < 20; ++i) {
            if (at + i < length) {
                // Read as unsigned, so bytes from 0x80 up stay in the range 128 to 255 and keep to
                // two hexadecimal digits.
                const unsigned char c = p[at + i];
                hex += QByteArray(" ") + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
                // Only printable ASCII passes. A line break would tear the row, and a null byte
                // would end the text early at the %s below.
                text += (c >= 0x20 && c < 0x7F) ? char(c) : '.';
            } else {
                // Three blanks, as wide as one byte's column, keep the text column aligned in a
                // short last row. With 25 bytes the second row has 5 values and 15 blanks.
                hex += "   ";
            }
        }
        Print("%s %s\n", hex.constData(), text.constData());
    }
}

// The lock covers only the lookup; the reference is used after it is released and is valid until
// FreeTraceLog runs.
CRTraceLog& GetTraceLog()
{
    std::lock_guard<std::mutex> hold(g_instanceLock);
    std::unique_ptr<CRTraceLog>& log = Instance();
    if (!log)
        log = std::make_unique<CRTraceLog>();
    return *log;
}

// References obtained earlier dangle after this. A later GetTraceLog makes a fresh log with
// close-each mode off, but writes no second banner.
void FreeTraceLog()
{
    std::lock_guard<std::mutex> hold(g_instanceLock);
    Instance().reset();
}

// Any folder in the file name is ignored. With dump1.txt present, "dump.txt" goes to dump2.txt; a
// name without extension, such as "noext", becomes noext1.
void TraceDumpFile(const QByteArray& text, const QString& fileName)
{
    const QFileInfo name(fileName);
    const QString base = name.completeBaseName();
    const QString ext = name.suffix().isEmpty() ? QString() : QLatin1Char('.') + name.suffix();
    // Made absolute because the fallback debug file has no folder part.
    QString folder = QFileInfo(DebugFile()).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    for (int n = 1;; ++n) {
        const QString candidate = folder + base + QString::number(n) + ext;
        if (QFileInfo::exists(candidate))
            continue;
        QFile out(candidate);
        // A file that cannot be opened drops the text; no further number is tried.
        if (out.open(QIODevice::WriteOnly | QIODevice::Text))
            out.write(text);
        return;
    }
}

void TraceClipFormats(const QString& format, const QMimeData& data)
{
    // Qt returns no bytes for a format the object does not have, so the dump then shows just its
    // headings.
    const QByteArray bytes = data.data(format);
    CRTraceLog& log = GetTraceLog();
    log.Print("RClipHexDump Format=%s, tymed=%d\n", format.toUtf8().constData(), 1);
    log.HexDump(bytes.constData(), int(bytes.size()));
}

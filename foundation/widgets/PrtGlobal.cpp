// Device-name and device-mode blocks and the printer choices they are made from.
#include "foundation/widgets/PrtGlobal.h"

#include "foundation/PaperNames.h"
#include "foundation/widgets/PrtBase.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cstring>

namespace {

// Packs printer settings into self-contained byte blocks and reads them back. DevNamesOf and
// DevModeOf take a snapshot of a QPrinter; the holder keeps the bytes in m_block, and the getters
// decode them on demand. One m_block serves both kinds of block, so the caller has to know which
// kind a holder has: GetName reads it as names, GetDevMode as a mode record. Blocks from elsewhere
// are checked by the CopyDev functions, whereas Attach takes them unchecked and leaves the checks
// to the getters.
const int kNamesHeader = 8;  // three offsets and the default flag, 16 bits each

std::uint16_t Word(const QByteArray& b, int at)
{
    // Low byte first. The casts to unsigned keep a byte of 0x80 or more from being sign-extended
    // into the high half.
    return std::uint16_t(std::uint8_t(b[at]) | (std::uint8_t(b[at + 1]) << 8));
}

void PutWord(QByteArray& b, int at, std::uint16_t v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char(v >> 8);
}

// The end of the text at an offset (after its terminator); -1 when it runs off the block.
int TextEnd(const QByteArray& b, int offset)
{
    // An offset inside the header cannot be a text, so it is refused like one past the end.
    if (offset < kNamesHeader || offset >= b.size())
        return -1;
    const int nul = b.indexOf('\0', offset);
    return nul < 0 ? -1 : nul + 1;
}


bool IsPdf(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat;
}

}  // namespace

void CRPrtGlobal::SetDevNames(const QString& driver, const QString& device, const QString& output)
{
    const QByteArray d = driver.toUtf8(), v = device.toUtf8(), o = output.toUtf8();
    QByteArray block(kNamesHeader + d.size() + v.size() + o.size() + 3, '\0');
    // For driver "PDF", device "PDF" and output "out.pdf" the device starts at 8 + 3 + 1 = 12, the
    // output at 12 + 3 + 1 = 16, and the block is 24 bytes long. The zero fill supplies the three
    // terminators.
    const int dev = kNamesHeader + int(d.size()) + 1;
    const int out = dev + int(v.size()) + 1;
    PutWord(block, 0, kNamesHeader);
    PutWord(block, 2, std::uint16_t(dev));
    PutWord(block, 4, std::uint16_t(out));
    PutWord(block, 6, 0);
    std::memcpy(block.data() + kNamesHeader, d.constData(), size_t(d.size()));
    std::memcpy(block.data() + dev, v.constData(), size_t(v.size()));
    std::memcpy(block.data() + out, o.constData(), size_t(o.size()));
    m_block = block;
}

bool CRPrtGlobal::CopyDevNames(const QByteArray& block)
{
    // Clearing first means that every refusal below leaves the holder empty.
    m_block.clear();
    if (block.size() < kNamesHeader)
        return false;
    int end = 0;
    for (int i = 0; i < 3; ++i) {
        const int e = TextEnd(block, Word(block, 2 * i));
        if (e < 0)
            return false;
        // The furthest text end is kept whatever order the texts lie in; bytes after it are
        // dropped as padding.
        end = std::max(end, e);
    }
    m_block = block.left(end);
    return true;
}

bool CRPrtGlobal::CopyDevMode(const QByteArray& block)
{
    m_block.clear();
    if (block.size() < int(sizeof(DEVMODE)))
        return false;
    DEVMODE mode;
    // Copied into a local record because the bytes of the block need not be aligned for DEVMODE.
    std::memcpy(&mode, block.constData(), sizeof mode);
    // The driver bytes count as part of the mode, so a block cut short within them is refused.
    const int size = int(mode.dmSize) + int(mode.dmDriverExtra);
    if (mode.dmSize != sizeof(DEVMODE) || size > block.size())
        return false;
    m_block = block.left(size);
    return true;
}

bool CRPrtGlobal::CopyDevMode(const DEVMODE* mode)
{
    // dmSize is checked before it is used as a length to read. The caller must really have
    // dmDriverExtra bytes behind the record.
    if (!mode || mode->dmSize != sizeof(DEVMODE)) {
        m_block.clear();
        return false;
    }
    // The driver bytes follow the record in the caller's block.
    return CopyDevMode(QByteArray(reinterpret_cast<const char*>(mode), int(mode->dmSize) + mode->dmDriverExtra));
}

QByteArray CRPrtGlobal::Detach()
{
    QByteArray block = std::move(m_block);
    // The explicit clear ensures IsEmpty is true after the block has been handed over.
    m_block.clear();
    return block;
}

bool CRPrtGlobal::GetName(int index, QString& out) const
{
    if (m_block.size() < kNamesHeader)
        return false;
    const int offset = Word(m_block, 2 * index);
    const int end = TextEnd(m_block, offset);
    if (end < 0)
        return false;
    // end lies after the terminator, hence the 1 taken off. On failure out keeps its former value.
    out = QString::fromUtf8(m_block.constData() + offset, end - 1 - offset);
    return true;
}

const DEVMODE* CRPrtGlobal::GetDevMode() const
{
    if (m_block.size() < int(sizeof(DEVMODE)))
        return nullptr;
    // The pointer leads into m_block, so it is valid only while this holder lives and its block is
    // unchanged.
    const auto* mode = reinterpret_cast<const DEVMODE*>(m_block.constData());
    return mode->dmSize == sizeof(DEVMODE) ? mode : nullptr;
}

bool CRPrtGlobal::GetDefaultPrinter(CRPrtGlobal& devMode)
{
    if (const QPrinter* app = GetAppPrinter()) {
        *this = DevNamesOf(*app);
        devMode = DevModeOf(*app);
        return true;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Neither holder has been touched yet, so a false answer leaves both with their former blocks.
    if (info.isNull())
        return false;
    const QPrinter printer(info);
    *this = DevNamesOf(printer);
    devMode = DevModeOf(printer);
    return true;
}

bool CRPrtGlobal::LoadDevMode(const QString& deviceName)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(deviceName);
    if (info.isNull())
        return false;
    *this = DevModeOf(QPrinter(info));
    return true;
}

QString CRPrtGlobal::GetPaperName() const
{
    const DEVMODE* mode = GetDevMode();
    // A zeroed dmPaperSize is no paper code; the flag tells whether the field was filled.
    if (!mode || !(mode->dmFields & DM_PAPERSIZE))
        return QStringLiteral("Unknown");
    return GetPaperSizeName(mode->dmPaperSize);
}

CRPrtGlobal CRPrtGlobal::DevNamesOf(const QPrinter& printer)
{
    CRPrtGlobal names;
    if (IsPdf(printer))
        names.SetDevNames(QStringLiteral("PDF"), QStringLiteral("PDF"), printer.outputFileName());
    else
        names.SetDevNames(QStringLiteral("CUPS"), printer.printerName(), printer.printerName());
    return names;
}

CRPrtGlobal CRPrtGlobal::DevModeOf(const QPrinter& printer)
{
    DEVMODE mode{};
    mode.dmSize = sizeof(DEVMODE);
    CopyDevModeName(mode.dmDeviceName, IsPdf(printer) ? QStringLiteral("PDF") : printer.printerName());
    const QPageLayout layout = printer.pageLayout();
    mode.dmFields = DM_ORIENTATION | DM_COPIES | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;
    mode.dmOrientation = layout.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode.dmCopies = std::int16_t(std::clamp(printer.copyCount(), 1, 32767));
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    // Tenths of a millimetre, rounded by the added 0.5: A4, 210 by 297 mm, gives 2100 and 2970.
    // The clamp keeps the value within 16 signed bits.
    mode.dmPaperWidth = std::int16_t(std::clamp(int(mm.width() * 10 + 0.5), 0, 32767));
    mode.dmPaperLength = std::int16_t(std::clamp(int(mm.height() * 10 + 0.5), 0, 32767));
    CopyDevModeName(mode.dmFormName, layout.pageSize().name());
    // Code 0 means the size has no paper code: DM_PAPERSIZE stays off and GetPaperName answers
    // "Unknown", while the measurements and form name still describe the paper.
    if (const int code = PaperCodeOfSize(layout.pageSize())) {
        mode.dmFields |= DM_PAPERSIZE;
        mode.dmPaperSize = std::int16_t(code);
    }
    CRPrtGlobal holder;
    holder.CopyDevMode(&mode);
    return holder;
}

void CopyDevModeName(char (&to)[32], const QString& text)
{
    // Whole characters only, so the stored name stays valid UTF-8.
    QString cut = text;
    // 31 bytes leave room for the terminator. The limit counts bytes: 20 two-byte letters take 40
    // and are cut to 15 letters, 30 bytes.
    while (cut.toUtf8().size() > 31)
        cut.chop(1);
    const QByteArray bytes = cut.toUtf8();
    std::memset(to, 0, sizeof to);
    std::memcpy(to, bytes.constData(), size_t(bytes.size()));
}

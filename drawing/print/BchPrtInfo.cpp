// The batch-print configuration and the printer it makes.
#include "drawing/print/BchPrtInfo.h"

#include "drawing/print/PrtLayoutDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"
#include "model/drawing/SorbelDwg.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

const QString kPdfDriver = QStringLiteral("PDF");

}  // namespace

// This only ever lowers the resolution: a PDF printer at 1200 dpi is set to 300, one already at
// 200 keeps its 200, and a printer with paper output is left alone.
void FitPrinterForDrawing(QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.resolution() > kPdfDrawingDpi)
        printer.setResolution(kPdfDrawingDpi);
}

// Names that give no driver count as not being the PDF writer. The comparison is exact, including
// case.
bool CSbvBchPrtInfo::IsPdfFile() const
{
    QString driver;
    return m_devNames.GetDriver(driver) && driver == kPdfDriver;
}

QString CSbvBchPrtInfo::GetDeviceName() const
{
    QString device;
    m_devNames.GetDevice(device);
    return device;
}

bool CSbvBchPrtInfo::LoadDefault()
{
    QString stored;
    // Parse comes last in the chain and writes no member before it has found the printer. A stored
    // text that fails therefore leaves the object as it was for the fallback below.
    if (CSbvPrefs* prefs = GetAppPrefs(); prefs && prefs->ReadStr(RPref::BchPrtPrinter, stored) && !stored.isEmpty() &&
                                          Parse(stored))
        return true;
    // A stored printer that is not known here falls back to the default printer.
    CRPrtGlobal names;
    // Names and mode are collected in locals first, so that a missing default printer leaves the
    // configuration unchanged.
    CRPrtGlobal mode;
    if (!names.GetDefaultPrinter(mode))
        return false;
    m_devNames = names;
    m_devMode = mode;
    m_nCopies = 1;
    // A new object starts with OrientLandscape, and only this fallback switches to automatic.
    // Parse reads no orientation mode, so a stored default keeps the one the object already has.
    m_nOrientMode = OrientAuto;
    m_nSequence = 0;
    m_nScaling = 0;
    m_nWarnMode = 0;
    m_nPercent = 100;
    m_nTrimX = 0;
    m_nTrimY = 0;
    m_bBypass = 0;
    RefreshCaps();
    return true;
}

// The list is positional: every read continues at pos, so the order of the statements is the
// stored format. Swapping two reads would swap their values.
bool CSbvBchPrtInfo::Parse(const QString& text)
{
    qsizetype pos = 0;
    const QString printerName = ReadListStr(text, pos);
    const QString device = ReadListStr(text, pos);
    const QString output = ReadListStr(text, pos);
    CRPrtGlobal mode;
    if (!mode.LoadDevMode(printerName) || !mode.GetDevMode())
        return false;
    // A copy of the structure is edited. It holds none of the private driver bytes that can follow
    // a DEVMODE, so dmDriverExtra must be 0.
    DEVMODE dm = *mode.GetDevMode();
    dm.dmDriverExtra = 0;
    // The length is stored before the width, both in tenths of a millimetre: A4 has 2970, then
    // 2100.
    dm.dmPaperSize = std::int16_t(ReadListInt(text, pos));
    dm.dmPaperLength = std::int16_t(ReadListInt(text, pos));
    dm.dmPaperWidth = std::int16_t(ReadListInt(text, pos));
    CopyDevModeName(dm.dmFormName, ReadListStr(text, pos));
    // CreateDC uses the paper size only when the width and length bits are set, so the values need
    // their flags.
    dm.dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;
    m_devMode.CopyDevMode(&dm);
    m_devNames.SetDevNames(printerName, device, output);
    // A stored count of 0 or less becomes one copy, otherwise the copy loop of the job would print
    // nothing.
    m_nCopies = std::max(1, ReadListInt(text, pos));
    m_nSequence = ReadListInt(text, pos);
    m_nScaling = ReadListInt(text, pos);
    m_nWarnMode = ReadListInt(text, pos);
    m_nPercent = ReadListInt(text, pos);
    m_nTrimX = ReadListInt(text, pos);
    m_nTrimY = ReadListInt(text, pos);
    // The bypass flag is the optional last item. A text that ends before it leaves m_bBypass as it
    // is.
    if (pos < text.size())
        m_bBypass = ReadListFlag(text, pos) ? 1 : 0;
    RefreshCaps();
    return true;
}

std::unique_ptr<QPrinter> CSbvBchPrtInfo::CreateDC() const
{
    QString driver, device, output;
    if (!m_devNames.GetDriver(driver) || !m_devNames.GetDevice(device))
        return nullptr;
    m_devNames.GetOutput(output);
    std::unique_ptr<QPrinter> printer;
    if (driver == kPdfDriver) {
        // The PDF writer needs a file to write to, so an empty output name means no printer. For
        // other printers the output name is not used.
        if (output.isEmpty())
            return nullptr;
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(output);
        // A file has no edge a printer cannot reach: the sheet is printed whole.
        printer->setFullPage(true);
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(device);
        if (info.isNull())
            return nullptr;
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    if (const DEVMODE* mode = m_devMode.GetDevMode()) {
        // The mode counts in tenths of a millimetre: 2100 by 2970 becomes 210 by 297 mm. Without
        // both flags and positive values the printer keeps its own paper.
        if ((mode->dmFields & DM_PAPERWIDTH) && (mode->dmFields & DM_PAPERLENGTH) && mode->dmPaperWidth > 0 &&
            mode->dmPaperLength > 0)
            printer->setPageSize(QPageSize(QSizeF(mode->dmPaperWidth / 10.0, mode->dmPaperLength / 10.0),
                                           QPageSize::Millimeter, QString::fromUtf8(mode->dmFormName)));
        if (mode->dmFields & DM_ORIENTATION)
            printer->setPageOrientation(mode->dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                                : QPageLayout::Portrait);
    }
    // Copies are printed by the job, one whole drawing after the other.
    printer->setCopyCount(1);
    FitPrinterForDrawing(*printer);
    return printer;
}

// The stored sizes are device pixels, so they depend on paper, orientation and resolution and must
// be refreshed after a change of these. A whole A4 sheet upright at 300 dpi gives about 2480 by
// 3508.
void CSbvBchPrtInfo::RefreshCaps(const QPaintDevice* printer)
{
    // This owner keeps a printer made here alive until its values have been read below.
    std::unique_ptr<QPrinter> own;
    if (!printer) {
        own = CreateDC();
        printer = own.get();
    }
    if (!printer)
        return;
    m_nHorzRes = printer->width();
    m_nVertRes = printer->height();
    m_nDpiX = printer->logicalDpiX();
    m_nDpiY = printer->logicalDpiY();
}

void CSbvBchPrtInfo::SetLandscape(bool landscape)
{
    m_bLandscape = landscape ? 1 : 0;
    if (const DEVMODE* mode = m_devMode.GetDevMode(); mode && (mode->dmFields & DM_ORIENTATION)) {
        const std::int16_t wanted = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        if (mode->dmOrientation != wanted) {
            // The mode is changed in a copy of its block, which is then handed back through
            // CopyDevMode.
            QByteArray block = m_devMode.GetBlock();
            reinterpret_cast<DEVMODE*>(block.data())->dmOrientation = wanted;
            m_devMode.CopyDevMode(block);
        }
    }
    // Turning the sheet exchanges its width and height, so the stored sizes are read anew.
    RefreshCaps();
}

void CSbvBchPrtInfo::ApplyAutoOrientation(const CSorbelDwg* dwg)
{
    if (m_nOrientMode != OrientAuto)
        return;
    if (!dwg) {
        SetLandscape(true);
        return;
    }
    const RECT r = dwg->GetImgRect();
    // A square image is not wider than high and is printed in portrait.
    SetLandscape(r.Height() < r.Width());
}

void CSbvBchPrtInfo::SetOrientMode(int mode, const CSorbelDwg* dwg)
{
    if (mode == m_nOrientMode)
        return;
    // The mode is stored first because ApplyAutoOrientation does nothing unless it already reads
    // OrientAuto.
    m_nOrientMode = mode;
    if (mode == OrientLandscape)
        SetLandscape(true);
    else if (mode == OrientPortrait)
        SetLandscape(false);
    else
        ApplyAutoOrientation(dwg);
}

void CSbvBchPrtInfo::ApplyTo(CSbvPrtLayoutDwg& layout) const
{
    layout.m_nSequence = m_nSequence;
    layout.SetDevice(m_nDpiX, m_nDpiY, m_nHorzRes, m_nVertRes);
    layout.m_nPercent = m_nPercent;
    layout.m_bAnnoOnly = 0;
    layout.m_nArea = CSbvPrtLayoutDwg::AreaEntire;
    layout.m_nScaling = m_nScaling;
    layout.m_bBypass = m_bBypass;
    layout.m_nTrimX = m_nTrimX;
    layout.m_nTrimY = m_nTrimY;
    layout.m_nWarnMode = m_nWarnMode;
    layout.Compute();
}

void CSbvBchPrtInfo::TakePrinter(const QPrinter& printer)
{
    m_devNames = CRPrtGlobal::DevNamesOf(printer);
    m_devMode = CRPrtGlobal::DevModeOf(printer);
    m_nCopies = std::max(1, printer.copyCount());
    // No printer is passed on purpose of the result: the sizes come from one made by CreateDC with
    // the names and mode just taken, which includes the limit on PDF resolution.
    RefreshCaps();
}

// The print job driver, its progress dialog and abort procedure.
#include "foundation/widgets/PrtBase.h"

#include "platform/ProcessState.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// One job runs at a time: the abort flag and the open progress dialog are process-wide.
bool g_abort = false;
// Not owned: the dialog enters itself in its constructor and leaves in its destructor.
CRPrtDlgProg* g_openDlg = nullptr;
std::unique_ptr<QPrinter> g_appPrinter;

// The PDF writer cannot abort: it finishes the pages it has, which would pass for the whole
// document.
void DropPartialFile(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        QFile::remove(printer.outputFileName());
}

int RoundHalf(double v)
{
    return int(v + 0.5);
}

}  // namespace

CRPrtBase::CRPrtBase() = default;
CRPrtBase::~CRPrtBase() = default;

void AbortPrinterDoc(QPrinter& printer, QPainter& dc)
{
    printer.abort();
    // Ending the painter closes the document, so it comes before the file is removed; the other
    // way round, the writer could still be at work on it.
    if (dc.isActive())
        dc.end();
    DropPartialFile(printer);
}

// Gives the job a printer of its own, so PreparePrinter returns at once and neither the program's
// printer nor a dialog comes into play. Full page makes the offsets in RunPrintJob 0.
void CRPrtBase::SetOutputFile(const QString& path)
{
    if (!m_pPrinter)
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_pPrinter->setOutputFormat(QPrinter::PdfFormat);
    m_pPrinter->setOutputFileName(path);
    m_pPrinter->setFullPage(true);
}

namespace {
// A case of the tests starts without the program's printer choice.
[[maybe_unused]] const bool kAppPrinterKept = RProcessState::Add("the program's printer", nullptr, [] { g_appPrinter.reset(); });
}  // namespace

QPrinter* GetAppPrinter()
{
    return g_appPrinter.get();
}

void SetAppPrinter(const QPrinter& printer)
{
    if (!g_appPrinter) {
        g_appPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Printers go before the application does.
        qAddPostRoutine([] { g_appPrinter.reset(); });
    }
    // Only the setup is copied, so the caller's printer may go afterwards.
    CopyPrinterSetup(printer, *g_appPrinter);
}

void CopyPrinterSetup(const QPrinter& from, QPrinter& to)
{
    if (&from == &to)
        return;
    // Resolution, colour mode, duplex mode and page range are not copied.
    to.setOutputFormat(from.outputFormat());
    if (from.outputFormat() == QPrinter::NativeFormat)
        to.setPrinterName(from.printerName());
    to.setOutputFileName(from.outputFileName());
    to.setFullPage(from.fullPage());
    to.setPageLayout(from.pageLayout());
    to.setCopyCount(from.copyCount());
}

// Tries in turn the printer already set, the program's printer, the system default and, only when
// there is no default, the print dialog. m_pPrinter is filled on success alone, so a cancelled
// dialog leaves it empty and the next job asks again.
bool CRPrtBase::PreparePrinter()
{
    if (m_pPrinter)
        return true;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (g_appPrinter) {
        // The job works on a copy, so a file name chosen for it does not stick to the program's
        // printer.
        CopyPrinterSetup(*g_appPrinter, *printer);
        m_pPrinter = std::move(printer);
        return true;
    }
    const QPrinterInfo def = QPrinterInfo::defaultPrinter();
    if (def.isNull()) {
        QPrintDialog dlg(printer.get());
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (dlg.exec() != QDialog::Accepted)
            return false;
    } else {
        printer->setPrinterName(def.printerName());
    }
    m_pPrinter = std::move(printer);
    return true;
}

// Margins are in inches from the paper's edge, the result in device units from the painter's
// origin. At 600 dpi with an offset of 100, a left margin of 1 gives 500, and a right margin of 1
// on paper 5100 wide gives 4400.
RECT PrintableRect(double left, double top, double right, double bottom, int resX, int resY, int offsetX,
                   int offsetY, int paperWidth, int paperHeight)
{
    return {RoundHalf(left * resX) - offsetX, RoundHalf(top * resY) - offsetY,
            paperWidth - RoundHalf(right * resX) - offsetX, paperHeight - RoundHalf(bottom * resY) - offsetY};
}

bool GetPrintFileName(QString& path)
{
    const QString chosen = QFileDialog::getSaveFileName(nullptr, QStringLiteral("Print to File"), QStringLiteral("output.pdf"),
                                                        QStringLiteral("PDF Files (*.pdf);;All Files (*)"));
    // A cancelled dialog leaves path as it was.
    if (chosen.isEmpty())
        return false;
    path = chosen;
    return true;
}

// Lets waiting events run first, so that a click on Cancel can raise g_abort before it is read.
// False means that the job must stop.
bool PrintAbortProc()
{
    if (g_openDlg)
        g_openDlg->PumpMessages();
    else
        QApplication::processEvents();
    return !g_abort;
}

CRPrtDlgProg::CRPrtDlgProg() : CRProgDlg(30722, 0, QApplication::applicationName(), true)
{
    g_openDlg = this;
}

CRPrtDlgProg::~CRPrtDlgProg()
{
    // A dialog that is no longer the registered one must not clear the entry of its successor.
    if (g_openDlg == this)
        g_openDlg = nullptr;
}

CRPrtDlgProg* CRPrtDlgProg::GetOpen()
{
    return g_openDlg;
}

void CRPrtDlgProg::reject()
{
    // PrintAbortProc looks at g_abort and not at the dialog's running flag, so without this line
    // Cancel would only hide the dialog.
    g_abort = true;
    CRProgDlg::reject();
}

int RunPrintJob(CRPrtBase& printable)
{
    if (!printable.PreparePrinter())
        return PRT_NO_PRINTER;
    if (!printable.Prepare())
        return PRT_NOT_PREPARED;
    QPrinter& printer = *printable.GetPrinter();
    const QString docName = printable.m_strTitle.left(31);
    printer.setDocName(docName);
    QString port = printer.printerName();
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        QString file = printer.outputFileName();
        // Asked only when no file is set yet; a path from SetOutputFile goes through without a
        // dialog.
        if (file.isEmpty()) {
            if (!GetPrintFileName(file))
                return PRT_NO_FILE;
            printer.setOutputFileName(file);
        }
        port = QFileInfo(file).fileName();
    }

    printable.m_nResX = printer.resolution();
    printable.m_nResY = printer.resolution();
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    // In full-page mode the painter's origin is the paper's corner. Otherwise it is the corner of
    // the printable area, and that distance has to come off the margins.
    const int offX = printer.fullPage() ? 0 : page.left() - paper.left();
    const int offY = printer.fullPage() ? 0 : page.top() - paper.top();
    printable.m_rcPrint = PrintableRect(printable.m_dMarginL, printable.m_dMarginT, printable.m_dMarginR,
                                        printable.m_dMarginB, printable.m_nResX, printable.m_nResY, offX, offY,
                                        paper.width(), paper.height());

    // A cancelled job leaves the flag raised, which would stop this one after its first page.
    g_abort = false;
    QPainter dc;
    // The document starts with the painter; a painter that cannot begin means no printer.
    if (!dc.begin(&printer))
        return PRT_NO_PRINTER;
    if (!printable.BeginPrinting(dc)) {
        // EndPrinting is not called on this path; it pairs only with a BeginPrinting that
        // succeeded.
        AbortPrinterDoc(printer, dc);
        return PRT_NOT_BEGUN;
    }
    auto progress = std::make_unique<CRPrtDlgProg>();
    progress->SetItemText(201, docName);
    progress->SetItemText(202, printer.printerName());
    progress->SetItemText(203, printer.outputFormat() == QPrinter::PdfFormat ? QStringLiteral("to %1").arg(port)
                                                                             : QStringLiteral("on %1").arg(port));
    int code = PRT_DONE;
    printable.m_nPage = 1;
    for (;;) {
        // Asked before each page with m_nPage already at the page to print next, so a printable of
        // three pages that goes by this number must answer true at 4, not at 3.
        if (printable.IsLastPage())
            break;
        progress->SetItemText(204, QStringLiteral("Page %1").arg(printable.m_nPage));
        // The painter's begin has already opened the first page, so only later ones need newPage.
        // Coming after the check above, it leaves no blank sheet at the end.
        if (printable.m_nPage > 1 && !printer.newPage()) {
            code = PRT_NO_PRINTER;
            break;
        }
        if (!printable.PrintPage(dc)) {
            code = PRT_PAGE_FAILED;
            break;
        }
        // Cancel is noticed between pages: the page in progress is drawn to its end first.
        if (!PrintAbortProc()) {
            code = PRT_CANCELLED;
            break;
        }
        ++printable.m_nPage;
    }
    // The abort has to reach the printer before the painter ends, since ending would complete the
    // document. EndPrinting still runs, with the painter passed to it before it is closed.
    if (code != PRT_DONE)
        printer.abort();
    printable.EndPrinting(dc);
    if (dc.isActive())
        dc.end();
    // Only now, with the painter ended, is the PDF file closed and ready to be removed.
    if (code != PRT_DONE)
        DropPartialFile(printer);
    progress.reset();
    return code;
}

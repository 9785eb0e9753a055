// The print framework of lists and drawings: a printable says how many pages there are and
// draws each one; RunPrintJob drives the printer with a "Printing" progress dialog and tells
// how the job ended.
#pragma once

#include "foundation/widgets/ProgDlg.h"
#include "platform/wintypes.h"

#include <QString>

#include <memory>

class QPainter;
class QPrinter;

// How a print job ended.
enum : int {
    PRT_DONE = 0,          // all pages printed
    PRT_NO_PRINTER = 1,    // no printer, or the document or a page was refused
    PRT_NOT_PREPARED = 2,  // Prepare answered 0
    PRT_NO_FILE = 3,       // printing to a file and the file name was not given
    PRT_NOT_BEGUN = 4,     // BeginPrinting answered 0
    PRT_PAGE_FAILED = 5,   // PrintPage answered 0
    PRT_CANCELLED = 6,     // Cancel in the progress dialog
};

class CRPrtBase {
public:
    CRPrtBase();
    virtual ~CRPrtBase();
    CRPrtBase(const CRPrtBase&) = delete;
    CRPrtBase& operator=(const CRPrtBase&) = delete;

    virtual bool Prepare() { return true; }
    virtual bool BeginPrinting(QPainter& dc) { return true; }
    // Asked before each page: true when no page is left.
    virtual bool IsLastPage() = 0;
    virtual void EndPrinting(QPainter& dc) {}
    // Draws the current page; false aborts the job.
    virtual bool PrintPage(QPainter& dc) = 0;

    // Makes the printer when missing: the program's printer choice, else the system's default
    // printer, else the print dialog (whose cancel answers false). A printer already set up
    // (a file, for example) is kept.
    bool PreparePrinter();
    QPrinter* GetPrinter() const { return m_pPrinter.get(); }
    // Prints into a PDF file instead of a printer.
    void SetOutputFile(const QString& path);

    std::int32_t m_nPage = 1;
    std::int32_t m_nResX = 0;
    std::int32_t m_nResY = 0;
    RECT m_rcPrint{};
    double m_dMarginL = 1.0;
    double m_dMarginT = 1.0;
    double m_dMarginR = 1.0;
    double m_dMarginB = 1.0;
    QString m_strTitle;

private:
    std::unique_ptr<QPrinter> m_pPrinter;
};

// Prints every page. A job that ends early into a file leaves no file: the part written is
// not a whole document.
int RunPrintJob(CRPrtBase& printable);
// Ends a document that cannot be finished: the printer drops it, and a PDF file written so far
// is removed (the PDF writer cannot drop what it wrote, which would pass for the whole
// document).
void AbortPrinterDoc(QPrinter& printer, QPainter& dc);
// The program's printer choice as print set-up left it; null until one was made.
QPrinter* GetAppPrinter();
void SetAppPrinter(const QPrinter& printer);
// The printer, file, paper, orientation and copies of one printer given to another.
void CopyPrinterSetup(const QPrinter& from, QPrinter& to);
// The save dialog for printing to a file; false when cancelled.
bool GetPrintFileName(QString& path);
// Pumps the waiting events; false once the job's Cancel was pressed.
bool PrintAbortProc();
// The printable rectangle for margins in inches at a resolution, with the printable area's
// offset from the paper's corner (printer pixels).
RECT PrintableRect(double left, double top, double right, double bottom, int resX, int resY, int offsetX,
                   int offsetY, int paperWidth, int paperHeight);

// The "Printing" progress dialog: document, printer, port and page lines and Cancel.
class CRPrtDlgProg : public CRProgDlg {
public:
    CRPrtDlgProg();
    ~CRPrtDlgProg() override;

    void reject() override;
    static CRPrtDlgProg* GetOpen();
};

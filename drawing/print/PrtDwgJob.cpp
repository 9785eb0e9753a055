// Printing and previewing the open drawing page.
#include "drawing/print/PrtDwgJob.h"

#include "drawing/print/BchPrtInfo.h"
#include "drawing/print/DlgPrtDwg.h"
#include "drawing/print/PrtLayoutDwg.h"
#include "model/drawing/SorbelDwg.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// The layout dialog on the printer; false when cancelled.
bool RunLayoutDialog(CSbvPrtLayoutDwg& layout, QPrinter& printer, QWidget* parent)
{
    // The layout needs the printer's resolution and size before the dialog opens, since its sheets
    // and preview are worked out from them.
    layout.SetDeviceFromDC(printer);
    CDlgPrtDwg dlg(parent);
    dlg.SetLayout(&layout);
    dlg.SetPrinter(&printer);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The orientation buttons may have turned the page.
    layout.SetDeviceFromDC(printer);
    // Reading the device only stores its numbers. Compute has to run again to turn them into
    // sheets before the count means anything.
    return layout.Compute() && layout.PageCount() > 0;
}

// Copies the printer cannot make itself are printed as pages of their own.
int TakeOwnCopies(QPrinter& printer)
{
    if (printer.supportsMultipleCopies())
        return 1;
    // The count is read before it is reset to 1. The job then repeats the sheets itself, and a
    // count left on the printer would ask for the copies twice.
    const int copies = std::max(1, printer.copyCount());
    printer.setCopyCount(1);
    return copies;
}

}  // namespace

CSbvPrtDwgJob::CSbvPrtDwgJob(CSorbelDwg& dwg, const RECT* view, QWidget* parent, bool direct)
    : m_dwg(dwg), m_layout(std::make_unique<CSbvPrtLayoutDwg>()), m_parent(parent), m_direct(direct),
      m_hasView(view != nullptr)
{
    // The rectangle is copied, so the caller's one need not outlive the constructor.
    if (view)
        m_view = *view;
    m_strTitle = dwg.GetVals().Desc;
}

CSbvPrtDwgJob::~CSbvPrtDwgJob() = default;

bool CSbvPrtDwgJob::Prepare()
{
    QPrinter* printer = GetPrinter();
    if (!printer)
        return false;
    // Without any printer the print dialog was just shown to make one.
    const bool chosen = !GetAppPrinter() && QPrinterInfo::defaultPrinter().isNull();
    if (!m_direct && !chosen) {
        QPrintDialog dlg(printer, m_parent);
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        SetAppPrinter(*printer);
    }
    FitPrinterForDrawing(*printer);
    // This comes after the print dialog, where the user may have changed the number of copies.
    m_nCopies = TakeOwnCopies(*printer);
    m_layout->SetDwg(&m_dwg);
    // With null the layout falls back to the whole image even if the view is the chosen area.
    m_layout->SetViewRect(m_hasView ? &m_view : nullptr);
    return RunLayoutDialog(*m_layout, *printer, m_parent);
}

// Four sheets in three copies give 12 pages.
int CSbvPrtDwgJob::GetTotalPages() const { return m_layout->PageCount() * m_nCopies; }

// With 12 pages this is still false at page 12 and turns true at 13.
bool CSbvPrtDwgJob::IsLastPage() { return m_nPage > GetTotalPages(); }

bool CSbvPrtDwgJob::PrintPage(QPainter& dc)
{
    const int sheets = m_layout->PageCount();
    if (sheets <= 0)
        return false;
    // The pages run through whole copies one after another: with 4 sheets, page 4 prints sheet 4
    // and page 5 starts again at sheet 1.
    m_layout->PrintPage(dc, (m_nPage - 1) % sheets + 1);
    return true;
}

int PrintDwg(CSorbelDwg& dwg, const RECT* view, QWidget* parent, bool direct)
{
    CSbvPrtDwgJob job(dwg, view, parent, direct);
    return RunPrintJob(job);
}

bool PreviewDwg(CSorbelDwg& dwg, const RECT* view, QWidget* parent)
{
    // Passing true for direct leaves out the print dialog, so Prepare shows just the layout
    // dialog.
    CSbvPrtDwgJob job(dwg, view, parent, true);
    if (!job.PreparePrinter() || !job.Prepare())
        return false;
    QPrinter& printer = *job.GetPrinter();
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    // The lambda may hold the job by reference because exec below returns before the job goes out
    // of scope. It runs for each repaint and draws one copy, whatever the number of copies.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&job](QPrinter* target) {
        QPainter dc(target);
        CSbvPrtLayoutDwg& layout = job.GetLayout();
        // The preview's printer may have been turned in the preview itself.
        layout.SetDeviceFromDC(*target);
        layout.Compute();
        for (int sheet = 1; sheet <= layout.PageCount(); ++sheet) {
            // The painter opens the first page itself, so a new page is asked for only between
            // sheets.
            if (sheet > 1)
                target->newPage();
            layout.PrintPage(dc, sheet);
        }
    });
    preview.exec();
    return true;
}

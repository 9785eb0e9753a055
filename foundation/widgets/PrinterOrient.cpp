// Printer orientation through the printer's page layout.
#include "foundation/widgets/PrinterOrient.h"

#include <QPageLayout>
#include <QPrinter>

// Without a printer the landscape flag stays unwritten, so the answer must be checked before the
// flag is used.
BOOL GetPrinterOrientation(QPrinter* printer, BOOL* landscape)
{
    if (!printer)
        return FALSE;
    *landscape = printer->pageLayout().orientation() == QPageLayout::Landscape;
    return TRUE;
}

BOOL SetPrinterOrientation(QPrinter* printer, BOOL landscape)
{
    if (!printer)
        return FALSE;
    const QPageLayout::Orientation wanted = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // A matching orientation counts as success and leaves the printer's layout untouched.
    if (printer->pageLayout().orientation() == wanted)
        return TRUE;
    return printer->setPageOrientation(wanted);
}

// Printing the open drawing page: the print dialog, then the print layout dialog on that
// printer, then every sheet of every copy; and the print preview of the same sheets.
#pragma once

#include "foundation/widgets/PrtBase.h"
#include "platform/wintypes.h"

#include <memory>

class CSbvPrtLayoutDwg;
class CSorbelDwg;
class QWidget;

class CSbvPrtDwgJob : public CRPrtBase {
public:
    // view: the window's view in image pixels when it is not the full view; direct: no print
    // dialog (the printer as chosen last).
    CSbvPrtDwgJob(CSorbelDwg& dwg, const RECT* view, QWidget* parent, bool direct);
    ~CSbvPrtDwgJob() override;

    // The print dialog (unless direct) and the layout dialog; false when either is cancelled.
    bool Prepare() override;
    bool IsLastPage() override;
    bool PrintPage(QPainter& dc) override;

    CSbvPrtLayoutDwg& GetLayout() const { return *m_layout; }
    // Sheets of one copy times the copies the job prints itself.
    int GetTotalPages() const;

private:
    CSorbelDwg& m_dwg;
    std::unique_ptr<CSbvPrtLayoutDwg> m_layout;
    QWidget* m_parent;
    bool m_direct;
    bool m_hasView;
    RECT m_view{};
    int m_nCopies = 1;
};

// Prints the drawing page; how the job ended (PRT_...).
int PrintDwg(CSorbelDwg& dwg, const RECT* view, QWidget* parent, bool direct);
// The layout dialog on the program's printer, then the preview of its sheets; false when
// there is no printer or the layout was cancelled.
bool PreviewDwg(CSorbelDwg& dwg, const RECT* view, QWidget* parent);

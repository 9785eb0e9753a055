// The measurement list's print: columns, header block, rows with bold totals, page numbers.
#include "worksheet/doxlist/PrtDoxList.h"

#include "drawing/doxdraw/TraceDraw.h"
#include "drawing/imaging/GdipMgr.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "stores/SbvProjDBMgr.h"
#include "worksheet/doxlist/DlgDoxList.h"
#include "worksheet/doxlist/GuiGRecMgrDox.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>

#include <cmath>

// Prints the measurement list as a table, after asking whether to take all rows or the selected
// range. The print copies the grid's displayed columns and selection when it is constructed,
// Prepare takes the choice from the dialog, and BeginPrinting turns both into column positions,
// row limits and fonts in device units. PrintPage then draws the header, the headings and as many
// rows as fit, moving m_nextRow on. IsLastPage compares that counter with m_lastRow, so pages have
// to be printed in order after BeginPrinting.
CRPrtDlgDoxList::CRPrtDlgDoxList(QWidget* parent, bool selectedEnabled) : CRPrtDlgInit(parent)
{
    setWindowTitle(QStringLiteral("Print Measurement List"));
    auto* body = new QVBoxLayout(GetBody());
    m_all = new QRadioButton(QStringLiteral("Print ALL measurements"), GetBody());
    m_all->setObjectName(QString::number(IdcAll));
    m_selected = new QRadioButton(QStringLiteral("Print SELECTED measurements"), GetBody());
    m_selected->setObjectName(QString::number(IdcSelected));
    m_selected->setEnabled(selectedEnabled);
    // Both buttons share one parent, so Qt unchecks one when the other is checked and GetRange
    // needs to look at just one of them.
    m_all->setChecked(true);
    body->addWidget(m_all);
    body->addWidget(m_selected);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout()->addWidget(buttons);
}

int CRPrtDlgDoxList::GetRange() const
{
    return m_selected->isChecked() ? 1 : 0;
}

// The columns and the selection are copied here, so later changes to the grid's layout do not
// reach this print. The list is kept by reference and must outlive it, because its rows are read
// while the pages are drawn.
CRPrtDoxList::CRPrtDoxList(CDlgDoxList& list) : m_list(list)
{
    m_strTitle = QStringLiteral("Measurement Listing");
    m_dMarginL = 0.5;
    m_dMarginT = 0.5;
    m_dMarginR = 0.5;
    m_dMarginB = 0.75;
    const CRGuiGridDox& grid = *list.GetGrid();
    // The lower limit of 1 guards the division below, and a grid without a root counts as 96 dots
    // per inch. At 96, a column 120 pixels wide becomes 1.25 inches.
    const int dpi = grid.m_pRoot ? std::max(1, grid.m_pRoot->GetDpiX()) : 96;
    for (int i = 0; i < grid.GetDisplayedCount(); ++i) {
        const CRGuiGridColDsp& dsp = grid.GetDisplayed(i);
        const CRGuiGridCol& col = grid.GetColumn(dsp.m_nCol);
        Column c;
        // The kind is the field id of the column's prototype cell, which PrintRow later passes to
        // CellText. A column without a prototype gets 0 and stands left.
        c.kind = col.m_pProto ? col.m_pProto->GetFieldId() : 0;
        c.justify = col.m_pProto ? col.m_pProto->GetJustify() : JUSTIFY_LEFT;
        c.inches = double(dsp.m_nWidth) / dpi;
        c.heading = col.m_strHeading;
        m_cols.push_back(c);
    }
    // GetSelectedRange fills m_sel, so it has to run before the corners are compared. A reversed
    // range counts as no selection.
    m_hasSel = grid.GetSelectedRange(m_sel) && m_sel.lastCol >= m_sel.firstCol && m_sel.lastRec >= m_sel.firstRec;
}

double CRPrtDoxList::ScaleFor(double inches, int resX, int printableWidth)
{
    if (inches <= 0.0 || inches * resX <= printableWidth)
        return resX;
    return printableWidth / inches;
}

QString CRPrtDoxList::RangeText(const RGridRange* range)
{
    if (!range)
        return QStringLiteral("All Measurements");
    return QString::asprintf("Selected Measurements (Columns %d-%d, Rows %d-%d)", range->firstCol + 1,
                             range->lastCol + 1, range->firstRec + 1, range->lastRec + 1);
}

// m_nRange is written after OK alone, so cancelling leaves the value it had.
bool CRPrtDoxList::Prepare()
{
    CRPrtDlgDoxList dlg(&m_list, m_hasSel);
    dlg.m_pPrinter = GetPrinter();
    if (dlg.exec() != QDialog::Accepted)
        return false;
    m_nRange = dlg.GetRange();
    return true;
}

bool CRPrtDoxList::BeginPrinting(QPainter& dc)
{
    const int shownRows = m_list.GetRecMgr()->GetRecordCount();
    // A request for the selection without a usable range falls back to the whole list.
    const bool selected = m_nRange == 1 && m_hasSel;
    m_firstCol = selected ? m_sel.firstCol : 0;
    m_lastCol = selected ? std::min(m_sel.lastCol, int(m_cols.size()) - 1) : int(m_cols.size()) - 1;
    m_firstRow = selected ? m_sel.firstRec : 0;
    // The range is cut to the rows shown now. An empty list gives -1 here, so no row is drawn and
    // IsLastPage is true from the start.
    m_lastRow = selected ? std::min(m_sel.lastRec, shownRows - 1) : shownRows - 1;
    m_nextRow = m_firstRow;

    const int width = m_rcPrint.right - m_rcPrint.left;
    double inches = 0.0;
    for (int c = m_firstCol; c <= m_lastCol; ++c)
        inches += m_cols[size_t(c)].inches;
    const double scale = ScaleFor(inches, m_nResX, width);
    int x = m_rcPrint.left;
    for (int c = m_firstCol; c <= m_lastCol; ++c) {
        Column& col = m_cols[size_t(c)];
        col.left = x;
        // The next left edge adds up the rounded widths, not the exact ones, so neighbouring boxes
        // meet without gaps. At a scale of 500, 1.25 inches give 625 units.
        col.width = int(std::lround(col.inches * scale));
        x += col.width;
    }

    m_insetX = m_nResY / 75;
    m_insetY = m_nResX / 50;
    m_text = QFont(QStringLiteral("Arial"), 9);
    m_title = QFont(QStringLiteral("Arial"), 12);
    m_bold = QFont(QStringLiteral("Arial"), 9, QFont::Bold);
    // Measuring for the print device gives line heights in the same units as m_rcPrint; screen
    // metrics would not match the page.
    const QFontMetrics fm9(m_text, dc.device());
    const QFontMetrics fm12(m_title, dc.device());
    m_line9 = fm9.height() + fm9.leading() + 2 * m_insetY;
    m_line12 = fm12.height() + fm12.leading() + 2 * m_insetY;
    // Taken once per print, so the header shows the same time on all pages.
    m_strTime = QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yy  hh:mm:ss AP"));
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get(); db && db->IsOpen())
        db->GetProj(m_list.GetProjId(), m_proj);
    return true;
}

bool CRPrtDoxList::IsLastPage()
{
    return m_nextRow > m_lastRow;
}

// Fills the left or right half of a header line: the label ends at 1.5 inches and the value takes
// the rest. With 600 units per inch and 4500 printable, a half is 2250, the label 900 and the
// value 1350.
void CRPrtDoxList::HeaderPair(QPainter& dc, int top, bool right, const QString& label, const QString& value)
{
    const int l = m_rcPrint.left;
    const int r = m_rcPrint.right;
    const int m = (l + r) / 2;
    const int start = right ? m : l;
    const int end = right ? r : m;
    const int labelWidth = int(1.5 * m_nResX);
    dc.drawText(QRect(start, top, labelWidth, m_line12), Qt::AlignRight | Qt::AlignVCenter, label);
    dc.drawText(QRect(start + labelWidth, top, end - start - labelWidth, m_line12), Qt::AlignLeft | Qt::AlignVCenter,
                value);
}

bool CRPrtDoxList::PrintPage(QPainter& dc)
{
    const int l = m_rcPrint.left;
    const int r = m_rcPrint.right;
    int y = m_rcPrint.top;
    dc.setPen(Qt::black);
    dc.setFont(m_title);
    dc.drawText(QRect(l, y, r - l, m_line12), Qt::AlignHCenter | Qt::AlignVCenter, m_strTitle);
    y += m_line12;
    dc.setFont(m_text);
    HeaderPair(dc, y, false, QStringLiteral("Project : "), m_proj.Desc);
    HeaderPair(dc, y, true, QStringLiteral("Location : "), m_proj.Location);
    y += m_line9;
    HeaderPair(dc, y, false, QStringLiteral("Customer : "), m_proj.Customer);
    HeaderPair(dc, y, true, QStringLiteral("Size : "), QString::asprintf("%2.0lf", m_proj.ProjSize));
    y += m_line9;
    HeaderPair(dc, y, false, QStringLiteral("Date/Time : "), m_strTime);
    HeaderPair(dc, y, true, QStringLiteral("Type : "), m_proj.ProjType);
    y += m_line9;
    HeaderPair(dc, y, false, QStringLiteral("Measurements : "), RangeText(m_nRange == 1 && m_hasSel ? &m_sel : nullptr));
    // A bid date of 0 means none is set; printing it would show a date in 1970.
    if (m_proj.BidDate != 0)
        HeaderPair(dc, y, true, QStringLiteral("Bid Date : "),
                   QDateTime::fromSecsSinceEpoch(m_proj.BidDate).toString(QStringLiteral("MM/dd/yy  hh:mm AP")));
    y += m_line9 + m_line9 / 2;

    // The heading row.
    for (int c = m_firstCol; c <= m_lastCol; ++c) {
        const Column& col = m_cols[size_t(c)];
        const QRect box(col.left, y, col.width, m_line9);
        dc.fillRect(box, QColor(224, 224, 224));
        dc.drawRect(box);
        const int align = col.justify == JUSTIFY_RIGHT ? Qt::AlignRight : col.justify == JUSTIFY_CENTER ? Qt::AlignHCenter
                                                                                                    : Qt::AlignLeft;
        dc.drawText(box.adjusted(m_insetX, 0, -m_insetX, 0), align | Qt::AlignVCenter, col.heading);
    }
    y += m_line9;
    // A row that would end on or below the printable bottom goes to the next page.
    const int bottom = m_rcPrint.bottom - m_line9;
    CRGuiGRecMgrDox& recs = *m_list.GetRecMgr();
    // The last line of the page is kept for the page number. With a line of 40 and a printable
    // bottom of 1000, the limit is 960: a row at 900 is drawn, one at 920 waits for the next page.
    while (m_nextRow <= m_lastRow && y + m_line9 < bottom) {
        if (const CSbvDoxListInfo* row = recs.GetShown(m_nextRow))
            PrintRow(dc, *row, y);
        // The counter moves even when GetShown returns null, so a vanished row leaves a blank line
        // instead of stopping the loop.
        ++m_nextRow;
        y += m_line9;
    }
    dc.setFont(m_text);
    dc.drawText(QRect(l, m_rcPrint.bottom - m_line9, r - l, m_line9), Qt::AlignHCenter | Qt::AlignVCenter,
                QString::asprintf("Page %d", m_nPage));
    return true;
}

void CRPrtDoxList::PrintRow(QPainter& dc, const CSbvDoxListInfo& row, int top)
{
    const RDoxListRows& rows = m_list.GetRecMgr()->Rows();
    dc.setFont(row.IsTotal() ? m_bold : m_text);
    for (int c = m_firstCol; c <= m_lastCol; ++c) {
        const Column& col = m_cols[size_t(c)];
        const QRect box(col.left, top, col.width, m_line9);
        dc.drawRect(box);
        QRect inner = box.adjusted(m_insetX, m_insetY, -m_insetX, -m_insetY);
        const CSbvDoxTko* tko = row.GetTko();
        if (col.kind == RDoxCol::Trace && tko && tko->GetTrace() && !tko->GetTrace()->IsUnset()) {
            // The trace's sample, two inner heights wide.
            const int h = inner.height();
            // An inner height of 20 gives a sample 41 wide, cut to the cell's width in a narrow
            // column.
            const int sample = std::min(inner.width(), h > 1 ? 2 * h + 1 : 2 * h);
            CRGdipGraphics g(dc);
            DrawSamplePlus(*tko->GetTrace(), g,
                           RECT{inner.left(), inner.top(), inner.left() + sample, inner.top() + h});
            // The trace's name starts after the sample, so the remaining text box is narrower.
            inner.setLeft(inner.left() + sample + m_insetX);
        }
        int align = col.justify == JUSTIFY_RIGHT ? Qt::AlignRight : col.justify == JUSTIFY_CENTER ? Qt::AlignHCenter
                                                                                              : Qt::AlignLeft;
        int slot = 0;
        int base = 0;
        // Quantities of a total row stand right as numbers do.
        if (row.IsTotal() && DoxQtySlot(col.kind, slot, base) && base == RDoxCol::QtyValue)
            align = Qt::AlignRight;
        dc.drawText(inner, align | Qt::AlignVCenter | Qt::TextSingleLine, rows.CellText(row, col.kind));
    }
}

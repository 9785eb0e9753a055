// The spreadsheet wrapper over late-bound automation calls.
#include "worksheet/exchange/Excel.h"

#include "worksheet/exchange/DispPtr.h"

#include "foundation/MsgBox.h"
#include "foundation/Var.h"

namespace {

// The automation calls below take text arguments as narrow strings. Characters that the local
// encoding lacks do not survive the conversion.
QByteArray Narrow(const QString& text) { return text.toLocal8Bit(); }

// Of a text's cell part, the first character stays only as a letter or '_', the others as
// letters, digits, '_' and '.': "$B$7" becomes "B7".
QString CleanCellText(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // The first place is counted in the source text, not in the result: "$7" gives "7",
        // because the digit is at position 1, while "7B" gives "B".
        const bool keep = i == 0 ? (ch.isLetter() || ch == u'_')
                                 : (ch.isLetterOrNumber() || ch == u'_' || ch == u'.');
        if (keep)
            out += ch;
    }
    return out;
}

}  // namespace

CRExcel::CRExcel(QWidget* owner) : m_owner(owner) {}

// Closes without calling Save; after an explicit Close it finds nothing left to do.
CRExcel::~CRExcel() { Close(0); }

bool CRExcel::HasSheet() const { return m_sheet && !m_sheet->IsEmpty(); }

// Handles one or two letters, up to 702 = "ZZ"; other columns give an empty text.
QString CRExcel::ColumnName(int col)
{
    if (col < 1 || col > 702)
        return {};
    if (col <= 26)
        return QString(QChar(char(col + 64)));
    // Subtracting 1 first keeps multiples of 26 right. Column 52 gives 51 / 26 = 1, 'A', and 51 %
    // 26 = 25, 'Z', so "AZ"; without it the second letter would wrap too early.
    return QString(QChar(char((col - 1) / 26 + 64))) + QChar(char((col - 1) % 26 + 65));
}

void CRExcel::ReportError(const QString& text)
{
    if (m_showMessages != 1)
        return;
    const int answer = RMessageBox(text + QStringLiteral("  Do you wish to see any further messages?"),
                                   MB_YESNO | MB_ICONEXCLAMATION, {}, m_owner);
    // After a No, later errors return at the test above without a box; methods still report
    // failure through their results.
    m_showMessages = answer == IDYES ? 1 : 0;
}

// Starts the application, then opens the workbook through its Workbooks collection. m_file and
// m_book are set only on success, and the other methods test m_book or m_sheet.
int CRExcel::Open(const QString& path)
{
    m_app = std::make_unique<CRDispPtr>();
    if (!DispSucceeded(m_app->CreateObject(QStringLiteral("Excel.Application"))))
        return 0;
    std::unique_ptr<CRDispPtr> books = m_app->GetObjectProp("Workbooks");
    if (!books)
        return 0;
    RDispVariant result;
    // Kept in a variable because both the call and the error text use its pointer.
    const QByteArray narrow = Narrow(path);
    const DispResult r = InvokeDisp(books.get(), kDispMethod, &result, "Open", "s", narrow.constData());
    RDispatch* book = DispSucceeded(r) ? TakeDisp(result) : nullptr;
    if (!book) {
        ReportError(QString::asprintf("Workbooks.Open(\"%s\") failed", narrow.constData()));
        return 0;
    }
    m_file = path;
    m_book = std::make_unique<CRDispPtr>(book);
    return 1;
}

// The parent may be a sheet or another range; within a range the address is relative to its top
// left cell. A failure is reported here, so callers need not do it again.
std::unique_ptr<CRDispPtr> CRExcel::GetRange(CRDispPtr* parent, const QString& text)
{
    RDispVariant result;
    const QByteArray narrow = Narrow(text);
    const DispResult r = InvokeDisp(parent, kDispPropGet, &result, "Range", "s", narrow.constData());
    RDispatch* range = DispSucceeded(r) ? TakeDisp(result) : nullptr;
    if (!range) {
        ReportError(QString::asprintf("Range(\"%s\") failed", narrow.constData()));
        return nullptr;
    }
    return std::make_unique<CRDispPtr>(range);
}

std::unique_ptr<CRDispPtr> CRExcel::GetCell(CRDispPtr* parent, int col, int row)
{
    // Out-of-range positions give null without a message. This includes the -1 that m_curRow holds
    // when no row is selected.
    if (row < 1 || col < 1 || col > 702)
        return nullptr;
    return GetRange(parent, ColumnName(col) + QString::number(row));
}

// Passes null through, so a failed lookup can be handed on and tested once at the end.
std::unique_ptr<CRDispPtr> CRExcel::GetEntireRow(CRDispPtr* range) { return range ? range->GetObjectProp("EntireRow") : nullptr; }

// Selects a sheet and, if the spec names a cell, makes its row current for SetCellValue. The
// number 5 means A5 on the first sheet, "Costs!$B$7" means B7 on Costs, and "Costs!" selects only
// the sheet.
int CRExcel::SelectSheet(const CRVar& spec, int insert, const CRVar* templateRow)
{
    if (!m_book)
        return 0;
    // The old sheet and row are dropped first, so a failure cannot leave writes going to the
    // previous selection.
    m_sheet.reset();
    m_curRow = -1;
    std::unique_ptr<CRDispPtr> sheets = m_book->GetObjectProp("Sheets");
    if (!sheets)
        return 0;
    QString name;
    QString cell;
    bool selectCell = false;
    if (spec.GetKind() == CRVar::Number) {
        cell = QStringLiteral("A%1").arg(int(spec.GetDouble()));
        selectCell = true;
    } else if (spec.GetKind() == CRVar::Text) {
        const QString& text = spec.GetStr();
        const int bang = text.indexOf(QLatin1Char('!'));
        cell = CleanCellText(bang >= 0 ? text.mid(bang + 1) : text);
        if (bang >= 0)
            name = text.left(bang);
        selectCell = !cell.isEmpty();
    }
    RDispVariant result;
    DispResult r;
    QByteArray shownName;
    if (!name.isEmpty()) {
        shownName = Narrow(name);
        r = InvokeDisp(sheets.get(), kDispPropGet, &result, "Item", "s", shownName.constData());
    } else {
        shownName = "1";
        r = InvokeDisp(sheets.get(), kDispPropGet, &result, "Item", "i", 1);
    }
    RDispatch* item = DispSucceeded(r) ? TakeDisp(result) : nullptr;
    if (!item) {
        ReportError(QString::asprintf("Sheets.Item(\"%s\") failed", shownName.constData()));
        return 0;
    }
    m_sheet = std::make_unique<CRDispPtr>(item);
    if (!selectCell)
        return 1;
    std::unique_ptr<CRDispPtr> range = GetRange(m_sheet.get(), cell);
    if (!range)
        return 0;
    RDispVariant row;
    // The row is asked of the range rather than parsed from the text, so a named range works as
    // well as an address.
    if (!DispSucceeded(InvokeDisp(range.get(), kDispPropGet, &row, "Row", "")))
        return 0;
    CRVar rowValue;
    rowValue.SetVariant(row.value);
    m_curRow = int(rowValue.GetDouble());
    // Inserting pushes the found row down, so m_curRow now numbers the new row.
    if (insert) {
        std::unique_ptr<CRDispPtr> entire = GetEntireRow(range.get());
        if (!entire || !DispSucceeded(InvokeDisp(entire.get(), kDispMethod, nullptr, "Insert", ""))) {
            m_curRow = -1;
            return 0;
        }
    }
    // The template is looked up after the insertion, so rows from the insertion point on count one
    // higher: with a row inserted at 5, the former row 7 is now 8.
    if (templateRow && m_curRow >= 1) {
        std::unique_ptr<CRDispPtr> source;
        if (templateRow->GetKind() == CRVar::Number)
            source = GetRange(m_sheet.get(), QStringLiteral("A%1").arg(int(templateRow->GetDouble())));
        else if (templateRow->GetKind() == CRVar::Text)
            source = GetRange(m_sheet.get(), templateRow->GetStr());
        if (templateRow->GetKind() == CRVar::Number || templateRow->GetKind() == CRVar::Text) {
            std::unique_ptr<CRDispPtr> from = GetEntireRow(source.get());
            std::unique_ptr<CRDispPtr> destCell = GetCell(m_sheet.get(), 1, m_curRow);
            std::unique_ptr<CRDispPtr> to = GetEntireRow(destCell.get());
            // A template range that was not found arrives here as null and fails the copy. The
            // current row is then cleared, though the sheet stays selected.
            if (!from || !to || !DispSucceeded(InvokeDisp(from.get(), kDispMethod, nullptr, "Copy", "x", to.get()))) {
                m_curRow = -1;
                return 0;
            }
        }
    }
    return 1;
}

// Selects a sheet, counted from 1, but no row. Until SelectSheet sets one, SetCellValue by column
// number fails.
int CRExcel::SelectSheetByIndex(int n)
{
    if (!m_book)
        return 0;
    m_sheet.reset();
    m_curRow = -1;
    std::unique_ptr<CRDispPtr> sheets = m_book->GetObjectProp("Sheets");
    RDispVariant result;
    RDispatch* item = sheets && DispSucceeded(InvokeDisp(sheets.get(), kDispPropGet, &result, "Item", "i", n))
                          ? TakeDisp(result)
                          : nullptr;
    if (!item) {
        ReportError(QString::asprintf("Sheets.Item(\"%d\") failed", n));
        return 0;
    }
    m_sheet = std::make_unique<CRDispPtr>(item);
    return 1;
}

// out is written only on success, so on failure the caller keeps its previous value.
int CRExcel::GetCellValue(int col, int row, CRVar& out)
{
    if (!HasSheet())
        return 0;
    std::unique_ptr<CRDispPtr> cell = GetCell(m_sheet.get(), col, row);
    RDispVariant value;
    if (!cell || !DispSucceeded(InvokeDisp(cell.get(), kDispPropGet, &value, "Value", ""))) {
        ReportError(QStringLiteral("Range.ValueGet() failed"));
        return 0;
    }
    out.SetVariant(value.value);
    return 1;
}

// A number is a column in the current row. A text names a range, of which only the column counts
// while a row is current: "C1" with current row 12 writes to C12.
bool CRExcel::SetCellValue(const CRVar& cell, const CRVar& value)
{
    if (!HasSheet())
        return false;
    std::unique_ptr<CRDispPtr> target;
    if (cell.GetKind() == CRVar::Number) {
        target = GetCell(m_sheet.get(), int(cell.GetDouble()), m_curRow);
    } else if (cell.GetKind() == CRVar::Text) {
        std::unique_ptr<CRDispPtr> range = GetRange(m_sheet.get(), cell.GetStr());
        // GetRange has already reported this failure, so no second message follows.
        if (!range)
            return false;
        if (m_curRow < 1) {
            // Relative to the range, A1 is its top left cell, so a larger range gets the value in
            // one cell only.
            target = GetRange(range.get(), QStringLiteral("A1"));
        } else {
            RDispVariant column;
            if (DispSucceeded(InvokeDisp(range.get(), kDispPropGet, &column, "Column", ""))) {
                CRVar col;
                col.SetVariant(column.value);
                target = GetCell(m_sheet.get(), int(col.GetDouble()), m_curRow);
            }
        }
    } else {
        return false;
    }
    if (!target || !DispSucceeded(InvokeDisp(target.get(), kDispPropPut, nullptr, "Value", "v", &value))) {
        ReportError(QStringLiteral("Range.ValueSet() failed"));
        return false;
    }
    return true;
}

// Releases the sheet, then the workbook, then the application, so that no object outlives its
// container. A failed save or close is reported but does not stop the release.
void CRExcel::Close(int save)
{
    m_sheet.reset();
    if (m_book) {
        const QByteArray file = Narrow(m_file);
        if (save && !DispSucceeded(InvokeDisp(m_book.get(), kDispMethod, nullptr, "Save", "")))
            ReportError(QString::asprintf("Workbook.Save(%s) failed", file.constData()));
        if (!DispSucceeded(InvokeDisp(m_book.get(), kDispMethod, nullptr, "Close", "")))
            ReportError(QString::asprintf("Workbook.Close(%s) failed", file.constData()));
        m_book.reset();
        m_file.clear();
    }
    m_app.reset();
}

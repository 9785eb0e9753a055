// The record table, its data source and record manager shared by the grid tests.
#include "GridTestUtil.h"

#include "foundation/CsvClip.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiGrid.h"

#include <algorithm>

namespace gridtest {

// Keeps records as rows of strings in one Table that the data source and the record manager both
// refer to, so an edit, paste, sort or deletion through either is seen by the other. Make fills
// the table, AddTableColumns gives a grid one edit cell per field, and the cells' field ids index
// straight into a row. The table must outlive both objects, which hold only references to it.
Table Table::Make(int count)
{
    Table t;
    // The multiplier 7919 is prime, so codes stay distinct unless count is a multiple of it, yet
    // come out of order: with 1000 records, record 1 gets C919 and record 2 gets C838.
    for (int i = 0; i < count; ++i)
        t.rows.push_back({QStringLiteral("Item %1").arg(i, 4, 10, QLatin1Char('0')),
                          QStringLiteral("C%1").arg((i * 7919) % count), QString::number(i * 2),
                          QStringLiteral("note %1").arg(i)});
    return t;
}

int TableDSrc::GetSortState(int fieldId)
{
    if (fieldId < 0 || fieldId >= FieldCount)
        return -1;
    return fieldId == FQty ? KindNumber : KindText;
}

void TableDSrc::GetText(CRGui* element, QString& text)
{
    const int field = element->GetFieldId();
    // An element without a valid record or field shows empty text rather than what it held before.
    if (m_nRecord < 0 || m_nRecord >= int(m_table.rows.size()) || field < 0 || field >= FieldCount)
        text.clear();
    else
        text = m_table.rows[size_t(m_nRecord)][size_t(field)];
}

bool TableDSrc::PutText(CRGui* element, const QString& text, QString& message, QString& stored)
{
    const int field = element->GetFieldId();
    if (m_nRecord < 0 || m_nRecord >= int(m_table.rows.size()) || field < 0 || field >= FieldCount)
        return false;
    // Refused before anything is written, so the old quantity stays.
    if (field == FQty && !IsCsvNumber(text)) {
        message = QStringLiteral("Not a number");
        return false;
    }
    m_table.rows[size_t(m_nRecord)][size_t(field)] = text;
    return true;
}

TableMgr::TableMgr(Table& table) : m_table(table), m_pOwnDSrc(std::make_unique<TableDSrc>(table))
{
    // m_pDSrc only borrows the source; m_pOwnDSrc keeps it alive.
    m_pDSrc = m_pOwnDSrc.get();
    m_marks.assign(table.rows.size(), 0);
}

void TableMgr::GetCellText(int fieldId, int record, QString& text, int flags)
{
    // Outside the table the caller's text is left as it was, unlike GetText, which clears it.
    if (record >= 0 && record < GetRecordCount() && fieldId >= 0 && fieldId < FieldCount)
        text = m_table.rows[size_t(record)][size_t(fieldId)];
}

void TableMgr::Sort(CRGui* cell, bool ascending, bool addKey, int focusRow)
{
    const int field = cell->GetFieldId();
    m_nSortField = field;
    // Stable, so equal keys keep their earlier order in both directions. Quantities compare as
    // numbers, since as text "10" would come before "8".
    std::stable_sort(m_table.rows.begin(), m_table.rows.end(), [&](const auto& a, const auto& b) {
        if (field == FQty)
            return ascending ? a[size_t(field)].toDouble() < b[size_t(field)].toDouble()
                             : a[size_t(field)].toDouble() > b[size_t(field)].toDouble();
        return ascending ? a[size_t(field)] < b[size_t(field)] : a[size_t(field)] > b[size_t(field)];
    });
}

int TableMgr::PasteValue(int fieldId, int record, const QString& text)
{
    if (record < 0 || record >= GetRecordCount() || fieldId < 0 || fieldId >= FieldCount)
        return 0;
    if (fieldId == FQty && !IsCsvNumber(text))
        return 0;
    m_table.rows[size_t(record)][size_t(fieldId)] = text;
    return 1;
}

void TableMgr::DeleteRecord(int row)
{
    // The row counts from the top of the view: row 2 with top index 10 is record 12.
    const int record = row + m_nTopIndex;
    if (record < 0 || record >= GetRecordCount())
        return;
    m_table.rows.erase(m_table.rows.begin() + record);
    // Marks go by record index, so the deleted record's mark must go too or later marks would
    // shift by one.
    m_marks.erase(m_marks.begin() + record);
}

void TableMgr::ClearMarks()
{
    std::fill(m_marks.begin(), m_marks.end(), 0);
}

bool TableMgr::IsMarked(int record)
{
    return record >= 0 && record < int(m_marks.size()) && m_marks[size_t(record)];
}

bool TableMgr::AnyMarked()
{
    return CountMarked() > 0;
}

int TableMgr::CountMarked()
{
    return int(std::count(m_marks.begin(), m_marks.end(), 1));
}

void TableMgr::SetMarks(int first, int last, bool marked)
{
    // Both ends are included and clipped to the table: -3 to 1 marks records 0 and 1.
    for (int i = std::max(0, first); i <= last && i < int(m_marks.size()); ++i)
        m_marks[size_t(i)] = marked ? 1 : 0;
}

void AddTableColumns(CRGuiGrid& grid)
{
    const QString headings[FieldCount] = {QStringLiteral("Name"), QStringLiteral("Code"),
                                          QStringLiteral("Quantity"), QStringLiteral("Note")};
    for (int f = 0; f < FieldCount; ++f) {
        auto cell = std::make_unique<CRGuiEditDSrc>(f);
        if (f == FQty)
            cell->m_nJustify = JUSTIFY_RIGHT;
        grid.AddColumn(headings[f], std::move(cell));
    }
}

}  // namespace gridtest

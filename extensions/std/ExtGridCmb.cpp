// The rows grid of a drop-down list variable.
#include "extensions/std/ExtGridCmb.h"

#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiGrid.h"

#include "extensions/std/ExtGridScroll.h"

#include <algorithm>

// A nonzero F2 preference settles the answer for both columns; only when it is zero does the base
// class decide.
bool CRGuiDSrcCmb::IsEditOnDemand(CRGui* element)
{
    return GetGridEditF2() != 0 || CRGuiDSrc::IsEditOnDemand(element);
}

void CRGuiDSrcCmb::GetText(CRGui* element, QString& text)
{
    // m_nRecord counts from the first row of the list, not from the top visible one. Clearing the
    // text first leaves it empty for a record without a row.
    const CRComboRow* row = m_rows.RowAt(m_nRecord);
    text.clear();
    if (!row)
        return;
    if (element->GetFieldId() == FieldDesc)
        text = row->Desc;
    else if (element->GetFieldId() == FieldVal)
        text = row->Val;
}

// Writes straight into the manager's copy of the row; the variable itself changes only in
// StoreRows. Empty and repeated descriptions are accepted here and found later by RowsProblem.
bool CRGuiDSrcCmb::PutText(CRGui* element, const QString& text, QString&, QString&)
{
    CRComboRow* row = m_rows.RowAt(m_nRecord);
    if (!row)
        return true;
    if (element->GetFieldId() == FieldDesc)
        row->Desc = text;
    else if (element->GetFieldId() == FieldVal)
        row->Val = text;
    return true;
}

// The base class works through the plain pointer m_pDSrc, while m_dsrc owns the object behind it.
CRGuiGRecMgrCmb::CRGuiGRecMgrCmb() : m_dsrc(std::make_unique<CRGuiDSrcCmb>(*this)) { m_pDSrc = m_dsrc.get(); }

CRGuiGRecMgrCmb::~CRGuiGRecMgrCmb() = default;

void CRGuiGRecMgrCmb::Load(const CSbvExtStdItemCmb& var)
{
    m_rows = var.Rows;
    m_nTopIndex = 0;
}

// The pointer goes into the vector, so it is good only until a row is inserted, deleted or moved.
CRComboRow* CRGuiGRecMgrCmb::RowAt(int index)
{
    return index >= 0 && index < int(m_rows.size()) ? &m_rows[size_t(index)] : nullptr;
}

void CRGuiGRecMgrCmb::SetRow(int index, const QString& desc, const QString& val)
{
    if (CRComboRow* row = RowAt(index))
        *row = {desc, val};
}

int CRGuiGRecMgrCmb::InsertRow(int index)
{
    // An index equal to the row count is valid and appends as well.
    if (index < 0 || index > int(m_rows.size()))
        index = int(m_rows.size());
    m_rows.insert(m_rows.begin() + index, CRComboRow{});
    return index;
}

// Here to is the row's place after the move: with A B C D, moving 0 to 2 gives B C A D.
void CRGuiGRecMgrCmb::MoveRow(int from, int to)
{
    const int n = int(m_rows.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    // Copied before the erase, which destroys the element.
    const CRComboRow moved = m_rows[size_t(from)];
    m_rows.erase(m_rows.begin() + from);
    m_rows.insert(m_rows.begin() + to, moved);
}

void CRGuiGRecMgrCmb::ScrollToShow(int index) { m_nTopIndex = ExtTopToShow(m_nTopIndex, m_nVisRows, index); }

// Row by row, so the lowest row with a problem is reported: with descriptions x, y, x it names row
// 1 and row 3. The comparison is exact, so case and spaces count.
QString CRGuiGRecMgrCmb::RowsProblem() const
{
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_rows[size_t(i)].Desc.isEmpty())
            return QString::asprintf("The description for row %d is empty", i + 1);
        for (int j = 0; j < i; ++j) {
            if (m_rows[size_t(j)].Desc == m_rows[size_t(i)].Desc)
                return QString::asprintf("The description \"%s\"\nis used in row %d and row %d",
                                         qUtf8Printable(m_rows[size_t(i)].Desc), j + 1, i + 1);
        }
    }
    return {};
}

bool CRGuiGRecMgrCmb::ValidateRows(QWidget* parent) const
{
    const QString problem = RowsProblem();
    if (problem.isEmpty())
        return true;
    RMessageBox(problem, MB_OK, {}, parent);
    return false;
}

void CRGuiGRecMgrCmb::StoreRows(CSbvExtStdItemCmb& var) const { var.Rows = m_rows; }

void CRGuiGRecMgrCmb::DeleteRecord(int row)
{
    // The argument is a visible row; the top index turns it into a list index.
    const int index = m_nTopIndex + row;
    if (index < 0 || index >= int(m_rows.size()))
        return;
    m_rows.erase(m_rows.begin() + index);
    m_nTopIndex = ExtTopAfterDelete(m_nTopIndex, m_nVisRows, GetRecordCount());
}

void BuildCmbGrid(CRGuiGrid& grid, std::unique_ptr<CRGuiGRecMgrCmb> records)
{
    grid.SetRecMgr(std::move(records));
    for (const auto& [field, heading] : {std::pair{int(CRGuiDSrcCmb::FieldDesc), "Description"},
                                         std::pair{int(CRGuiDSrcCmb::FieldVal), "Value"}}) {
        auto cell = std::make_unique<CRGuiEditDSrc>(field);
        cell->m_bTabStop = 1;
        grid.AddColumn(QString::fromLatin1(heading), std::move(cell));
    }
    grid.AppendDisplayedColumn(0);
    grid.AppendDisplayedColumn(1);
}

// The records of a list dialog with marked rows: owned rows in display order, each with its
// "Selected" mark, sorted by the text key a field gives each row.
#pragma once

#include "guikit/Gui.h"
#include "guikit/GuiGRecMgr.h"
#include "panels/dialogs/DlgMarkList.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

template <class Row>
class CRGuiGRecMgrMarked : public CRGuiGRecMgrArr {
public:
    void Sort(CRGui* cell, bool ascending, bool, int) override
    {
        const int field = cell ? cell->GetFieldId() : -1;
        if (field <= 0)
            return;
        m_nSortField = field;
        m_bAscending = ascending ? 1 : 0;
        SortAgain();
    }
    int GetRecordCount() override { return int(m_rows.size()); }
    // Only the list's row goes; nothing is stored.
    void DeleteRecord(int row) override
    {
        const int record = row + m_nTopIndex;
        if (record >= 0 && record < int(m_rows.size()))
            m_rows.erase(m_rows.begin() + record);
    }
    bool CanSort() override { return true; }
    bool IsSorted() override { return m_nSortField > 0; }

    // Sorts by the field remembered, when there is one; equal keys keep their order.
    void SortAgain()
    {
        if (m_nSortField <= 0)
            return;
        const int field = m_nSortField;
        const bool ascending = m_bAscending != 0;
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](const auto& a, const auto& b) {
            const int c = SortKey(*a, field).compare(SortKey(*b, field), Qt::CaseInsensitive);
            return ascending ? c < 0 : c > 0;
        });
    }
    void SelectAll(bool marked)
    {
        for (const auto& row : m_rows)
            row->Selected = marked ? 1 : 0;
    }
    // 0 none marked (or no rows), 2 every one marked, else 1.
    int GetSelState() const
    {
        return MarkSelState(size_t(std::count_if(m_rows.begin(), m_rows.end(), [](const auto& r) { return r->Selected; })),
                            m_rows.size());
    }
    // The marked rows' indexes, in order.
    std::vector<int> MarkedIndexes() const
    {
        std::vector<int> indexes;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i]->Selected)
                indexes.push_back(int(i));
        }
        return indexes;
    }
    Row* At(int index) const { return index >= 0 && index < int(m_rows.size()) ? m_rows[size_t(index)].get() : nullptr; }
    int GetSortField() const { return m_nSortField; }
    std::vector<std::unique_ptr<Row>>& Rows() { return m_rows; }

protected:
    virtual QString SortKey(const Row& row, int field) const = 0;

    std::vector<std::unique_ptr<Row>> m_rows;

private:
    int m_nSortField = -1;
    int m_bAscending = 1;
};

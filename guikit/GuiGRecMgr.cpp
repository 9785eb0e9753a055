// The record manager defaults and the array manager's scrolling state.
#include "guikit/GuiGRecMgr.h"

#include "guikit/GuiCont.h"
#include "guikit/GuiDSrc.h"

#include <algorithm>

// Keeps the record shown in a grid's first row within bounds and points the one shared data source
// at the record a cell needs. The range type is put in order here too.
void RGridRange::Order()
{
    if (firstCol > lastCol)
        std::swap(firstCol, lastCol);
    if (firstRec > lastRec)
        std::swap(firstRec, lastRec);
}

CRGuiGRecMgr::~CRGuiGRecMgr()
{
    m_names.clear();
}

CRGuiDSrc* CRGuiGRecMgr::GetRowDSrc(CRGui* element)
{
    if (!m_pDSrc)
        return nullptr;
    // A cell in row 3 with top index 20 gets record 23. The source keeps just the latest record,
    // so use it before the next call.
    int record = -1;
    if (element && element->m_nDepth > 2 && element->m_pParent && element->m_pParent->IsGridRow())
        record = element->m_pParent->m_nIndex + GetTopIndex();
    m_pDSrc->m_nRecord = record;
    return m_pDSrc;
}

int CRGuiGRecMgr::GetFieldKind(int fieldId)
{
    return m_pDSrc ? m_pDSrc->GetSortState(fieldId) : -1;
}

void* CRGuiGRecMgr::LookupName(const QString& name) const
{
    if (m_names.empty())
        return nullptr;
    const auto it = m_names.find(name);
    return it == m_names.end() ? nullptr : it->second;
}

// With 25 records and 10 rows a top of 18 becomes 15; with 4 records it becomes 0.
int PullTopBack(int top, int rows, int count)
{
    if (count - top < rows)
        top = std::max(0, count - rows);
    return top;
}

void CRGuiGRecMgrArr::SetVisibleRows(int rows)
{
    m_nVisRows = rows;
    m_nTopIndex = PullTopBack(m_nTopIndex, rows, GetRecordCount());
}

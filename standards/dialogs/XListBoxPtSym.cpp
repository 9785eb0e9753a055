// The point-symbol list.
#include "standards/dialogs/XListBoxPtSym.h"

#include "model/records/PtSymLib.h"
#include "model/records/PtSymbol.h"
#include "standards/dialogs/PtSymItems.h"

#include <vector>

// Holds the library's point symbols in display order, one row for each inserted symbol, with the
// symbol in the row's user data. Lookup, selection and removal all go through that data, and
// inserting and removing report the row so that the caller can go on from there.
CRXListBoxPtSym::CRXListBoxPtSym(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new RPtSymDelegate(this, [this] { return GetItemHeight(); }));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The view may then measure one row and use its size for the others, which fits rows that
    // share the height of GetItemHeight.
    setUniformItemSizes(true);
}

int CRXListBoxPtSym::GetItemHeight() const
{
    if (m_itemHeight < 0)
        m_itemHeight = PtSymItemHeight(fontMetrics());
    return m_itemHeight;
}

void CRXListBoxPtSym::FillFromLibrary()
{
    clear();
    std::vector<CSbvPtSymbol*> symbols;
    CSbvPtSymLib::Get().SortedCopy(symbols);
    for (const CSbvPtSymbol* symbol : symbols)
        InsertSymbol(symbol, false);
}

int CRXListBoxPtSym::InsertSymbol(const CSbvPtSymbol* symbol, bool select)
{
    if (!symbol)
        return -1;
    const int at = PtSymInsertAt(*symbol, count(), [this](int i) { return GetSymbol(i); });
    // Made without a parent, as an item given the list as parent would be appended at once instead
    // of landing at the computed row.
    auto* item = new QListWidgetItem(symbol->Desc);
    item->setData(Qt::UserRole, PtSymItemData(symbol));
    insertItem(at, item);
    if (select)
        setCurrentRow(at);
    return at;
}

int CRXListBoxPtSym::RemoveSymbol(const CSbvPtSymbol* symbol)
{
    for (int row = 0; row < count(); ++row) {
        if (GetSymbol(row) == symbol) {
            // takeItem hands the item over to the caller, so it is deleted here; the symbol is not
            // touched.
            delete takeItem(row);
            return row;
        }
    }
    return -1;
}

const CSbvPtSymbol* CRXListBoxPtSym::GetSymbol(int row) const
{
    const QListWidgetItem* entry = item(row);
    // item() gives null for a row out of range, such as the -1 of a list without a current row.
    return entry ? PtSymOfItem(entry->data(Qt::UserRole)) : nullptr;
}

const CSbvPtSymbol* CRXListBoxPtSym::GetSelSymbol() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    // This goes by the selection, not by the current row, which can remain after the selection was
    // cleared.
    return selected.isEmpty() ? nullptr : PtSymOfItem(selected.front()->data(Qt::UserRole));
}

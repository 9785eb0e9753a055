// List boxes of bid codes.
#include "foundation/widgets/BidCodeList.h"

#include <QListWidget>

// Fills list boxes whose entries carry a bid code's address as a number under Qt::UserRole, and
// turns the selected entry's number back into a pointer. Since the address travels with the entry,
// sorting the list can't mix up the codes.
int AddBidCodeToList(const CRBidCode& code, QListWidget* list)
{
    auto* item = new QListWidgetItem(code.Code + QStringLiteral(" - ") + code.Desc);
    item->setData(Qt::UserRole, QVariant::fromValue(quintptr(&code)));
    list->addItem(item);  // the list owns the item and may sort it into place
    return list->row(item);
}

void FillBidCodeList(const CRBidCodeArray& codes, QListWidget* list, bool withNone)
{
    list->clear();
    if (withNone) {
        auto* none = new QListWidgetItem(QStringLiteral(" <none>"));
        // Reads back as null in GetSelBidCode, like no selection; only the index, set just for a
        // selection, tells the two apart.
        none->setData(Qt::UserRole, QVariant::fromValue(quintptr(0)));
        list->addItem(none);
    }
    for (const auto& code : codes)
        AddBidCodeToList(*code, list);
}

const CRBidCode* GetSelBidCode(const QListWidget* list, int* index)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    QListWidgetItem* item = selected.isEmpty() ? nullptr : selected.first();
    if (!item)
        return nullptr;
    if (index)
        *index = list->row(item);
    return reinterpret_cast<const CRBidCode*>(item->data(Qt::UserRole).value<quintptr>());
}

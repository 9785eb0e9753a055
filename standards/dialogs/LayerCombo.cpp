// The standard-layer drop-down lists and list boxes.
#include "standards/dialogs/LayerCombo.h"

#include "standards/SbvStdSec.h"

#include <QComboBox>
#include <QListWidget>

namespace {

// Item data: the layer's address, or one of these for the two entries without a layer.
enum : quintptr { DataNone = 0, DataNew = 1 };

quintptr DataAt(QComboBox* combo, int index) { return combo->itemData(index).value<quintptr>(); }

// A layer object does not lie at address 0 or 1, so data above DataNew is taken as a layer. The
// entries hold bare addresses: the layers must outlive them, or the lists must be filled again.
quintptr DataOf(const CRLayer* layer) { return reinterpret_cast<quintptr>(layer); }

quintptr DataAt(QListWidget* list, int row) { return list->item(row)->data(Qt::UserRole).value<quintptr>(); }

void AddListEntry(QListWidget* list, const QString& text, quintptr data)
{
    auto* item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, QVariant::fromValue(data));
}

}  // namespace

bool MayEditStdLayers()
{
    // Without a current lock object nothing is protected and editing is allowed.
    const CSbvStdSec* lock = CSbvStdSec::Current();
    return !lock || !lock->IsProtected(CSbvStdSec::Layers);
}

void AddStdLayerToCombo(const CRLayer& layer, QComboBox* combo)
{
    combo->addItem(layer.Desc, QVariant::fromValue(DataOf(&layer)));
}

void FillStdLayerCombo(const CRLayerArray& layers, QComboBox* combo, bool offerNew)
{
    combo->clear();
    if (offerNew && MayEditStdLayers())
        combo->addItem(QStringLiteral(" <new>"), QVariant::fromValue(quintptr(DataNew)));
    combo->addItem(QStringLiteral(" <none>"), QVariant::fromValue(quintptr(DataNone)));
    for (const auto& layer : layers)
        AddStdLayerToCombo(*layer, combo);
}

const CRLayer* GetStdLayerComboSel(QComboBox* combo, bool* isNew)
{
    const int index = combo->currentIndex();
    const quintptr data = index < 0 ? DataNone : DataAt(combo, index);
    if (isNew)
        *isNew = data == DataNew;
    return data > DataNew ? reinterpret_cast<const CRLayer*>(data) : nullptr;
}

// Compares IDs, so the layer may come from another array than the one that filled the combo. If
// nothing matches, the selection stays as it was.
void SelectLayerComboById(QComboBox* combo, const QString& id)
{
    for (int i = 0; i < combo->count(); ++i) {
        const quintptr data = DataAt(combo, i);
        // A trace without a layer has none: " <new>" would offer to make one it never asked for.
        const bool match = data > DataNew ? reinterpret_cast<const CRLayer*>(data)->ID == id
                                          : id.isEmpty() && data == DataNone;
        if (match) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

void FillLayerList(const CRLayerArray& layers, QListWidget* list)
{
    list->clear();
    AddListEntry(list, QStringLiteral(" <none>"), DataNone);
    for (const auto& layer : layers)
        AddListEntry(list, layer->Desc, DataOf(layer.get()));
}

const CRLayer* GetLayerListSel(QListWidget* list)
{
    // Goes by the selection and not by the current row, which can remain set when nothing is
    // selected.
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const quintptr data = DataAt(list, list->row(selected.front()));
    return data > DataNew ? reinterpret_cast<const CRLayer*>(data) : nullptr;
}

void SelectListByData(QListWidget* list, const CRLayer* layer)
{
    for (int row = 0; row < list->count(); ++row) {
        if (DataAt(list, row) == DataOf(layer)) {
            list->setCurrentRow(row);
            return;
        }
    }
}

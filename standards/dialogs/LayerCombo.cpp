// The standard-layer drop-down lists.
#include "standards/dialogs/LayerCombo.h"

#include "standards/SbvStdSec.h"

#include <QComboBox>

namespace {

// Item data: the layer's address, or one of these for the two entries without a layer.
enum : quintptr { DataNone = 0, DataNew = 1 };

quintptr DataAt(QComboBox* combo, int index) { return combo->itemData(index).value<quintptr>(); }

}  // namespace

void AddStdLayerToCombo(const CRLayer& layer, QComboBox* combo)
{
    combo->addItem(layer.Desc, QVariant::fromValue(reinterpret_cast<quintptr>(&layer)));
}

void FillStdLayerCombo(const CRLayerArray& layers, QComboBox* combo, bool offerNew)
{
    combo->clear();
    const CSbvStdSec* lock = CSbvStdSec::Current();
    if (offerNew && !(lock && lock->IsProtected(CSbvStdSec::Layers)))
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

void SelectLayerComboById(QComboBox* combo, const QString& id)
{
    for (int i = 0; i < combo->count(); ++i) {
        const quintptr data = DataAt(combo, i);
        const bool match = data > DataNew ? reinterpret_cast<const CRLayer*>(data)->ID == id : id.isEmpty();
        if (match) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

// Filling and reading the name-mapping combo box.
#include "standards/dialogs/NmMapCombo.h"

#include <QComboBox>

// Carries name mappings through a combo's item data as void*, the type that both storing and
// reading must name.
void FillNmMapCombo(const CVrnoNmMapArray& maps, QComboBox* combo)
{
    combo->clear();
    for (const auto& map : maps)
        combo->addItem(map->Desc, QVariant::fromValue(static_cast<void*>(map.get())));
}

CVrnoNmMap* GetNmMapComboItem(const QComboBox* combo, int index)
{
    // An index of -1, a combo's answer when nothing is current, gives null.
    if (index < 0 || index >= combo->count())
        return nullptr;
    return static_cast<CVrnoNmMap*>(combo->itemData(index).value<void*>());
}

// Combo boxes of scale units.
#include "foundation/widgets/ScaleUnitCombo.h"

#include "foundation/Scale.h"

#include <QComboBox>

// Fills combos with scale units and stores each unit's id as item data, so reading and selecting
// work by id even when realOnly leaves units out and positions differ from ids.
void FillScaleUnitCombo(QComboBox* combo, bool realOnly, bool singular)
{
    combo->clear();
    for (int id = 0; id < ScaleUnitCount; ++id) {
        if (realOnly && id != ScaleFoot && id != ScaleMeter)
            continue;
        const RScaleUnit* u = GetScaleUnit(id);
        combo->addItem(QString::fromLatin1(singular ? u->singular : u->plural), id);
    }
}

int GetScaleUnitCombo(const QComboBox* combo)
{
    const int sel = combo->currentIndex();
    if (sel < 0)
        return -1;
    bool ok = false;
    const int id = combo->itemData(sel).toInt(&ok);
    // A failed toInt gives 0, which is itself in the id range, so ok must be checked too.
    return ok && GetScaleUnit(id) ? id : -1;
}

void SelectScaleUnitCombo(QComboBox* combo, int id) { combo->setCurrentIndex(combo->findData(id)); }

// Combo boxes of units of measure.
#include "foundation/widgets/UomCombo.h"

#include "foundation/Units.h"

#include <QComboBox>

namespace {

// Each item carries its unit id as data, because a row stops matching the id as soon as the kind
// filters the list.
void Fill(QComboBox* combo, bool allKinds, int kind, bool useNames)
{
    combo->clear();
    for (int id = 0; id < UomNumUnits; ++id) {
        const RUomInfo* u = GetUomInfo(id);
        if (allKinds || u->kind == kind)
            combo->addItem(QString::fromLatin1(useNames ? u->name : u->abbrev), id);
    }
}

}  // namespace

void FillUomCombo(QComboBox* combo, int kind, bool useNames) {
    Fill(combo, false, kind, useNames);
}

// The kind 0 passed here has no effect: allKinds is tested first.
void FillUomComboAll(QComboBox* combo, bool useNames) {
    Fill(combo, true, 0, useNames);
}

int SelectUomInCombo(QComboBox* combo, int id)
{
    int index = combo->findData(id);
    if (index < 0) {
        // The scan ends at the first base unit from the top; in an empty combo index stays -1,
        // which clears the selection below.
        for (int i = 0; i < combo->count() && index < 0; ++i) {
            const int data = combo->itemData(i).toInt();
            if (data == UomFeet || data == UomSqFeet || data == UomCuFeet || data == UomPounds)
                index = i;
        }
    }
    combo->setCurrentIndex(index);
    return index < 0 ? -1 : combo->itemData(index).toInt();
}

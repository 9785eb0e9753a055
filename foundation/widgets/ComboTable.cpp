// Combo boxes from tables.
#include "foundation/widgets/ComboTable.h"

#include <QComboBox>

// Stores each text's table position as item data, so SelectComboByData can find an entry by that
// number, whatever its row.
void FillComboFromTable(QComboBox* combo, const char* const* texts)
{
    combo->clear();
    for (int i = 0; texts[i]; ++i)
        combo->addItem(QString::fromUtf8(texts[i]), i);
}

int SelectComboByData(QComboBox* combo, int data)
{
    const int index = combo->findData(data);
    if (index >= 0)
        combo->setCurrentIndex(index);
    return index;
}

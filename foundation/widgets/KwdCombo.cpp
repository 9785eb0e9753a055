// Fills a combo box from a keyword table.
#include "foundation/widgets/KwdCombo.h"

#include <QComboBox>

void FillComboFromKwds(QComboBox* combo, const RKwdEntry* table)
{
    combo->clear();
    for (const RKwdEntry* e = table; e && e->name; ++e)
        combo->addItem(QString::fromUtf8(e->name), e->id);
}

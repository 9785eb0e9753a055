// The data-type lists of worksheet items.
#include "worksheet/items/ItemTypes.h"

#include "model/extensions/SbvExtMgr.h"
#include "model/extensions/SbvExtStd.h"
#include "model/projects/SbvItemNode.h"

#include <QComboBox>

namespace {

// Fills a combo with the fixed data types and then the extension's visible variables, and reads
// the choice back. Each entry carries its type code as item data. The variables all share
// ItemTypeExtVar, so only the text tells them apart. Both label tables are indexed by type code,
// and their null at index 6 makes the fill loop skip that code.
const char* const kShortLabels[] = {"None", "Area", "Count", "Formula", "Length", "Perimeter", nullptr, "Number", "Text"};
const char* const kLongLabels[] = {"None", "Area", "Count", "Formula", "Length", "Perimeter", nullptr,
                                   "Number entered manually", "Text entered manually"};

}  // namespace

QStringList ItemExtVarNames(const QString& extId)
{
    QStringList names;
    const CSbvExtStd* std = extId.isEmpty() ? nullptr : CSbvExtMgr::Get().FindStd(extId);
    // An empty or unknown ID gives an empty list, so the combo then offers the fixed types alone.
    if (!std)
        return names;
    for (int i = 0; i < std->GetVarCount(); ++i) {
        const CSbvExtVarInfo info = std->GetVarInfo(i);
        if (!info.Hide && !info.Name.isEmpty())
            names << info.Name;
    }
    return names;
}

void FillItemTypeCombo(QComboBox& combo, bool longLabels, const QString& extId)
{
    combo.clear();
    const char* const* labels = longLabels ? kLongLabels : kShortLabels;
    for (int type = ItemTypeNone; type <= ItemTypeText; ++type) {
        if (labels[type])
            combo.addItem(QString::fromLatin1(labels[type]), type);
    }
    for (const QString& name : ItemExtVarNames(extId))
        combo.addItem(name, int(ItemTypeExtVar));
}

void SelectItemTypeInCombo(QComboBox& combo, int type, const QString& noun)
{
    int at = -1;
    for (int i = 0; i < combo.count() && at < 0; ++i) {
        if (combo.itemData(i).toInt() == type && (type != ItemTypeExtVar || combo.itemText(i) == noun))
            at = i;
    }
    // Without a match this clears the selection, and GetItemTypeFromCombo then returns false with
    // its outputs untouched.
    combo.setCurrentIndex(at);
}

bool GetItemTypeFromCombo(const QComboBox& combo, int& type, QString& noun)
{
    const int at = combo.currentIndex();
    if (at < 0)
        return false;
    type = combo.itemData(at).toInt();
    noun = type == ItemTypeExtVar ? combo.itemText(at) : QString();
    return true;
}

// The font-face choice of font dialogs.
#include "guikit/FontFaceCombo.h"

#include <QComboBox>
#include <QFontDatabase>

// Empties the combo box and adds each font family at its first occurrence, in the order Qt lists
// them.
void FillFontFaceCombo(QComboBox* combo)
{
    combo->clear();
    QStringList seen;
    for (const QString& family : QFontDatabase::families()) {
        if (!seen.contains(family)) {
            seen.append(family);
            combo->addItem(family);
        }
    }
}

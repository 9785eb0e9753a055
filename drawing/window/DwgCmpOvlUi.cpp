// The comparison overlay's page combo and popup menu.
#include "drawing/display/DwgCmpOvl.h"

#include <QComboBox>
#include <QMenu>

void CRDwgCmpOvl::FillPageCombo(QComboBox& combo) const
{
    const PageChoices choices = GetPageChoices();
    combo.clear();
    for (int i = 0; i < choices.texts.size(); ++i)
        combo.addItem(choices.texts[i], choices.pages[size_t(i)]);
    combo.setCurrentIndex(choices.current);
    combo.setEnabled(choices.enabled);
}

void CRDwgCmpOvl::OnPageSelected(const QComboBox& combo)
{
    const QVariant page = combo.currentData();
    if (page.isValid())
        SelectPage(page.toInt());
}

void CRDwgCmpOvl::BuildMenu(QMenu& popup, bool mayMove) const
{
    QMenu* menu = popup.addMenu(QStringLiteral("Drawing Comparison"));
    for (const MenuEntry& e : GetMenuEntries(mayMove)) {
        if (e.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(e.text);
        action->setData(e.id);
        action->setCheckable(e.id <= CmdEmphasizeOld);
        action->setChecked(e.checked);
    }
}

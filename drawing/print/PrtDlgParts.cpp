/*
 * Builds small Qt widgets for the printing dialogs, with numeric control ids turned into object
 * names so that findChild can look them up.
 */
#include "drawing/print/PrtDlgParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

QComboBox* MakeDropList(QWidget* parent, int id, std::initializer_list<const char*> items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::number(id));
    // Items are added in list order, so a combo index equals its position in the list.
    for (const char* item : items)
        combo->addItem(QString::fromLatin1(item));
    return combo;
}

QHBoxLayout* MakeHelpRow(QWidget* parent, QWidget* buttons)
{
    auto* row = new QHBoxLayout;
    auto* help = new QLabel(QStringLiteral("Press F1 for Help"), parent);
    help->setObjectName(QStringLiteral("1462"));
    row->addWidget(help);
    row->addStretch();
    row->addWidget(buttons);
    return row;
}

// The shared layout of the scale lists.
#include "standards/dialogs/ScaleListLayout.h"

#include "standards/dialogs/ListButtons.h"
#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Lays out a scale list with its buttons in a column at the right. The numeric ids become object
// names, and GetScaleListButton finds a button by that name, so both sides must use the same id
// text.
void LayOutScaleList(QDialog* dlg, QListWidget* list, const RScaleListActions& actions)
{
    auto* layout = new QHBoxLayout(dlg);
    list->setObjectName(QString::number(IdcScaleList));
    layout->addWidget(list);
    auto* side = new QVBoxLayout;
    layout->addLayout(side);
    AddListButtons(dlg, side,
                   {{IdcScaleAdd, "Add", actions.add},
                    {IdcScaleEdit, "Edit", actions.edit},
                    {IdcScaleDelete, "Delete", actions.remove}});
    // The stretch takes up the spare height and so pushes Close to the bottom.
    side->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), dlg);
    QObject::connect(close, &QPushButton::clicked, dlg, &QDialog::reject);
    side->addWidget(close);
}

QPushButton* GetScaleListButton(const QDialog* dlg, int id)
{
    // The type counts as well as the name: IdcScaleList names the list widget, so asking for it
    // here gives null.
    return dlg->findChild<QPushButton*>(QString::number(id));
}

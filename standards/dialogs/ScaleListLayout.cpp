// The shared layout of the scale lists.
#include "standards/dialogs/ScaleListLayout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

void LayOutScaleList(QDialog* dlg, QListWidget* list, const RScaleListActions& actions)
{
    auto* layout = new QHBoxLayout(dlg);
    list->setObjectName(QString::number(IdcScaleList));
    layout->addWidget(list);
    auto* side = new QVBoxLayout;
    layout->addLayout(side);
    const struct {
        int id;
        const char* label;
        const std::function<void()>& handler;
    } buttons[] = {{IdcScaleAdd, "Add", actions.add},
                   {IdcScaleEdit, "Edit", actions.edit},
                   {IdcScaleDelete, "Delete", actions.remove}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.label), dlg);
        button->setObjectName(QString::number(b.id));
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, dlg, b.handler);
        side->addWidget(button);
    }
    side->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), dlg);
    QObject::connect(close, &QPushButton::clicked, dlg, &QDialog::reject);
    side->addWidget(close);
}

QPushButton* GetScaleListButton(const QDialog* dlg, int id)
{
    return dlg->findChild<QPushButton*>(QString::number(id));
}

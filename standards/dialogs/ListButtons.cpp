// The shared buttons of the standards lists.
#include "standards/dialogs/ListButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

// Creates the push buttons of the standards dialogs and wires them up. A button is found again by
// its object name, the decimal text of its id.
void AddListButtons(QWidget* owner, QBoxLayout* layout, std::initializer_list<RListButton> buttons)
{
    for (const RListButton& entry : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(entry.label), owner);
        button->setObjectName(QString::number(entry.id));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // press one.
        button->setAutoDefault(false);
        // Calling an empty std::function throws, so such a button stays unconnected.
        if (entry.clicked)
            QObject::connect(button, &QPushButton::clicked, owner, entry.clicked);
        layout->addWidget(button);
    }
}

QDialogButtonBox* AddHelpAndClose(QDialog* dlg, QGridLayout* grid, int row, const QString& help)
{
    grid->addWidget(new QLabel(help, dlg), row, 0, Qt::AlignLeft | Qt::AlignBottom);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, dlg);
    grid->addWidget(box, row, 1, Qt::AlignRight | Qt::AlignBottom);
    // Close has the reject role, so its click arrives as rejected.
    QObject::connect(box, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return box;
}

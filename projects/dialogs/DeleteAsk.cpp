// The delete confirmations' layout.
#include "projects/dialogs/DeleteAsk.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the content of a delete confirmation in a dialog the caller owns and hands back the check
// box, so the caller can read its state later. The widgets are children of the dialog and go with
// it.
QCheckBox* LayOutDeleteAsk(QDialog& dialog, const QString& title, const QString& question, const QString& checkText,
                           const QString& checkName)
{
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(question, &dialog));
    auto* check = new QCheckBox(checkText, &dialog);
    check->setObjectName(checkName);
    layout->addWidget(check);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    // The accept role makes this button emit accepted, which ends the dialog as Accepted.
    buttons->addButton(QStringLiteral("Delete"), QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return check;
}

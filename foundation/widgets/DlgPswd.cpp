// The password dialog.
#include "foundation/widgets/DlgPswd.h"

#include "foundation/PswdPrompt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CDlgPswd::CDlgPswd(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Enter Password"));
    m_edit = new QLineEdit(this);
    m_edit->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    auto* label = new QLabel(QStringLiteral("Password :"), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(label, m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_edit->setFocus();
}

QString CDlgPswd::GetPassword() const { return m_edit->text(); }

void InstallWidgetPasswordPrompt()
{
    SetPasswordPromptShower([](QString& password, QWidget* parent) {
        CDlgPswd dialog(parent ? parent : QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return 0;
        password = dialog.GetPassword();
        return 1;
    });
}

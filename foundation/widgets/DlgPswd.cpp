// The password dialog.
#include "foundation/widgets/DlgPswd.h"

#include "foundation/PswdPrompt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Asks for a password in a masked field and installs that dialog as the program's prompt. The text
// is copied to m_strPassword only on OK, so after Cancel it stays empty. The installed function
// runs the dialog modally and returns 1 with the password filled in, or 0 with the caller's string
// untouched.
CDlgPswd::CDlgPswd(int templateId, QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(templateId == 0 ? 286 : templateId));
    setWindowTitle(QStringLiteral("Enter Password"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Password :"), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName(QStringLiteral("1080"));
    m_pEdit->setEchoMode(QLineEdit::Password);
    row->addWidget(label);
    row->addWidget(m_pEdit, 1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgPswd::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgPswd::reject);
    layout->addWidget(buttons);
    m_pEdit->setFocus();
}

void CDlgPswd::accept()
{
    m_strPassword = m_pEdit->text();
    QDialog::accept();
}

void InstallWidgetPasswordPrompt()
{
    SetPasswordPromptShower([](QString& password, QWidget* parent) {
        // Without a parent the dialog attaches to the active window, so that it is modal to what
        // the user is looking at.
        CDlgPswd dialog(0, parent ? parent : QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return 0;
        password = dialog.GetPassword();
        return 1;
    });
}

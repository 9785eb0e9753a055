// The database-server login dialog.
#include "data/widgets/DlgDBLogin.h"

#include "data/DBaseCtr.h"
#include "foundation/SbvPrefs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Asks for the user name and password of a database server and hands them back to the caller. The
// constructor fills in the known user name and leaves the password empty, even when the login has
// one. Ask runs the dialog and copies the entries out only after OK. InstallDbLoginPrompt puts Ask
// behind the askLogin hook, through which the login code reaches it.
CDlgDBLogin::CDlgDBLogin(const CSbvDBLogin& login, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Veltrano Corvada Server Login"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Server \"%1\"").arg(CTreeServerName(login)), this));
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_user = new QLineEdit(login.User, this);
    m_user->setObjectName(QStringLiteral("1003"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("1002"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Server User Name :"), m_user);
    form->addRow(QStringLiteral("Server Password :"), m_password);
    layout->addLayout(form);
    m_keep = new QCheckBox(QStringLiteral("Keep the password in the secret store"), this);
    layout->addWidget(m_keep);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The cursor starts at the first entry still to be typed.
    if (login.User.isEmpty())
        m_user->setFocus();
    else
        m_password->setFocus();
}

bool CDlgDBLogin::Ask(CSbvDBLogin& login, bool& keep, QWidget* parent)
{
    // The hook passes no parent, so the active window is used; if there is none, the dialog stands
    // alone.
    CDlgDBLogin dialog(login, parent ? parent : QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    login.User = dialog.m_user->text();
    login.Password = dialog.m_password->text();
    keep = dialog.m_keep->isChecked();
    return true;
}

void InstallDbLoginPrompt()
{
    GetDbLoginHooks().askLogin = [](CSbvDBLogin& login, bool& keep) { return CDlgDBLogin::Ask(login, keep); };
}

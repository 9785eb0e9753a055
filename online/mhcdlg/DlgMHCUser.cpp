// The MHC login dialog.
#include "online/mhcdlg/DlgMHCUser.h"

#include "online/mhc/MhcMgr.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

// Collects a user name, a password and a save mode, starting from values the caller already holds.
// RunMhcLogin is the way in and out: it builds the dialog from an RMhcLogin, runs it modally and
// copies the three values back once it is accepted. The constructor blanks the fields that the
// given mode does not keep, and showEvent later picks the focus from what is left in them.
CDlgMHCUser::CDlgMHCUser(const QString& user, const QString& password, int saveMode, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgMHCUser"));
    setWindowTitle(QStringLiteral("Dodge Data & Analytics Login"));
    auto* form = new QFormLayout(this);
    m_user = new QLineEdit(user);
    m_user->setObjectName(QStringLiteral("user"));
    m_password = new QLineEdit(password);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_mode = new QComboBox;
    m_mode->setObjectName(QStringLiteral("saveMode"));
    // Items are added in mode order because GetSaveMode returns the bare combo box index as the
    // mode. This needs MhcSaveNever to be 0 and the modes to be consecutive.
    for (int mode = MhcSaveNever; mode <= MhcSaveBothAlways; ++mode)
        m_mode->addItem(MhcSaveModeText(mode));
    // A mode outside the range selects MhcSaveBothSession. The clearing below still tests the mode
    // as passed, so such a value leaves both fields filled.
    m_mode->setCurrentIndex(saveMode >= MhcSaveNever && saveMode <= MhcSaveBothAlways ? saveMode : MhcSaveBothSession);
    // Modes that keep no password show none; the mode that keeps nothing shows nothing.
    if (saveMode == MhcSaveNever)
        m_user->clear();
    if (saveMode == MhcSaveNever || saveMode == MhcSaveUserSession || saveMode == MhcSaveUserAlways)
        m_password->clear();
    form->addRow(QStringLiteral("User name:"), m_user);
    form->addRow(QStringLiteral("Password:"), m_password);
    form->addRow(QStringLiteral("Login:"), m_mode);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CDlgMHCUser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first empty field gets the focus; with both filled it goes to the OK button, found by
    // the object name the constructor gave it.
    QWidget* focus = m_user->text().isEmpty() ? static_cast<QWidget*>(m_user)
                     : m_password->text().isEmpty() ? static_cast<QWidget*>(m_password)
                                                    : findChild<QWidget*>(QStringLiteral("ok"));
    if (focus)
        focus->setFocus();
}

QString CDlgMHCUser::GetUser() const { return m_user->text(); }
QString CDlgMHCUser::GetPassword() const { return m_password->text(); }
int CDlgMHCUser::GetSaveMode() const { return m_mode->currentIndex(); }

bool RunMhcLogin(RMhcLogin& login)
{
    CDlgMHCUser dialog(login.user, login.password, login.saveMode);
    // Leaving before the assignments keeps the caller's login unchanged on Cancel, even where the
    // dialog showed blanked fields.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    login.user = dialog.GetUser();
    login.password = dialog.GetPassword();
    login.saveMode = dialog.GetSaveMode();
    return true;
}

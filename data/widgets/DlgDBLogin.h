// The login to the database server, asked for at start-up when the stored one does not log in:
// the user name and password, and whether the password is kept in the secret store.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
struct CSbvDBLogin;

class CDlgDBLogin : public QDialog {
public:
    // Shows the server the login is for and its user name.
    explicit CDlgDBLogin(const CSbvDBLogin& login, QWidget* parent = nullptr);

    // Runs the dialog; on OK the login takes the user name and password and keep whether the
    // password is to be kept. False when cancelled (the login unchanged).
    static bool Ask(CSbvDBLogin& login, bool& keep, QWidget* parent = nullptr);

    QLineEdit* GetUserEdit() const { return m_user; }
    QLineEdit* GetPasswordEdit() const { return m_password; }
    QCheckBox* GetKeepCheck() const { return m_keep; }

private:
    QLineEdit* m_user;
    QLineEdit* m_password;
    QCheckBox* m_keep;
};

// Installs the dialog as the programs' login prompt (RDbLoginHooks.askLogin).
void InstallDbLoginPrompt();

// "Dodge Data & Analytics Login": user name, password and how the login is kept.
#pragma once

#include <QDialog>

struct RMhcLogin;

class QComboBox;
class QLineEdit;

class CDlgMHCUser : public QDialog {
public:
    CDlgMHCUser(const QString& user, const QString& password, int saveMode, QWidget* parent = nullptr);

    QString GetUser() const;
    QString GetPassword() const;
    int GetSaveMode() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_user;
    QLineEdit* m_password;
    QComboBox* m_mode;
};

// The dialog over the login's values; false for Cancel, else the values as typed and chosen.
bool RunMhcLogin(RMhcLogin& login);

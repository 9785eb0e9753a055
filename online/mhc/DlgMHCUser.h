// "Dodge Data & Analytics Login": user name, password and how the login is kept.
#pragma once

#include <QDialog>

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

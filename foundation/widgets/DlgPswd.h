// "Enter Password": asks for the password of a protected file or the standards lock, and its
// installation as the program's password prompt.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

class CDlgPswd : public QDialog {
public:
    // Template 0 means the default one.
    explicit CDlgPswd(int templateId = 0, QWidget* parent = nullptr);

    // What the user typed, once the dialog ended with OK.
    QString m_strPassword;

    void accept() override;
    QLineEdit* GetEdit() const { return m_pEdit; }
    QString GetPassword() const { return m_strPassword; }

private:
    QLineEdit* m_pEdit;
};

// Called once at start-up by every program with windows.
void InstallWidgetPasswordPrompt();

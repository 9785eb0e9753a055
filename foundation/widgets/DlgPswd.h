// The password dialog ("Enter Password") and its installation as the program's password
// prompt.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

class CDlgPswd : public QDialog {
public:
    explicit CDlgPswd(QWidget* parent = nullptr);

    // What was typed, once the dialog was accepted.
    QString GetPassword() const;

private:
    QLineEdit* m_edit = nullptr;
};

// Called once at start-up by every program with windows.
void InstallWidgetPasswordPrompt();

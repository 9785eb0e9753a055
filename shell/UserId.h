// The user ID that every per-user record of the project database carries ("UserID", at most
// 16 characters), filled from the system user name and confirmed or changed by the user.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLineEdit;

// Dialog 181 "User ID": the ID and "Ask for user ID at startup".
class CDlgUserID : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxLen = 16;

    explicit CDlgUserID(QWidget* parent = nullptr);

    void SetUserID(const QString& id);
    QString GetUserID() const;
    void SetAskAtStartup(bool ask);
    bool GetAskAtStartup() const;
    QLineEdit* GetEdit() const { return m_edit; }
    QCheckBox* GetAskBox() const { return m_ask; }

    // Refuses an ID longer than the field with the standard message.
    void accept() override;

private:
    QLineEdit* m_edit;
    QCheckBox* m_ask;
};

// The logged-on user's name; empty when the system cannot tell.
QString GetSystemUserName();

// Runs the dialog; tests give their own runner that answers in its place.
using RUserIdDlgRunner = std::function<int(CDlgUserID& dialog)>;
RUserIdDlgRunner SetUserIdDlgRunner(RUserIdDlgRunner runner);

// Makes sure a user ID exists: an empty one is filled from the system user name when that fits
// the field. The dialog shows when forced (the menu command), when "UserIDAsk" is on, when the
// ID is still empty, or when the system name is too long to be taken as it is.
void AskUserID(bool forced, const std::function<QString()>& systemUserName = GetSystemUserName);

// The server configuration window: how every program of the system reaches its databases,
// on local files or on a database server, with the stored form copied to and pasted from the
// clipboard so that it can be carried to other machines.
#pragma once

#include "platform/wintypes.h"

#include <QDialog>

struct CSbvDBLogin;
class CSbvPrefs;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CVrnoCnfgDlg : public QDialog {
    Q_OBJECT
public:
    explicit CVrnoCnfgDlg(QWidget* parent = nullptr);
    ~CVrnoCnfgDlg() override;

    // Controls to members (save) or members to controls.
    BOOL DoDataExchange(bool save);
    // The stored login into the members and the controls.
    void OnInitDialog();
    // Stores the five values together ("CTreeSrvr/All", the password in the secret store)
    // and ends with OK; a login that could not be stored is reported and the window stays.
    void accept() override;
    void OnCopy();
    void OnPaste();
    // Makes the server's database and the project and standards databases where the values
    // shown point, and reports what was found or made. Nothing is stored.
    void OnCreateDatabases();

    BOOL GetIsServer() const { return m_isServer; }
    const QString& GetFolder() const { return m_folder; }
    const QString& GetAddress() const { return m_address; }
    const QString& GetPassword() const { return m_password; }
    const QString& GetUser() const { return m_user; }

    QCheckBox* ServerCheck() const { return m_serverCheck; }
    QLineEdit* UserEdit() const { return m_userEdit; }
    QLineEdit* PasswordEdit() const { return m_passwordEdit; }
    QLineEdit* AddressEdit() const { return m_addressEdit; }
    QLineEdit* FolderEdit() const { return m_folderEdit; }
    QPushButton* CopyButton() const { return m_copy; }
    QPushButton* PasteButton() const { return m_paste; }
    QPushButton* CreateButton() const { return m_create; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    CSbvDBLogin MembersLogin() const;
    void SetMembers(const CSbvDBLogin& login);
    // The controls into the members, then the settings object; null when either failed.
    CSbvPrefs* TakeControls();

    BOOL m_isServer = FALSE;
    QString m_folder;
    QString m_address;
    QString m_password;
    QString m_user;

    QCheckBox* m_serverCheck = nullptr;
    QLineEdit* m_userEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QLineEdit* m_addressEdit = nullptr;
    QLineEdit* m_folderEdit = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_paste = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// True when the text holds hexadecimal digits only (an empty text passes).
bool IsHexText(const QString& text);

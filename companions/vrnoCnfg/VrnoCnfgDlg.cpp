// The server configuration window.
#include "companions/vrnoCnfg/VrnoCnfgDlg.h"

#include "companions/vrnoCnfg/ServerDbs.h"
#include "foundation/ClipText.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Moves five login values between the window's controls, the dialog's members and a CSbvDBLogin.
// OK, Copy and Create Databases first read the controls through TakeControls and then build a
// login from the members; opening the window and Paste go the other way and end by refreshing the
// controls. Only accept writes to the login held by the settings object, the other handlers work
// on copies. Each handler that needs the settings object stops when there is none. The hexadecimal
// test here decides whether Paste tries to decode the clipboard.
bool IsHexText(const QString& text)
{
    // all_of is true for an empty range, which is why an empty text passes. The ranges are plain
    // ASCII, so digits of other scripts are refused, as is "12G4" at its third character.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
}

// The controls are children of the dialog or of its layouts, so Qt deletes them with it.
// OnInitDialog comes last because it writes to the controls and sets the focus, so they must exist
// by then.
CVrnoCnfgDlg::CVrnoCnfgDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Veltrano Corvada Server Configuration"));
    m_serverCheck = new QCheckBox(QStringLiteral("Use Client/Server Configuration"), this);
    m_userEdit = new QLineEdit(this);
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_addressEdit = new QLineEdit(this);
    m_folderEdit = new QLineEdit(this);
    auto* grid = new QGridLayout;
    grid->addWidget(m_serverCheck, 0, 1);
    const std::pair<const char*, QLineEdit*> rows[] = {{"Server User Name :", m_userEdit},
                                                       {"Server Password :", m_passwordEdit},
                                                       {"Server IP Address :", m_addressEdit},
                                                       {"Server Data Folder :", m_folderEdit}};
    // Row 0 holds the check box, so the labelled fields take rows 1 to 4.
    int row = 1;
    for (const auto& [text, edit] : rows) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(edit);
        edit->setMinimumWidth(350);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row++, 1);
    }
    m_copy = new QPushButton(QStringLiteral("Copy"), this);
    m_paste = new QPushButton(QStringLiteral("Paste"), this);
    m_create = new QPushButton(QStringLiteral("Create Databases"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Push buttons in a QDialog are auto-default from the start, and Enter would press the one
    // that has the focus. With that off, Enter goes to OK, the default set below.
    for (QPushButton* b : {m_copy, m_paste, m_create, m_ok, m_cancel})
        b->setAutoDefault(false);
    m_ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_copy);
    buttons->addWidget(m_paste);
    buttons->addWidget(m_create);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(m_copy, &QPushButton::clicked, this, &CVrnoCnfgDlg::OnCopy);
    connect(m_paste, &QPushButton::clicked, this, &CVrnoCnfgDlg::OnPaste);
    connect(m_create, &QPushButton::clicked, this, &CVrnoCnfgDlg::OnCreateDatabases);
    connect(m_ok, &QPushButton::clicked, this, &CVrnoCnfgDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CVrnoCnfgDlg::reject);
    OnInitDialog();
}

CVrnoCnfgDlg::~CVrnoCnfgDlg() = default;

// Reads the members and not the controls, so what the user typed is included only after
// DoDataExchange(true).
CSbvDBLogin CVrnoCnfgDlg::MembersLogin() const
{
    CSbvDBLogin login;
    login.IsServer = m_isServer;
    login.Folder = m_folder;
    login.Address = m_address;
    login.Password = m_password;
    login.User = m_user;
    return login;
}

CSbvPrefs* CVrnoCnfgDlg::TakeControls()
{
    // The members are refreshed before the settings object is asked for, so they hold the shown
    // values even when this returns null.
    return DoDataExchange(true) ? GetAppPrefs() : nullptr;
}

void CVrnoCnfgDlg::SetMembers(const CSbvDBLogin& login)
{
    m_isServer = login.IsServer;
    m_folder = login.Folder;
    m_address = login.Address;
    m_password = login.Password;
    m_user = login.User;
}

BOOL CVrnoCnfgDlg::DoDataExchange(bool save)
{
    if (save) {
        m_isServer = m_serverCheck->isChecked() ? TRUE : FALSE;
        m_folder = m_folderEdit->text();
        m_address = m_addressEdit->text();
        m_password = m_passwordEdit->text();
        m_user = m_userEdit->text();
    } else {
        m_serverCheck->setChecked(m_isServer != 0);
        m_folderEdit->setText(m_folder);
        m_addressEdit->setText(m_address);
        m_passwordEdit->setText(m_password);
        m_userEdit->setText(m_user);
    }
    // Neither direction checks the values, so TakeControls returns null only for want of a
    // settings object.
    return TRUE;
}

void CVrnoCnfgDlg::OnInitDialog()
{
    // Without a settings object the members keep their initial values, and the window opens with
    // the server off and empty fields.
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        SetMembers(prefs->GetLogin());
    }
    DoDataExchange(false);
    m_serverCheck->setFocus();
}

void CVrnoCnfgDlg::accept()
{
    CSbvPrefs* prefs = TakeControls();
    if (!prefs)
        return;
    // A reference, so the assignment replaces the login inside the settings object that Save is
    // then given.
    CSbvDBLogin& login = prefs->GetLogin();
    login = MembersLogin();
    if (!login.Save(*prefs)) {
        // Never reported as stored: the other programs would not find the login.
        RMessageBox(QStringLiteral("Unable to save the server configuration"), MB_OK | MB_ICONERROR, {}, this);
        return;
    }
    // Reached only after a successful Save, so an Accepted result means stored; InitInstance
    // relies on that for its exit code.
    QDialog::accept();
}

void CVrnoCnfgDlg::OnCopy()
{
    CSbvPrefs* prefs = TakeControls();
    if (!prefs)
        return;
    // The settings object lends only its key here; its own login stays as it was.
    const CSbvDBLogin login = MembersLogin();
    SetClipboardText(EncodeDBLogin(login, prefs->GetLoginKey()));
}

void CVrnoCnfgDlg::OnPaste()
{
    QString text;
    CSbvPrefs* prefs = GetAppPrefs();
    // All the checks come before the members are touched, so a refused paste leaves the window as
    // it was. For example "AB CD" fails on its blank, while an empty text goes on to be decoded.
    if (!prefs || !GetClipboardText(text) || !IsHexText(text)) {
        RMessageBox(QStringLiteral("Clipboard doesn't contain a server configuration"), MB_OK, {}, this);
        return;
    }
    SetMembers(DecodeDBLogin(text, prefs->GetLoginKey()));
    DoDataExchange(false);
}

void CVrnoCnfgDlg::OnCreateDatabases()
{
    CSbvPrefs* prefs = TakeControls();
    if (!prefs)
        return;
    const CSbvDBLogin login = MembersLogin();
    // The databases are made in this same call, so the window does not respond meanwhile. Override
    // cursors stack, so this one needs its restore, which comes before the message box so that the
    // box has the normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const RMadeDbs made = MakeSystemDatabases(login, prefs->GetProjectDir());
    QApplication::restoreOverrideCursor();
    // The same text serves success and failure, as it may hold lines of both; ok chooses only the
    // icon.
    RMessageBox(made.text, MB_OK | (made.ok ? MB_ICONINFORMATION : MB_ICONERROR), {}, this);
}

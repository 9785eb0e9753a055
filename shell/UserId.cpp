// The user ID prompt.
#include "shell/UserId.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <pwd.h>
#include <unistd.h>

namespace {

// Takes the place of the dialog's own event loop in AskUserID when set; while empty, the dialog
// runs normally.
RUserIdDlgRunner g_runner;

}  // namespace

CDlgUserID::CDlgUserID(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("User ID"));
    setObjectName(QStringLiteral("DlgUserID181"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Not limited while typing, so that a longer name shows whole and can be shortened.
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("1080"));
    form->addRow(QStringLiteral("User ID: "), m_edit);
    layout->addLayout(form);
    m_ask = new QCheckBox(QStringLiteral("Ask for user ID at startup"), this);
    m_ask->setObjectName(QStringLiteral("1108"));
    layout->addWidget(m_ask);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgUserID::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgUserID::reject);
    layout->addWidget(buttons);
}

void CDlgUserID::SetUserID(const QString& id) { m_edit->setText(id); }

QString CDlgUserID::GetUserID() const { return m_edit->text(); }

void CDlgUserID::SetAskAtStartup(bool ask) { m_ask->setChecked(ask); }

bool CDlgUserID::GetAskAtStartup() const { return m_ask->isChecked(); }

// Returning without the base call keeps the dialog open, with the text selected for correction. 16
// characters pass and 17 are refused; size() counts UTF-16 units, so a character outside the basic
// plane counts as two. An empty ID is accepted.
void CDlgUserID::accept()
{
    if (m_edit->text().size() > kMaxLen) {
        RMessageBox(QStringLiteral("Enter no more than %1 characters.").arg(kMaxLen), MB_OK | MB_ICONEXCLAMATION,
                    {}, this);
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    QDialog::accept();
}

QString GetSystemUserName()
{
    // Looks up the effective user, which can differ from the one who logged on. The record lies in
    // storage that a later call may overwrite, so the name is copied at once.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::fromLocal8Bit(qgetenv("USER"));
}

// Hands back the runner that was set before, so that the caller can restore it.
RUserIdDlgRunner SetUserIdDlgRunner(RUserIdDlgRunner runner)
{
    RUserIdDlgRunner previous = std::move(g_runner);
    g_runner = std::move(runner);
    return previous;
}

void AskUserID(bool forced, const std::function<QString()>& systemUserName)
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return;
    QString id;
    prefs->ReadStr(RPref::UserID, id);
    bool tooLong = false;
    if (id.isEmpty()) {
        // A name of 16 characters is stored below without a question; one of 17 is only offered in
        // the dialog. Cancelling then leaves the stored ID empty, and the next call starts here
        // again.
        const QString name = systemUserName();
        // The database fields hold 16 characters: a longer name would be cut or collide, so
        // the user shortens it first.
        if (name.size() > CDlgUserID::kMaxLen) {
            id = name;
            tooLong = true;
        } else if (!name.isEmpty()) {
            // Stored before the dialog is considered, so the ID remains even when the user
            // cancels.
            prefs->WriteStr(RPref::UserID, name);
            id = name;
        }
    }
    int ask = 0;
    prefs->ReadBool(RPref::UserIDAsk, ask);
    // An ID that came from a too long system name is not stored yet, so being non-empty is not
    // enough to skip the dialog.
    if (!forced && !ask && !id.isEmpty() && !tooLong)
        return;

    CDlgUserID dialog;
    dialog.SetUserID(id);
    dialog.SetAskAtStartup(ask != 0);
    const int answer = g_runner ? g_runner(dialog) : dialog.exec();
    // Cancelling changes neither the stored ID nor the startup setting.
    if (answer != QDialog::Accepted)
        return;
    prefs->WriteStr(RPref::UserID, dialog.GetUserID());
    prefs->WriteInt(RPref::UserIDAsk, dialog.GetAskAtStartup() ? 1 : 0);
}

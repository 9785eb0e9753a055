// The backup-complete hint.
#include "drawing/hints/DlgHintBkupCmplt.h"

#include "drawing/hints/StatHint.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Tells the user where a project backup went and keeps two choices in the preferences. The caller
// asks IsOn before creating the dialog and GetCopyLink after it closes, while the object still
// exists. OK, Escape and the close box all end in done(), so that one override stores both boxes.
int ReadFlag(const QString& name, int def)
{
    // The default stands when there are no preferences: 0 leaves the copy-link box clear, 1 lets
    // the hint show.
    int flag = def;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(name, flag);
    return flag;
}

}  // namespace

CDlgHintBkupCmplt::CDlgHintBkupCmplt(const QString& backupFile, QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(Idd));
    setWindowTitle(QStringLiteral("Project Backup Complete"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    m_text = new CStatHint(this);
    m_text->SetText(QStringLiteral("The project has been backed up to the file:\n%1\n"
                                   "Keep the file in a safe place. \"Project Restore...\" brings the project back from it.")
                        .arg(QDir::toNativeSeparators(backupFile)));
    layout->addWidget(m_text, 1);
    m_copyLink = new QCheckBox(QStringLiteral("Copy backup filename link to clipboard"), this);
    m_copyLink->setObjectName(QString::number(IdcCopyLink));
    m_copyLink->setChecked(ReadFlag(RPref::BkupCopyLink, 0) != 0);
    layout->addWidget(m_copyLink);
    m_show = new QCheckBox(QStringLiteral("Display this hint after each project backup"), this);
    m_show->setObjectName(QString::number(IdcShow));
    // Ticked without reading the setting. Since done() writes the box back, opening this dialog
    // while the hint is off and pressing OK would switch it on again.
    m_show->setChecked(true);
    layout->addWidget(m_show);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // With the focus on OK, the space bar confirms too instead of toggling a check box.
    buttons->button(QDialogButtonBox::Ok)->setFocus();
}

CDlgHintBkupCmplt::~CDlgHintBkupCmplt() = default;

bool CDlgHintBkupCmplt::IsOn() { return ReadFlag(RPref::HintUse_BkupCmplt, 1) != 0; }

bool CDlgHintBkupCmplt::GetCopyLink() const { return m_copyLink->isChecked(); }

void CDlgHintBkupCmplt::done(int result)
{
    // Stored before the base call, which hides the dialog and ends exec(), so code that goes on
    // from there already finds the new settings.
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        prefs->WriteInt(RPref::HintUse_BkupCmplt, m_show->isChecked() ? 1 : 0);
        prefs->WriteInt(RPref::BkupCopyLink, m_copyLink->isChecked() ? 1 : 0);
    }
    QDialog::done(result);
}

/*
 * Edits where automatic backups go and the fixed part of their file names. The choice between the
 * two radios is not stored on its own: an empty AutoExportDir means individual project folders,
 * any other text means the one shared folder. LoadPrefs fills m_folder and m_fixedText, OnBrowse
 * and Validate update them, and SavePrefs writes from these members, so Validate has to come
 * first.
 */
#include "shell/DlgPrefExp.h"

#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

CDlgPrefExp::CDlgPrefExp(QWidget* parent) : CRPrefPage(QStringLiteral("Backup"), Idd, parent)
{
    auto* form = new QFormLayout(this);
    // Both radios have this page as parent, so Qt lets only one of them be checked.
    m_each = new QRadioButton(QStringLiteral("Auto Backup to Individual Project Folders"), this);
    m_all = new QRadioButton(QStringLiteral("Auto Backup All Projects to the Folder Below"), this);
    form->addRow(m_each);
    form->addRow(m_all);
    form->addRow(AddFolderRow(m_tree, m_browse));
    m_fixed = new QLineEdit(this);
    m_fixed->setObjectName(QString(RPref::AutoExportFixed));
    // The limit also cuts text set from code, so a longer stored name is shown, and later saved,
    // with its first 20 characters.
    m_fixed->setMaxLength(20);
    form->addRow(QStringLiteral("Fixed Part of Filename :"), m_fixed);
    AddFlag(form, QStringLiteral("Separate Files by Day :"), RPref::AutoExportDay, 0);
    for (QRadioButton* radio : {m_each, m_all})
        connect(radio, &QRadioButton::clicked, this, [this] { UpdateDestUI(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

void CDlgPrefExp::LoadPrefs(CSbvPrefs& prefs)
{
    CRPrefPage::LoadPrefs(prefs);
    m_folder.clear();
    prefs.ReadStr(RPref::AutoExportDir, m_folder);
    m_fixedText = QStringLiteral("AutoExport");
    prefs.ReadStr(RPref::AutoExportFixed, m_fixedText);
    m_fixed->setText(m_fixedText);
    (m_folder.isEmpty() ? m_each : m_all)->setChecked(true);
    // The radios are wired to clicked, which setChecked does not emit, so the update is called by
    // hand.
    UpdateDestUI();
}

void CDlgPrefExp::UpdateDestUI()
{
    m_browse->setEnabled(m_all->isChecked());
    // Only the display is emptied for the first radio; m_folder stays, so going back to the second
    // radio brings the folder back.
    ShowFolder(m_tree, m_all->isChecked() ? m_folder : QString());
}

void CDlgPrefExp::OnBrowse()
{
    TakeTexts();
    if (!BrowseFolder(m_folder, true, QStringLiteral("Auto-Backup Destination Folder"),
                             QStringLiteral("Select the folder where auto-backup files should be stored. Click on any "
                                            "folder to see its subfolders.  Press the \"New Folder...\" button to "
                                            "create a new subfolder for the currently selected folder.")))
        return;
    UpdateDestUI();
}

void CDlgPrefExp::TakeTexts() { m_fixedText = m_fixed->text(); }

bool CDlgPrefExp::Validate()
{
    if (!CRPrefPage::Validate())
        return false;
    TakeTexts();
    // An empty folder must not pass here, as it would be saved and then load as the first radio.
    if (m_all->isChecked() && m_folder.isEmpty()) {
        RMessageBox(QStringLiteral("You must select a Destination Folder"), MB_OK | MB_ICONEXCLAMATION, QString(), this);
        Fault(m_browse);
        return false;
    }
    if (m_fixedText.isEmpty()) {
        RMessageBox(QStringLiteral("You must enter the Fixed Part of Filename."), MB_OK | MB_ICONEXCLAMATION, QString(),
                    this);
        Fault(m_fixed);
        return false;
    }
    if (!IsValidFileName(m_fixedText)) {
        const QString ask = QStringLiteral("Fixed Part of Filename (%1)\ncontains characters not allowed in "
                                           "filenames.\n\nRemove them?")
                                .arg(m_fixedText);
        if (RMessageBox(ask, MB_YESNO | MB_ICONQUESTION, QString(), this) != IDYES) {
            Fault(m_fixed);
            return false;
        }
        // The cleaned name goes into both the member and the edit field, so what is saved is what
        // the user sees.
        m_fixedText = MakeValidFileName(m_fixedText);
        m_fixed->setText(m_fixedText);
    }
    return true;
}

void CDlgPrefExp::SavePrefs(CSbvPrefs& prefs)
{
    CRPrefPage::SavePrefs(prefs);
    prefs.WriteStr(RPref::AutoExportDir, m_all->isChecked() ? m_folder : QString());
    prefs.WriteStr(RPref::AutoExportFixed, m_fixedText);
}

// The project list's backup dialog, the backup file names and the backup run.
#include "panels/dialogs/DlgMultExp.h"

#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiXTree.h"
#include "projects/dialogs/DlgRFolder.h"
#include "projects/dialogs/FolderTreeIcons.h"
#include "projects/dialogs/ProjProgDlg.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "stores/xfer/SbvProjXfer.h"
#include "stores/SbvProjDBMgr.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Asks which projects to back up, in what form, where to and how to log it, then names and writes
// the backups. The choices live twice, in public members and in the controls: the caller sets the
// members, exec pushes them into the controls, and accept reads them back. Controls are found
// again by object name, the decimal form of their id, which the two helpers here set.
// RunProjectBackup then takes the accepted dialog as its settings and handles the projects one
// after the other under a progress window, with BackupFileName naming each file.
QRadioButton* AddRadio(QWidget* parent, QBoxLayout* layout, QButtonGroup* group, const char* text, int id)
{
    auto* radio = new QRadioButton(QString::fromLatin1(text), parent);
    radio->setObjectName(QString::number(id));
    group->addButton(radio, id);
    layout->addWidget(radio);
    return radio;
}

// Check finds the box by this name, so an id needs its name set here before it can be looked up.
// The box joins no button group because it excludes no other choice.
QCheckBox* AddCheck(QWidget* parent, QBoxLayout* layout, const char* text, int id)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    box->setObjectName(QString::number(id));
    layout->addWidget(box);
    return box;
}

}  // namespace

CDlgMultExp::CDlgMultExp(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Project List Backup"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    auto* which = new QGroupBox(this);
    auto* whichLayout = new QVBoxLayout(which);
    auto* whichGroup = new QButtonGroup(this);
    // The texts with X are placeholders: ShowControls puts in the project's description and the
    // counts before the dialog appears.
    AddRadio(which, whichLayout, whichGroup, "Project XXXXX", IdcFocus);
    AddRadio(which, whichLayout, whichGroup, "XX Selected Projects", IdcSelected);
    AddRadio(which, whichLayout, whichGroup, "Projects Changed since Last Backup", IdcChanged);
    layout->addWidget(which);

    auto* type = new QGroupBox(this);
    auto* typeLayout = new QVBoxLayout(type);
    auto* typeGroup = new QButtonGroup(this);
    AddRadio(type, typeLayout, typeGroup, "Backup Project Information Only", IdcInfoOnly);
    AddRadio(type, typeLayout, typeGroup, "Backup Project and Zip with Drawings", IdcZip);
    AddCheck(type, typeLayout, "Include Unused Drawings", IdcUnused);
    layout->addWidget(type);

    auto* dest = new QGroupBox(this);
    auto* destLayout = new QVBoxLayout(dest);
    auto* destGroup = new QButtonGroup(this);
    AddRadio(dest, destLayout, destGroup, "Backup to Individual Project Folders", IdcOwnFolders);
    auto* chosenRow = new QHBoxLayout;
    // This radio sits in a row with the browse button but joins the same group as the one above,
    // so the group and not the layout keeps the two exclusive.
    AddRadio(dest, chosenRow, destGroup, "Backup to:", IdcChosen);
    chosenRow->addStretch(1);
    m_browse = new QPushButton(QStringLiteral(". . ."), dest);
    m_browse->setObjectName(QString::number(IdcBrowse));
    // A push button in a QDialog is auto-default unless told otherwise, and would then take the
    // Enter key while it has the focus; Enter is kept for OK.
    m_browse->setAutoDefault(false);
    chosenRow->addWidget(m_browse);
    destLayout->addLayout(chosenRow);
    m_tree = new CRXTreeDir(dest);
    m_tree->setObjectName(QString::number(IdcTree));
    SetFolderTreeIcons(*m_tree);
    destLayout->addWidget(m_tree, 1);
    AddCheck(dest, destLayout, "Create individual folders for each project", IdcSubFolders);
    layout->addWidget(dest, 1);

    auto* log = new QGroupBox(this);
    auto* logLayout = new QHBoxLayout(log);
    auto* logGroup = new QButtonGroup(this);
    AddRadio(log, logLayout, logGroup, "None", IdcLogNone);
    AddRadio(log, logLayout, logGroup, "Automatic Backup", IdcLogAuto);
    AddRadio(log, logLayout, logGroup, "Manual Backup", IdcLogManual);
    layout->addWidget(log);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgMultExp::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgMultExp::reject);
    layout->addWidget(buttons);

    // idClicked comes only from the user's clicks, not from setChecked. ShowControls can therefore
    // set the radios one by one without ReadControls running halfway and overwriting members that
    // are not shown yet.
    for (QButtonGroup* group : {typeGroup, destGroup})
        connect(group, &QButtonGroup::idClicked, this, [this](int) {
            ReadControls();
            UpdateEnabling();
        });
    connect(m_browse, &QPushButton::clicked, this, &CDlgMultExp::OnBrowse);

    // Starts from the folder of the last accepted backup to a chosen folder, or from the project
    // directory when none is stored. Without settings the folder stays empty, and ShowControls
    // then leaves the tree as it is.
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        prefs->ReadStr(RPref::MultExpFolder, m_strFolder);
        if (m_strFolder.isEmpty())
            m_strFolder = prefs->GetProjectDir();
    }
}

CDlgMultExp::~CDlgMultExp() = default;

// Searches all descendants, so the group box a radio sits in does not matter. An id that was never
// created gives null, and the callers here use the result unchecked.
QRadioButton* CDlgMultExp::Radio(int id) const { return findChild<QRadioButton*>(QString::number(id)); }

QCheckBox* CDlgMultExp::Check(int id) const { return findChild<QCheckBox*>(QString::number(id)); }

// Copies the members into the controls and changes no member. A missing description or a zero
// count gives the general wording, so no radio reads "0 Selected Projects".
void CDlgMultExp::ShowControls()
{
    Radio(IdcFocus)->setText(m_strFocusDesc.isEmpty() ? QStringLiteral("Focus Project")
                                                      : QStringLiteral("Project \"%1\"").arg(m_strFocusDesc));
    Radio(IdcSelected)->setText(m_nSelected ? QStringLiteral("%1 Selected Projects").arg(m_nSelected)
                                            : QStringLiteral("Selected Projects"));
    Radio(IdcChanged)->setText(m_nChanged ? QStringLiteral("%1 Projects Changed since Last Backup").arg(m_nChanged)
                                          : QStringLiteral("Projects Changed since Last Backup"));
    // The ids of each group are consecutive and in the order of its enum, so first id plus value
    // finds the radio: SelectedProjects (1) gives 1333 + 1 = 1334, LogManual (2) gives 1341 + 2 =
    // 1343. Renumbering either side breaks this and the loops of ReadControls.
    Radio(IdcFocus + m_nWhich)->setChecked(true);
    Radio(IdcInfoOnly + m_nType)->setChecked(true);
    Check(IdcUnused)->setChecked(m_bUnused != 0);
    Radio(IdcOwnFolders + m_nDest)->setChecked(true);
    Check(IdcSubFolders)->setChecked(m_bSubFolders != 0);
    Radio(IdcLogNone + m_nLog)->setChecked(true);
    if (!m_strFolder.isEmpty())
        m_tree->ShowPath(m_strFolder, false);
}

void CDlgMultExp::ReadControls()
{
    // The member changes only when a checked radio is found, so it keeps its value if the group
    // has none checked. The pairs below need no loop, since one radio decides between two values.
    for (int w = FocusProject; w <= ChangedProjects; ++w) {
        if (Radio(IdcFocus + w)->isChecked())
            m_nWhich = w;
    }
    m_nType = Radio(IdcZip)->isChecked() ? Zip : InfoOnly;
    m_bUnused = Check(IdcUnused)->isChecked() ? 1 : 0;
    m_nDest = Radio(IdcChosen)->isChecked() ? ChosenFolder : OwnFolders;
    m_bSubFolders = Check(IdcSubFolders)->isChecked() ? 1 : 0;
    for (int l = LogNone; l <= LogManual; ++l) {
        if (Radio(IdcLogNone + l)->isChecked())
            m_nLog = l;
    }
}

// Decides from the members, not from the controls, so ReadControls or ShowControls has to run
// first.
void CDlgMultExp::UpdateEnabling()
{
    // A zip backup is never the automatic one.
    if (m_nType == Zip && m_nLog == LogAuto) {
        // Member and radio move together, and before the automatic radio is disabled below.
        // Otherwise it would stay checked though disabled, and the next ReadControls would bring
        // LogAuto back.
        m_nLog = LogNone;
        Radio(IdcLogNone)->setChecked(true);
    }
    Radio(IdcFocus)->setEnabled(!m_strFocusDesc.isEmpty());
    Radio(IdcSelected)->setEnabled(m_nSelected > 0);
    // Disabling keeps the tick, so m_bUnused can still be 1 for a project-only backup;
    // RunProjectBackup looks at it for zips alone.
    Check(IdcUnused)->setEnabled(m_nType == Zip);
    const bool chosen = m_nDest == ChosenFolder;
    m_tree->setEnabled(chosen);
    m_browse->setEnabled(chosen);
    Check(IdcSubFolders)->setEnabled(chosen && m_nWhich != FocusProject);
    Radio(IdcLogAuto)->setEnabled(m_nType == InfoOnly);
}

void CDlgMultExp::OnBrowse()
{
    // The picker works on a copy, so leaving it without a choice keeps the earlier folder.
    QString folder = m_strFolder;
    if (!SelectProjectFolder(folder, true, QStringLiteral("Backup Destination Folder"),
                             QStringLiteral("Select the folder where backup files should be stored. Click on any "
                                            "folder to see its subfolders.  Press the \"New Folder...\" button to "
                                            "create a new subfolder for the currently selected folder."),
                             this))
        return;
    m_strFolder = folder;
    m_tree->ShowPath(m_strFolder, false);
}

// Shows the members as the caller left them, so they must be set before this call. The controls
// are filled first because UpdateEnabling may still correct the log choice. OK gets the focus, so
// Enter accepts the preset choices at once.
int CDlgMultExp::exec()
{
    ShowControls();
    UpdateEnabling();
    if (QPushButton* ok = findChild<QPushButton*>(QStringLiteral("IDOK"))) {
        ok->setDefault(true);
        ok->setFocus();
    }
    return QDialog::exec();
}

void CDlgMultExp::accept()
{
    // The radios for the projects and the log, and the check boxes, have no click handler, so
    // their members may be out of date until this read.
    ReadControls();
    // The folder is remembered only when it is used; a backup to the projects' own folders leaves
    // the stored one alone.
    if (m_nDest == ChosenFolder) {
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->WriteStr(RPref::MultExpFolder, m_strFolder);
    }
    QDialog::accept();
}

// --- file names and the run -------------------------------------------------------------------

QString BackupFileName(const QString& desc, const QString& projId, bool automatic, const QString& ext)
{
    // Example: description "Barn", project 12 and extension "tpx" give "Barn-ManualBackup-12.tpx",
    // or "Barn-AutoExport-12-Mon.tpx" for an automatic one on a Monday with the day setting on, if
    // MakeValidFileName leaves such text as it is.
    QString fixed = QStringLiteral("ManualBackup");
    QString day;
    if (automatic) {
        fixed = QStringLiteral("AutoExport");
        if (CSbvPrefs* prefs = GetAppPrefs()) {
            QString text;
            if (prefs->ReadStr(RPref::AutoExportFixed, text) && !text.isEmpty())
                fixed = text;
            // Stays 0, so without a day part, if the setting cannot be read. The C locale keeps
            // the weekday names the same on every system, so a file is replaced a week later and
            // not left beside one in another language.
            int byDay = 0;
            prefs->ReadBool(RPref::AutoExportDay, byDay);
            // One file per weekday is kept.
            if (byDay)
                day = QLatin1Char('-') + QLocale::c().toString(QDate::currentDate(), QStringLiteral("ddd"));
        }
    }
    // The arguments go in with a single call, so a "%2" inside a description stays text and is not
    // taken for a place marker. The outer call also covers the fixed part, which may come from the
    // settings.
    return MakeValidFileName(QStringLiteral("%1-%2-%3%4.%5").arg(MakeValidFileName(desc), fixed, projId, day, ext));
}

int RunProjectBackup(const std::vector<RBackupProj>& projs, const CDlgMultExp& choices, QWidget* parent)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    // Leaves before the progress window is made, so an empty choice shows nothing.
    if (!db || projs.empty())
        return 0;
    const std::unique_ptr<CRProjProgDlg> progress = CreateProjProgressDlg(QString());
    progress->SetCaption(QStringLiteral("Project Backup in Progress"));
    const bool zip = choices.m_nType == CDlgMultExp::Zip;
    const QString ext = zip ? QStringLiteral("tpxzip") : QStringLiteral("tpx");
    // The log choice also decides the file name: LogAuto gives the automatic name, while LogNone
    // and LogManual both give the manual one.
    const bool automatic = choices.m_nLog == CDlgMultExp::LogAuto;
    int written = 0;
    const int total = int(projs.size());
    for (int n = 0; n < total; ++n) {
        const RBackupProj& proj = projs[size_t(n)];
        progress->SetItemText(CRProjProgDlg::IdcProject, QStringLiteral("%1 (%2 of %3)").arg(proj.desc).arg(n + 1).arg(total));
        progress->SetItemText(CRProjProgDlg::IdcStatus, QStringLiteral("Initializing..."));
        QString folder = proj.folder;
        QString error;
        if (choices.m_nDest == CDlgMultExp::ChosenFolder) {
            folder = choices.m_strFolder;
            // With subfolders, project "Barn" goes to "Barn" below the chosen folder. Without them
            // all files share that folder, and the project id in the name keeps projects with
            // equal descriptions apart.
            if (choices.m_bSubFolders) {
                AppendPathPart(folder, MakeValidFileName(proj.desc));
                if (!CreateFolderPath(folder, &error))
                    RMessageBox(error, MB_OK | MB_ICONEXCLAMATION, {}, parent);
            }
        }
        QString path = folder;
        AppendPathPart(path, BackupFileName(proj.desc, proj.projId, automatic, ext));

        CSbvDwgTagArray dwgs;
        db->ListDwgTags(dwgs, proj.projId, false, true);
        // Only a zip without the unused drawings is thinned out, by dropping each tag for which
        // HasDoxes is false. A project-only export gets the full list.
        if (zip && !choices.m_bUnused)
            std::erase_if(dwgs, [db](const std::unique_ptr<CSbvDwgTag>& dwg) { return !db->HasDoxes(dwg->DocID); });
        // Taken before the writing starts, so a change made to the project meanwhile is later than
        // the logged time.
        const std::int64_t started = QDateTime::currentSecsSinceEpoch();
        // Both writers write beside the path and replace the earlier backup only when complete.
        const int ok = zip ? CreateExportZip(proj.projId, &dwgs, path, progress.get(), error)
                           : CreateExportFile(proj.projId, &dwgs, path, progress.get(), error);
        dwgs.clear();
        // Asked before the result is looked at, so a cancel ends the run without the question
        // about a failure. The project just handled is then neither counted nor logged.
        if (!progress->PumpMessages())
            break;
        if (ok) {
            ++written;
            if (choices.m_nLog != CDlgMultExp::LogNone) {
                const int slot = automatic ? 0 : 2;
                CSbvProjAddlInfo info;
                // Automatic backups are logged in slot 0 and manual ones in slot 2. The max keeps
                // a logged time from moving back: with 1000 stored and a start of 900, it stays
                // 1000.
                info.Change(proj.projId, [&](CSbvProjAddlInfo& i) { i.Times[slot] = std::max(i.Times[slot], started); });
            }
            continue;
        }
        // Going on is offered only while a project is left: with three projects, a failure at n =
        // 1 asks (2 < 3), one at n = 2 is just shown. Answering No keeps the backups already
        // written and their count.
        if (n + 1 < total) {
            if (RMessageBox(error + QStringLiteral("\n\nContinue Backing Up?"), MB_YESNO | MB_ICONQUESTION, {}, parent) != IDYES)
                break;
        } else {
            RMessageBox(error, MB_OK | MB_ICONEXCLAMATION, {}, parent);
        }
    }
    progress->Hide();
    return written;
}

// The project dialog's initialisation, its checks, OK and its buttons.
#include "projects/dialogs/DlgProject.h"

#include "stores/SbvProjDBMgr.h"
#include "foundation/DateText.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/TextLimit.h"
#include "projects/dialogs/DlgFolderUsed.h"
#include "projects/dialogs/DlgRFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows a project record in a form, checks what the user enters and writes it back to the record
// on OK. Initialisation runs before the window shows, and asks for a folder first when a new
// project has none. Values come back in three steps: GetControls takes the backup and scan boxes,
// Validate parses the date and size into members, and OnOK copies the rest into the record.
// Deleting and moving are left to the caller, which learns of them from the end codes. Services
// installed from elsewhere are tested before they are called, since a slot may be empty.
const QString kNoScale = QStringLiteral("  (none)");

// The control's number becomes its object name in decimal, so that Control(3008) finds the ID
// field by the name "3008". A number used twice would make that search ambiguous.
template <class W>
W* Named(W* w, int id)
{
    w->setObjectName(QString::number(id));
    return w;
}

// Without application preferences the default is what counts: ReadFlag(name, 1) then gives true.
bool ReadFlag(const QString& name, int def)
{
    int flag = def;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(name, flag);
    return flag != 0;
}

}  // namespace

CDlgProject::Services& CDlgProject::GetServices() { return RSlotTableOf<Services>::Get(); }

CDlgProject::CDlgProject(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Project Properties Window"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_pId = Named(new QLineEdit(this), 3008);
    // Read-only because the ID is shown but not taken back in OnOK; the folder and remote ID
    // fields below follow the same rule and change only through the buttons.
    m_pId->setReadOnly(true);
    form->addRow(QStringLiteral("Project ID :"), m_pId);
    auto* folderRow = new QHBoxLayout;
    m_pFolder = Named(new QLineEdit(this), 3006);
    m_pFolder->setReadOnly(true);
    m_pBrowse = Named(new QPushButton(QStringLiteral("Browse..."), this), 3001);
    folderRow->addWidget(m_pFolder);
    folderRow->addWidget(m_pBrowse);
    form->addRow(QStringLiteral("Folder :"), folderRow);
    m_pDesc = Named(new QLineEdit(this), 3005);
    // The limit is derived from the size of the database column that will hold the text, as for
    // the customer, location and type fields below.
    LimitTextField(m_pDesc, CSbvProjDBMgr::ColumnSize(Projects_ProjDesc), 127);
    form->addRow(QStringLiteral("Description :"), m_pDesc);
    m_pCustomer = Named(new QLineEdit(this), 3015);
    LimitTextField(m_pCustomer, CSbvProjDBMgr::ColumnSize(Projects_Customer), 59);
    form->addRow(QStringLiteral("Customer :"), m_pCustomer);
    m_pLocation = Named(new QLineEdit(this), 3018);
    LimitTextField(m_pLocation, CSbvProjDBMgr::ColumnSize(Projects_Location), 59);
    form->addRow(QStringLiteral("Location :"), m_pLocation);
    m_pType = Named(new QLineEdit(this), 3022);
    LimitTextField(m_pType, CSbvProjDBMgr::ColumnSize(Projects_ProjType), 59);
    form->addRow(QStringLiteral("Project Type :"), m_pType);
    m_pBidDate = Named(new QLineEdit(this), 3019);
    form->addRow(QStringLiteral("Bid Date :"), m_pBidDate);
    form->addRow(QString(), new QLabel(QStringLiteral("(mm/dd/yy hh:mm)"), this));
    m_pSize = Named(new QLineEdit(this), 3021);
    form->addRow(QStringLiteral("Project Size :"), m_pSize);
    m_pRemote = Named(new QLineEdit(this), 3020);
    m_pRemote->setReadOnly(true);
    form->addRow(QStringLiteral("Remote ID :"), m_pRemote);
    m_pScale = Named(new QComboBox(this), 3004);
    form->addRow(QStringLiteral("Default scale :"), m_pScale);
    m_pAutoBackup = Named(new QCheckBox(QStringLiteral("Automatically backup project after changes"), this), 3016);
    m_pAutoSave = Named(new QCheckBox(QStringLiteral("Automatically save all files viewed from the Internet"), this), 3002);
    m_pSubFolder = Named(new QCheckBox(QStringLiteral("Use on-line planroom folders (Plans, Specs, Addenda, etc.)"), this), 3017);
    m_pAutoRef = Named(new QCheckBox(QStringLiteral("Update drawing list whenever project is opened"), this), 3023);
    m_pScan = Named(new QCheckBox(QStringLiteral("Scan for drawings"), this), 3003);
    for (QCheckBox* box : {m_pAutoBackup, m_pAutoSave, m_pSubFolder, m_pAutoRef, m_pScan})
        layout->addWidget(box);
    auto* buttons = new QHBoxLayout;
    m_pDelete = Named(new QPushButton(QStringLiteral("Delete Project"), this), 3000);
    m_pFtp = Named(new QPushButton(QStringLiteral("FTP Setup"), this), 3014);
    m_pExt = Named(new QPushButton(QStringLiteral("Edit Extension Defaults"), this), 3024);
    m_pWbs = Named(new QPushButton(QStringLiteral("Edit WBS Defaults"), this), 3025);
    for (QPushButton* b : {m_pDelete, m_pFtp, m_pExt, m_pWbs})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(box);
    // OK goes to OnOK, which decides whether the dialog ends; a failed check leaves it open.
    connect(box, &QDialogButtonBox::accepted, this, &CDlgProject::OnOK);
    connect(box, &QDialogButtonBox::rejected, this, &CDlgProject::reject);
    connect(m_pDelete, &QPushButton::clicked, this, &CDlgProject::OnDeleteProject);
    connect(m_pBrowse, &QPushButton::clicked, this, &CDlgProject::OnBrowse);
    connect(m_pFtp, &QPushButton::clicked, this, &CDlgProject::OnFtpSetup);
    connect(m_pExt, &QPushButton::clicked, this, &CDlgProject::OnEditExtDflts);
    connect(m_pWbs, &QPushButton::clicked, this, &CDlgProject::OnEditWbsDflts);
}

CDlgProject::~CDlgProject() = default;

QWidget* CDlgProject::Control(int id) const
{
    return findChild<QWidget*>(QString::number(id));
}

// A caller may run OnInitDialog itself and change controls before exec; the flag keeps those
// changes from being overwritten by a second initialisation.
int CDlgProject::exec()
{
    if (!m_bInitDone && !OnInitDialog())
        return QDialog::Rejected;
    return QDialog::exec();
}

bool CDlgProject::OnInitDialog()
{
    // Set before the folder is chosen, because ChooseFolder fills the controls only once this flag
    // is on.
    m_bInitDone = true;
    m_pScale->clear();
    // The "none" entry has to stay at index 0: the scale search below starts at 1 to skip it, and
    // index 0 is the choice for an empty scale.
    m_pScale->addItem(kNoScale);
    if (GetServices().standardScales)
        m_pScale->addItems(GetServices().standardScales());
    CSbvProj& proj = GetProj();
    // Preferences give the starting values of a new project only; an existing one keeps what its
    // record says.
    if (IsNewProj()) {
        SetAutoBackup(ReadFlag(QStringLiteral("ProjAutoExp"), 1));
        proj.AutoRef = ReadFlag(QStringLiteral("ProjAutoRefresh"), 0);
        proj.SubFolder = ReadFlag(QStringLiteral("FolderDocSub"), 0);
    }
    // Scanning is offered for a new project when the record allows it and no FTP site was given
    // beforehand.
    m_bScan = IsNewProj() && IsScanAllowed() && !m_ftpSite;
    // Date and size are copied before any folder is chosen, since PutControls shows these members
    // and not the record's fields.
    m_bidDate = proj.BidDate;
    m_size = proj.ProjSize;

    // A folder that is already known is used as the start folder. Only a new project without one
    // has to choose, starting from the base folder for new projects.
    if (!IsNewProj() || !proj.Folder.isEmpty()) {
        if (!IsNewProj())
            m_pBrowse->setText(QStringLiteral("Move..."));
        SetStartFolder(proj.Folder);
    } else {
        SetStartFolder(NewProjectBaseFolder());
        if (!ChooseFolder(true)) {
            // The event loop hasn't started yet, so done() alone wouldn't keep the window from
            // showing; the false return makes exec stop with Rejected.
            done(QDialog::Rejected);
            return false;
        }
    }
    PutControls();
    // The index has three meanings: 0 for an empty scale, 1 or more for a listed one, and -1 for a
    // stored scale that isn't in the list. OnOK leaves the record's scale alone at -1, so an
    // unlisted scale isn't lost.
    int sel = 0;
    if (!proj.Scale.isEmpty()) {
        sel = -1;
        for (int i = 1; i < m_pScale->count(); ++i) {
            // A stored scale may be just the beginning of a list entry; the first entry that
            // starts with it wins.
            if (m_pScale->itemText(i).startsWith(proj.Scale)) {
                sel = i;
                break;
            }
        }
    }
    m_pScale->setCurrentIndex(sel);
    m_pScan->setVisible(m_bScan);
    m_pDelete->setVisible(!IsNewProj());
    // A button whose dialog is not installed in the program shows disabled.
    m_pFtp->setEnabled(bool(GetServices().editFtpSite));
    m_pExt->setEnabled(bool(GetServices().editExtDefaults));
    m_pWbs->setEnabled(bool(GetServices().editWbsDefaults));
    m_pDesc->setFocus();
    return true;
}

// Copies from the record and the dialog's members to the controls, replacing whatever the controls
// show. The date and size come from m_bidDate and m_size, which may be newer than the record.
void CDlgProject::PutControls()
{
    const CSbvProj& proj = GetProj();
    m_pFolder->setText(QDir::toNativeSeparators(proj.Folder));
    m_pId->setText(proj.ProjID);
    m_pDesc->setText(proj.Desc);
    m_pCustomer->setText(proj.Customer);
    m_pBidDate->setText(FormatDateTimeText(m_bidDate));
    m_pLocation->setText(proj.Location);
    // Shown without decimals, so 1250.0 appears as "1250".
    m_pSize->setText(QString::asprintf("%1.0lf", m_size));
    m_pType->setText(proj.ProjType);
    m_pRemote->setText(proj.RemoteID);
    m_pAutoBackup->setChecked(GetAutoBackup() != 0);
    m_pAutoRef->setChecked(proj.AutoRef != 0);
    m_pSubFolder->setChecked(proj.SubFolder != 0);
    // A site that is set ticks the box even when the record's flag is 0.
    m_pAutoSave->setChecked(proj.AutoSave != 0 || m_ftpSite.has_value());
    m_pScan->setChecked(m_bScan);
}

// Takes only two boxes and has no failing case. The result is tested by the callers all the same,
// so a check added here would stop them.
bool CDlgProject::GetControls()
{
    SetAutoBackup(m_pAutoBackup->isChecked() ? 1 : 0);
    m_bScan = m_pScan->isChecked();
    return true;
}

bool CDlgProject::Validate()
{
    const CSbvProj& proj = GetProj();
    const QString folder = proj.Folder;
    // Every check runs; the last failure gives the message and the control to focus.
    QString message;
    // A non-null focus is also the sign that a check failed. With an empty folder and a bad size,
    // the size message is shown and the size field gets the focus, because that check runs later.
    QWidget* focus = nullptr;
    if (folder.isEmpty()) {
        message = QStringLiteral("No folder specified");
        focus = m_pBrowse;
    }
    std::int64_t bid = m_bidDate;
    QString error;
    if (ParseDateTimeText(m_pBidDate->text().trimmed(), bid, error)) {
        m_bidDate = bid;
        // The text is written back in the standard form, so the user sees how the date was
        // understood.
        m_pBidDate->setText(FormatDateTimeText(m_bidDate));
    } else {
        message = error;
        focus = m_pBidDate;
    }
    double size = 0.0;
    if (!ParseProjSizeText(m_pSize->text(), size)) {
        message = QStringLiteral("Project Size must be a numeric value with no commas or decimals.");
        focus = m_pSize;
    } else {
        m_size = size;
    }
    if (focus) {
        RMessageBox(message, MB_OK, {}, this);
        focus->setFocus();
        return false;
    }
    // What follows concerns the folder of a new project. For an existing one a missing folder is
    // dealt with in OnOK.
    if (!IsNewProj())
        return true;
    if (!QFileInfo(folder).isDir()) {
        const QString q = QStringLiteral("Folder \"%1\" doesn't exist.  Create it?").arg(QDir::toNativeSeparators(folder));
        if (RMessageBox(q, MB_YESNO, {}, this) != IDYES) {
            m_pBrowse->setFocus();
            return false;
        }
        QString why;
        if (!CreateFolderPath(folder, &why)) {
            RMessageBox(QStringLiteral("Unable to create folder"), MB_OK, {}, this);
            m_pBrowse->setFocus();
            return false;
        }
    } else if (!CheckProjFolderUsed(folder, this)) {
        // Asked again: the user chooses another folder.
        QMetaObject::invokeMethod(this, &CDlgProject::OnBrowse, Qt::QueuedConnection);
        return false;
    }
    return true;
}

// True when a folder was chosen and applied to the record; on cancel the record and the controls
// stay as they were. An installed chooser replaces the dialog's own folder window entirely.
bool CDlgProject::ChooseFolder(bool firstTime)
{
    QString caption = QStringLiteral("Select a folder for project");
    if (!GetProj().Desc.isEmpty())
        caption = QStringLiteral("Select a folder for project \"%1\".").arg(GetProj().Desc);
    QString chosen;
    const auto& chooser = GetServices().chooseFolder;
    if (chooser) {
        if (!chooser(caption, GetStartFolder(), chosen))
            return false;
    } else {
        // The variable carries the start folder in and the chosen folder out.
        chosen = GetStartFolder();
        if (!SelectProjectFolder(chosen, true, caption, QString(), this) || chosen.isEmpty())
            return false;
    }
    ApplyChosenFolder(chosen);
    if (m_bInitDone)
        PutControls();
    return true;
}

// The record is written only after the checks have passed, so a refused OK leaves these fields
// untouched.
void CDlgProject::OnOK()
{
    if (!GetControls() || !Validate())
        return;
    CSbvProj& proj = GetProj();
    proj.AutoRef = m_pAutoRef->isChecked() ? 1 : 0;
    proj.AutoSave = m_pAutoSave->isChecked() ? 1 : 0;
    // The date is parsed again from the text that Validate has put in standard form; 0 is stored
    // if that fails.
    std::int64_t bid = 0;
    QString error;
    if (!ParseDateTimeText(m_pBidDate->text().trimmed(), bid, error))
        bid = 0;
    proj.BidDate = bid;
    proj.Customer = m_pCustomer->text();
    proj.Desc = m_pDesc->text();
    proj.Location = m_pLocation->text();
    proj.ProjSize = m_size;
    proj.ProjType = m_pType->text();
    proj.SubFolder = m_pSubFolder->isChecked() ? 1 : 0;
    // Needs FTP settings confirmed in this dialog and an ID that exists. Project "1042" gets
    // "FTP-1042"; a new project has no ID to build on yet.
    if (m_bFtpHere && !IsNewProj())
        proj.RemoteID = QStringLiteral("FTP-%1").arg(proj.ProjID);
    if (m_pScale->currentIndex() >= 0) {
        const QString text = m_pScale->currentText();
        proj.Scale = text.compare(kNoScale, Qt::CaseInsensitive) == 0 ? QString() : text;
    }
    // Reached with a missing folder mostly by existing projects, as Validate has settled it for
    // new ones. A failure is told, and the dialog still ends with OK.
    if (!QFileInfo::exists(proj.Folder)) {
        QString why;
        if (!CreateFolderPath(proj.Folder, &why))
            RMessageBox(why, MB_OK, {}, this);
    }
    // Must be done() and not accept(): accept() is overridden to call OnOK and would recurse
    // without end.
    done(QDialog::Accepted);
}

void CDlgProject::OnDeleteProject()
{
    done(EndDelete);
}

// A new project just picks another folder. An existing one must pass the checks and then ends with
// EndMove, so the move itself is up to the caller.
void CDlgProject::OnBrowse()
{
    if (!GetControls())
        return;
    if (IsNewProj())
        ChooseFolder(false);
    else if (Validate())
        done(EndMove);
}

void CDlgProject::OnFtpSetup()
{
    if (!GetControls() || !GetServices().editFtpSite)
        return;
    // Editing starts from the site already held here, else from the stored one, else from empty
    // settings.
    RProjFtpSite site;
    if (m_ftpSite)
        site = *m_ftpSite;
    else if (!GetProj().ProjID.isEmpty() && GetServices().readProjFtpSite)
        GetServices().readProjFtpSite(GetProj().ProjID, site);
    if (!GetServices().editFtpSite(site, GetProj()))
        return;
    // Has to be read before m_ftpSite is assigned, or it would be false each time. Only the first
    // site with an address switches saving on and scanning off; later edits leave the user's ticks
    // alone.
    const bool first = !m_ftpSite.has_value();
    m_ftpSite = site;
    m_bFtpHere = true;
    if (first && !site.address.isEmpty()) {
        GetProj().AutoSave = 1;
        m_bScan = false;
        m_pAutoSave->setChecked(true);
        m_pScan->setChecked(false);
    }
}

void CDlgProject::OnEditExtDflts()
{
    // Once set, the flag survives a later visit to that dialog that is cancelled, so defaults kept
    // earlier still get saved.
    if (GetServices().editExtDefaults && GetServices().editExtDefaults(IsNewProj() != 0, this))
        m_bExtDfltsKept = true;
    activateWindow();
}

// The flag is cleared after the hand-over, which makes a second call do nothing. A call with an
// empty ID leaves it set, so the defaults wait for the call that has the ID.
void CDlgProject::SaveExtProjDflts(const QString& projId)
{
    if (!m_bExtDfltsKept || projId.isEmpty() || !GetServices().saveExtDefaults)
        return;
    GetServices().saveExtDefaults(projId);
    m_bExtDfltsKept = false;
}

void CDlgProject::OnEditWbsDflts()
{
    if (GetServices().editWbsDefaults)
        GetServices().editWbsDefaults(this);
}

// "FTP Settings".
#include "online/ftpdlg/DlgFtpSite.h"

#include "foundation/LogSet.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"
#include "online/ftp/FtpSiteOps.h"
#include "online/xml/SbvXmlWriter.h"
#include "platform/secrets/Secrets.h"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The defaults' password stays in the secret store, not in the value list.
const QString kDefaultsSecret = QStringLiteral("DlgFtpDflts/Password");

// Takes seconds since the epoch and shows them in local time; 0 stands for no refresh and gives an
// empty field.
QString LastRefreshText(std::int64_t time)
{
    if (time == 0)
        return {};
    return QDateTime::fromSecsSinceEpoch(time).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
}

QLineEdit* PasswordEdit()
{
    auto* edit = new QLineEdit;
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

}  // namespace

// Runs the listing in the calling thread and returns when it ends. The sink below both draws the
// progress and carries the Cancel button's state back into the walk.
bool ListFtpDrawingsShown(const CSbvFtpSite& site, std::vector<RFtpListedFile>& files, CRLogSet& log, bool upload,
                          QWidget* parent)
{
    QProgressDialog progress(QStringLiteral("Connecting..."), QStringLiteral("Cancel"), 0, 100, parent);
    progress.setWindowTitle(QStringLiteral("Downloading FTP File List"));
    // A listing expected to finish within half a second shows no window.
    progress.setMinimumDuration(500);
    return ListFtpDrawings(site, files, &log, upload, [&](const RFtpListProgress& at) {
        // Rounded to the nearest percent: 3 of 8 folders gives 37.5 + 0.5, cut to 38. The max
        // keeps a zero folder count from dividing. The value can fall as more folders become
        // known: 2 of 4 is 50, then 2 of 10 is 20.
        progress.setValue(int((at.foldersDone * 100.0) / std::max(1, at.foldersKnown) + 0.5));
        progress.setLabelText(QStringLiteral("%1\n%2\n%3 Files Found, %4 Skipped")
                                  .arg(at.step, at.folder)
                                  .arg(at.filesFound)
                                  .arg(at.filesSkipped));
        // The listing holds the thread that draws the window, so without this call a click on
        // Cancel would not arrive and wasCanceled would stay false.
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
}

// One function shared by every dialog in the process, empty until set. It is returned by reference
// so that it can be assigned, and it stays in force until it is emptied again.
std::function<QString(QWidget*, const QString&)>& CDlgFtpSite::ExportFileChooser()
{
    static std::function<QString(QWidget*, const QString&)> chooser;
    return chooser;
}

// Builds the fields, wires the buttons and shows a default site (port 21, time-out 12).
// SetFromSite then replaces that with the project's own.
CDlgFtpSite::CDlgFtpSite(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("FTP Settings"));
    auto* form = new QFormLayout;
    m_pDesc = new QLineEdit;
    m_pDesc->setReadOnly(true);
    m_pAddr = new QLineEdit;
    m_pAddr->setObjectName(QStringLiteral("address"));
    m_pPort = new QSpinBox;
    // The spin boxes also clamp what the program sets: a stored port of 70000 shows as 65535, and
    // TakeFields then puts 65535 into the site.
    m_pPort->setRange(0, 65535);
    m_pTime = new QSpinBox;
    m_pTime->setRange(0, 3600);
    m_pRoot = new QLineEdit;
    m_pBidUrl = new QLineEdit;
    m_pBidUrl->setObjectName(QStringLiteral("bidUrl"));
    m_pBidUrl->setReadOnly(true);
    m_pLastRfr = new QLineEdit;
    m_pLastRfr->setReadOnly(true);
    m_pUser = new QLineEdit;
    m_pUserUp = new QLineEdit;
    m_pPswd = PasswordEdit();
    m_pPswdUp = PasswordEdit();
    form->addRow(QStringLiteral("Project Name :"), m_pDesc);
    form->addRow(QStringLiteral("Site Address :"), m_pAddr);
    form->addRow(QStringLiteral("Port Number :"), m_pPort);

    auto* logins = new QGroupBox;
    auto* grid = new QFormLayout(logins);
    auto* heads = new QHBoxLayout;
    heads->addWidget(new QLabel(QStringLiteral("Download")));
    heads->addWidget(new QLabel(QStringLiteral("Upload")));
    grid->addRow(QString(), heads);
    auto* users = new QHBoxLayout;
    users->addWidget(m_pUser);
    users->addWidget(m_pUserUp);
    grid->addRow(QStringLiteral("User Login :"), users);
    auto* pswds = new QHBoxLayout;
    pswds->addWidget(m_pPswd);
    pswds->addWidget(m_pPswdUp);
    grid->addRow(QStringLiteral("Password :"), pswds);
    form->addRow(logins);
    form->addRow(QStringLiteral("Root Folder :"), m_pRoot);
    form->addRow(QStringLiteral("Timeout (Seconds) :"), m_pTime);
    auto* bid = new QHBoxLayout;
    bid->addWidget(m_pBidUrl);
    auto* generate = new QPushButton(QStringLiteral("Generate"));
    generate->setObjectName(QStringLiteral("generate"));
    bid->addWidget(generate);
    form->addRow(QStringLiteral("Bid Invitation URL :"), bid);
    auto* refresh = new QHBoxLayout;
    refresh->addWidget(m_pLastRfr);
    auto* clear = new QPushButton(QStringLiteral("Clear"));
    refresh->addWidget(clear);
    form->addRow(QStringLiteral("Last Refresh :"), refresh);

    auto* test = new QPushButton(QStringLiteral("Test"));
    test->setToolTip(QStringLiteral("Hold Shift to test the upload login"));
    auto* exportButton = new QPushButton(QStringLiteral("Export..."));
    auto* saveDflts = new QPushButton(QStringLiteral("Save Defaults"));
    m_pLoadDflts = new QPushButton(QStringLiteral("Load Defaults"));
    auto* tools = new QHBoxLayout;
    tools->addWidget(test);
    tools->addWidget(exportButton);
    tools->addWidget(saveDflts);
    tools->addWidget(m_pLoadDflts);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(tools);
    layout->addWidget(buttons);

    connect(clear, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(generate, &QPushButton::clicked, this, [this] { OnGenerate(); });
    // Shift is looked up at the moment of the click, so one button serves both logins.
    connect(test, &QPushButton::clicked, this,
            [this] { OnTest(QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)); });
    connect(exportButton, &QPushButton::clicked, this, [this] { OnExport(); });
    connect(saveDflts, &QPushButton::clicked, this, [this] { OnSaveDefaults(); });
    connect(m_pLoadDflts, &QPushButton::clicked, this, [this] { OnLoadDefaults(); });
    // accept is virtual, so this connection still reaches the override in this class, which takes
    // the fields before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    QString stored;
    CSbvPrefs* prefs = GetAppPrefs();
    // Only the presence of saved defaults matters here; the text read is dropped and
    // OnLoadDefaults reads it again.
    m_pLoadDflts->setEnabled(prefs && prefs->ReadStr(RPref::DlgFtpDflts, stored));
    ShowFields();
    m_pAddr->setFocus();
}

// The whole site is copied, including ProjID, which has no field and comes back unchanged from
// GetSite.
void CDlgFtpSite::SetFromSite(const CSbvFtpSite& site, const QString& projDesc, const QString& projFolder,
                              const QString& projGuid)
{
    m_site = site;
    m_projDesc = projDesc;
    m_projFolder = projFolder;
    m_projGuid = projGuid;
    ShowFields();
}

// Copies the working site into the fields, overwriting what was typed; TakeFields is the opposite
// direction.
void CDlgFtpSite::ShowFields()
{
    m_pDesc->setText(m_projDesc);
    m_pAddr->setText(m_site.Address);
    m_pPort->setValue(m_site.Port);
    m_pUser->setText(m_site.User);
    m_pUserUp->setText(m_site.UploadUser);
    m_pPswd->setText(m_site.Password);
    m_pPswdUp->setText(m_site.UploadPassword);
    m_pRoot->setText(m_site.RootFolder);
    m_pTime->setValue(m_site.TimeOut);
    m_pBidUrl->setText(m_site.BidUrl);
    m_pLastRfr->setText(LastRefreshText(m_site.LastRefresh));
}

// The actions that use or save the site call this first, so that they work on what is typed.
// LastRefresh is not taken, since its field holds only formatted text.
void CDlgFtpSite::TakeFields()
{
    // A scratch copy receives the parts of a typed address, and m_site is filled from the fields
    // afterwards.
    CSbvFtpSite typed = m_site;
    typed.Address = m_pAddr->text().trimmed();
    typed.Port = m_pPort->value();
    typed.User = m_pUser->text();
    typed.Password = m_pPswd->text();
    typed.RootFolder = m_pRoot->text();
    // The parts go back into the fields first, so the user sees the result and the reads below
    // pick it up: a port 2121 in the address replaces 21 in the port field. A plain host name
    // skips this block.
    if (TakeFtpAddressApart(typed.Address, typed)) {
        m_pAddr->setText(typed.Address);
        m_pPort->setValue(typed.Port);
        m_pUser->setText(typed.User);
        m_pPswd->setText(typed.Password);
        m_pRoot->setText(typed.RootFolder);
    }
    m_site.Port = m_pPort->value();
    m_site.TimeOut = m_pTime->value();
    m_site.Address = m_pAddr->text().trimmed();
    m_site.BidUrl = m_pBidUrl->text();
    m_site.RootFolder = m_pRoot->text();
    m_site.Password = m_pPswd->text();
    m_site.UploadPassword = m_pPswdUp->text();
    m_site.User = m_pUser->text();
    m_site.UploadUser = m_pUserUp->text();
}

// Both places are cleared because TakeFields does not read this field back; clearing the text
// alone would leave the old time in the site.
void CDlgFtpSite::OnClear()
{
    m_pLastRfr->clear();
    m_site.LastRefresh = 0;
}

void CDlgFtpSite::OnGenerate()
{
    TakeFields();
    QString error;
    if (!PostNewFtpInfo(m_projDesc, m_projGuid, m_site, error)) {
        RMessageBox(error, MB_OK | MB_ICONERROR, {}, this);
        return;
    }
    // The field must get the new URL at once: TakeFields copies BidUrl from the field, so the next
    // action would otherwise put the old one back.
    m_pBidUrl->setText(m_site.BidUrl);
    m_pBidUrl->setFocus();
    m_pBidUrl->selectAll();
}

// Lists the whole tree and uses just the number of files. A cancelled listing also returns false
// and is reported as a failed test.
void CDlgFtpSite::OnTest(bool upload)
{
    TakeFields();
    CRLogSet log;
    std::vector<RFtpListedFile> files;
    const bool ok = ListFtpDrawingsShown(m_site, files, log, upload, this);
    const QString text = ok ? QStringLiteral("Test Succeeded, %1 files found.\nView the log?").arg(files.size())
                            : QStringLiteral("Test FAILED!\nView the log?");
    if (RMessageBox(text, MB_YESNO | (ok ? MB_ICONINFORMATION : MB_ICONERROR), {}, this) == IDYES)
        log.Show(false);
}

void CDlgFtpSite::OnExport()
{
    // Proposes the project's folder, or the home folder when there is none. A description "North
    // Wing", if valid as a file name, gives "North WingFtpInfo.vnxxml".
    const QString start = QDir(m_projFolder.isEmpty() ? QDir::homePath() : m_projFolder)
                              .filePath(MakeValidFileName(m_projDesc) + QStringLiteral("FtpInfo.vnxxml"));
    QString path;
    if (ExportFileChooser())
        path = ExportFileChooser()(this, start);
    else
        path = QFileDialog::getSaveFileName(this, QStringLiteral("Export Project FTP Information as..."), start,
                                            QStringLiteral("Veltrano XML File (*.vnxxml)"));
    // An empty path means the choice was cancelled, and the working site is left as it was.
    if (path.isEmpty())
        return;
    // "plans" becomes "plans.vnxxml" and "plans.VNXXML" stays, but "plans.xml" becomes
    // "plans.xml.vnxxml".
    if (!path.endsWith(QStringLiteral(".vnxxml"), Qt::CaseInsensitive))
        path += QStringLiteral(".vnxxml");
    TakeFields();
    CSbvXmlWriter writer(true);
    writer.BeginElement(QStringLiteral("VrnoFtpExport"));
    // The short form is written, so the file carries the download login and its password but not
    // the upload login or the bid URL.
    writer.AddText(FtpInfoScrambledHex(m_projDesc, m_projGuid, m_site));
    writer.EndElement();
    writer.Finish();
    QString error;
    // The writer's own message is preferred; the general one covers a failure that came without
    // text.
    if (!writer.SaveToFile(path, &error))
        RMessageBox(error.isEmpty() ? QStringLiteral("Unable to write \"%1\"").arg(path) : error,
                    MB_OK | MB_ICONERROR, {}, this);
}

// The list has no names, only positions: port, address, root folder, an empty place, user,
// time-out. OnLoadDefaults must read in the same order.
void CDlgFtpSite::OnSaveDefaults()
{
    TakeFields();
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return;
    QString list;
    AppendListInt(list, m_site.Port);
    AppendListStr(list, m_site.Address);
    AppendListStr(list, m_site.RootFolder);
    // Holds the fourth place, which the loader reads and drops. Without it the user name would
    // land there and be lost.
    AppendListStr(list, QString());
    AppendListStr(list, m_site.User);
    AppendListInt(list, m_site.TimeOut);
    prefs->WriteStr(RPref::DlgFtpDflts, list);
    // An empty password removes the stored secret, so an earlier one does not come back with the
    // next load.
    if (m_site.Password.isEmpty())
        RSecrets::Remove(kDefaultsSecret);
    else
        RSecrets::Write(kDefaultsSecret, m_site.Password);
    m_pLoadDflts->setEnabled(true);
}

// Replaces the download settings in the working site and shows them. The upload login, bid URL and
// last refresh are not in the list and stay as m_site has them.
void CDlgFtpSite::OnLoadDefaults()
{
    CSbvPrefs* prefs = GetAppPrefs();
    QString list;
    if (!prefs || !prefs->ReadStr(RPref::DlgFtpDflts, list))
        return;
    qsizetype pos = 0;
    m_site.Port = ReadListInt(list, pos);
    m_site.Address = ReadListStr(list, pos);
    m_site.RootFolder = ReadListStr(list, pos);
    ReadListStr(list, pos);
    m_site.User = ReadListStr(list, pos);
    // A list that ends after the user name leaves the current time-out in place.
    if (pos < list.size())
        m_site.TimeOut = ReadListInt(list, pos);
    // With no stored secret the password becomes empty, so one belonging to the previous address
    // is not kept beside the loaded one.
    m_site.Password = RSecrets::Read(kDefaultsSecret).value_or(QString());
    ShowFields();
}

// Runs for OK only. The fields must be taken before the dialog closes, because GetSite returns
// m_site and not the fields.
void CDlgFtpSite::accept()
{
    TakeFields();
    QDialog::accept();
}

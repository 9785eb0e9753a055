// The information page of the new-project wizard.
#include "projects/dialogs/PPgPrjWzPrj.h"

#include "foundation/DateText.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/TextLimit.h"
#include "guikit/GuiXTree.h"
#include "model/projects/DlgProjectRec.h"
#include "projects/dialogs/DlgFolderUsed.h"
#include "projects/dialogs/DlgProject.h"
#include "projects/dialogs/DlgRFolder.h"
#include "projects/dialogs/FolderTreeIcons.h"
#include "projects/dialogs/PShtPrjWz.h"
#include "stores/SbvProjDBMgr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Edits the project values held in the wizard sheet. The constructor builds the fields and
// initializePage fills them from the sheet. After that, cleanupPage saves a few edits on Back, or
// validatePage checks the input on Finish and stores the fields. The folder takes another path:
// OnBrowse puts it in the sheet at once and the tree only mirrors it. The wizard's Back button is
// relabelled while this page is up, and both ways out put the old caption back.
template <class W>
W* Named(W* w, int id)
{
    // The number becomes the Qt object name, so a widget can be found with findChild, for example
    // "1004" for the description field.
    w->setObjectName(QString::number(id));
    return w;
}

}  // namespace

CPPgPrjWzPrj::CPPgPrjWzPrj(CPShtPrjWz& sheet) : m_sheet(sheet)
{
    setTitle(QStringLiteral("New Project Information"));
    auto* layout = new QVBoxLayout(this);
    auto* folderRow = new QHBoxLayout;
    m_pTree = Named(new CRXTreeDir(this), 1189);
    m_pTree->setHeaderHidden(true);
    m_pTree->setMinimumHeight(110);
    SetFolderTreeIcons(*m_pTree);
    m_pBrowse = Named(new QPushButton(QStringLiteral("Browse..."), this), 1088);
    folderRow->addWidget(m_pTree, 1);
    folderRow->addWidget(m_pBrowse, 0, Qt::AlignTop);
    layout->addLayout(folderRow, 1);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_pDesc = Named(new QLineEdit(this), 1004);
    LimitTextField(m_pDesc, CSbvProjDBMgr::ColumnSize(Projects_ProjDesc), 127);
    form->addRow(QStringLiteral("Description :"), m_pDesc);
    m_pCustomer = Named(new QLineEdit(this), 1005);
    LimitTextField(m_pCustomer, CSbvProjDBMgr::ColumnSize(Projects_Customer), 59);
    form->addRow(QStringLiteral("Customer :"), m_pCustomer);
    m_pLocation = Named(new QLineEdit(this), 1006);
    LimitTextField(m_pLocation, CSbvProjDBMgr::ColumnSize(Projects_Location), 59);
    form->addRow(QStringLiteral("Location :"), m_pLocation);
    m_pType = Named(new QLineEdit(this), 1480);
    LimitTextField(m_pType, CSbvProjDBMgr::ColumnSize(Projects_ProjType), 59);
    form->addRow(QStringLiteral("Project Type :"), m_pType);
    m_pBidDate = Named(new QLineEdit(this), 1007);
    form->addRow(QStringLiteral("Bid Date :"), m_pBidDate);
    form->addRow(QString(), new QLabel(QStringLiteral("(mm/dd/yy hh:mm)"), this));
    m_pSize = Named(new QLineEdit(this), 1222);
    form->addRow(QStringLiteral("Project Size :"), m_pSize);
    m_pRemote = Named(new QLineEdit(this), 1008);
    // Display only: validatePage does not copy this field back to the sheet.
    m_pRemote->setReadOnly(true);
    form->addRow(QStringLiteral("Remote ID :"), m_pRemote);
    m_pScale = Named(new QComboBox(this), 1089);
    form->addRow(QStringLiteral("Default scale :"), m_pScale);
    m_pBackup = Named(new QCheckBox(QStringLiteral("Automatically backup project after changes"), this), 1149);
    m_pAutoSave = Named(
        new QCheckBox(QStringLiteral("Automatically save all project files viewed from the Internet."), this), 1147);
    m_pSubFolder =
        Named(new QCheckBox(QStringLiteral("Use on-line planroom folders (Plans, Specs, Addenda, etc.)"), this), 1148);
    m_pRefresh = Named(new QCheckBox(QStringLiteral("Update drawing list whenever project is opened"), this), 1155);
    for (QCheckBox* box : {m_pBackup, m_pAutoSave, m_pSubFolder, m_pRefresh})
        layout->addWidget(box);
    connect(m_pBrowse, &QPushButton::clicked, this, &CPPgPrjWzPrj::OnBrowse);
}

CPPgPrjWzPrj::~CPPgPrjWzPrj() = default;

void CPPgPrjWzPrj::initializePage()
{
    // The page can be entered again after Back, and without clearing, the scales would be added a
    // second time.
    m_pScale->clear();
    // The service may be unset; the combo then stays empty and the index below is -1.
    if (const auto& scales = CDlgProject::GetServices().standardScales)
        m_pScale->addItems(scales());
    int sel = m_pScale->count() > 0 ? 0 : -1;
    if (!m_sheet.m_scale.isEmpty()) {
        for (int i = 0; i < m_pScale->count(); ++i) {
            // The first entry that begins with the stored text wins. With entries "1:10" and
            // "1:100", a stored "1:100" passes index 0 and selects 1, while a stored "1:10" stops
            // at 0. A stored scale that matches nothing leaves the first entry selected, and
            // Finish then stores that one.
            if (m_pScale->itemText(i).startsWith(m_sheet.m_scale)) {
                sel = i;
                break;
            }
        }
    }
    m_pScale->setCurrentIndex(sel);
    // Has to come before the next line, or "< Defaults" itself would be remembered as the caption
    // to restore.
    KeepBackCaption();
    m_sheet.setButtonText(QWizard::BackButton, QStringLiteral("< Defaults"));
    m_pBackup->setChecked(m_sheet.GetAutoBackup());
    m_pAutoSave->setChecked(m_sheet.GetAutoSave());
    m_pSubFolder->setChecked(m_sheet.GetUseSubFolders());
    m_pRefresh->setChecked(m_sheet.GetAutoRefresh());
    m_pBidDate->setText(FormatDateTimeText(m_sheet.m_bidDate));
    m_pCustomer->setText(m_sheet.m_customer);
    m_pDesc->setText(m_sheet.m_desc);
    m_pLocation->setText(m_sheet.m_location);
    // Prints a whole number at least two characters wide: 5 shows as " 5" and 1250.6 as "1251".
    // Finish parses this text again, so a fraction in the sheet's size does not survive it.
    m_pSize->setText(QString::asprintf("%2.0lf", m_sheet.m_size));
    m_pType->setText(m_sheet.m_projType);
    m_pRemote->setText(m_sheet.m_remoteId);
    m_pTree->ShowPath(QDir::cleanPath(m_sheet.m_folder), false);
    m_pDesc->setFocus();
}

// m_backKept is never cleared, so the caption read on the first visit serves all later ones, and a
// relabelled button is never read by mistake.
void CPPgPrjWzPrj::KeepBackCaption()
{
    if (!m_backKept) {
        m_backCaption = m_sheet.buttonText(QWizard::BackButton);
        m_backKept = true;
    }
}

// The caption belongs to the wizard and not to this page, so without this call the defaults page
// would show it too. Does nothing before the page was first initialized.
void CPPgPrjWzPrj::RestoreBackCaption()
{
    if (m_backKept)
        m_sheet.setButtonText(QWizard::BackButton, m_backCaption);
}

// Edits in the other fields are dropped, since the next initializePage fills them from the sheet.
// The description has to be saved here because BuildDefaultFolder names the folder after it when
// there is no web path.
void CPPgPrjWzPrj::cleanupPage()
{
    m_sheet.m_desc = m_pDesc->text();
    // The index is -1 when no scales were listed; the sheet then keeps the scale it was loaded
    // with.
    if (m_pScale->currentIndex() >= 0)
        m_sheet.m_scale = m_pScale->currentText();
    RestoreBackCaption();
}

// Writes the choice to the sheet straight away, without waiting for Finish. A cancelled or empty
// choice leaves both the sheet and the tree as they were.
void CPPgPrjWzPrj::OnBrowse()
{
    QString start = m_sheet.m_folder;
    // The default folder of a new project often does not exist yet, so browsing starts at the part
    // of the path that does. If nothing is left, it starts at the preferences' project directory,
    // or at an empty path when there are no preferences.
    if (!TrimToExistingFolder(start)) {
        start.clear();
        if (CSbvPrefs* prefs = GetAppPrefs())
            start = prefs->GetProjectDir();
    }
    QString chosen = start;
    if (!SelectProjectFolder(chosen, true, QStringLiteral("Select the Project folder"), QString(), &m_sheet) ||
        chosen.isEmpty())
        return;
    m_sheet.m_folder = QDir::cleanPath(chosen);
    m_pTree->ShowPath(m_sheet.m_folder, false);
}

// The parsed date and size wait in local variables until the folder check has passed too, so a
// refused Finish leaves the sheet's values and the saved defaults untouched.
bool CPPgPrjWzPrj::validatePage()
{
    std::int64_t bid = m_sheet.m_bidDate;
    QString error;
    if (!ParseDateTimeText(m_pBidDate->text().trimmed(), bid, error)) {
        RMessageBox(error, MB_OK, {}, &m_sheet);
        m_pBidDate->setFocus();
        return false;
    }
    double size = 0.0;
    if (!ParseProjSizeText(m_pSize->text(), size)) {
        RMessageBox(QStringLiteral("Project Size must be a numeric value with no commas or decimals."), MB_OK, {},
                    &m_sheet);
        m_pSize->setFocus();
        return false;
    }
    if (!CheckProjFolderUsed(m_sheet.m_folder, &m_sheet)) {
        // Another folder is chosen once the page is back in its own loop.
        QMetaObject::invokeMethod(this, &CPPgPrjWzPrj::OnBrowse, Qt::QueuedConnection);
        return false;
    }
    // These four setters also write the application's preferences at once, which is why they must
    // stay below the last check.
    m_sheet.SetAutoBackup(m_pBackup->isChecked());
    m_sheet.SetAutoSave(m_pAutoSave->isChecked());
    m_sheet.SetUseSubFolders(m_pSubFolder->isChecked());
    m_sheet.SetAutoRefresh(m_pRefresh->isChecked());
    m_sheet.m_bidDate = bid;
    m_sheet.m_customer = m_pCustomer->text();
    m_sheet.m_desc = m_pDesc->text();
    m_sheet.m_location = m_pLocation->text();
    m_sheet.m_size = size;
    m_sheet.m_projType = m_pType->text();
    if (m_pScale->currentIndex() >= 0)
        m_sheet.m_scale = m_pScale->currentText();
    RestoreBackCaption();
    return true;
}

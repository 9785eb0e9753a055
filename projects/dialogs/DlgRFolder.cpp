// The folder selection dialog and the choice between it and the system folder browser.
#include "projects/dialogs/DlgRFolder.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/FolderBrowse.h"
#include "projects/dialogs/DlgRNewFolder.h"
#include "projects/dialogs/TreeCtrlFolder.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Asks for a folder and gives it back through a reference that changes only on success.
// SelectProjectFolder reads a preference and takes either the system browser, by way of a
// replaceable function, or CDlgRFolder. For the dialog, its public members are filled first, exec
// passes them to the tree, and accept checks the selection before it is kept for GetChosen.
bool IsZipFile(const QString& path)
{
    const QFileInfo info(path);
    // A folder named "plans.zip" is still a folder, so the type is tested before the suffix.
    // "Plans.ZIP" counts too, as case is ignored.
    return !info.isDir() && info.suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0;
}

// Has the parameters of RFolderBrowseService, so it can stand in when none is set. An empty root
// is passed as a null pointer. The result is copied even on cancel; the caller looks at it only
// after true.
bool StandardBrowse(const QString& title, const QString& start, const QString& root, const QString& message,
                    QString& chosen)
{
    CRFolderBrowse browse;
    browse.m_strInitial = start;
    const bool ok = browse.Browse(title, true, root.isEmpty() ? nullptr : &root, &message);
    chosen = browse.m_strResult;
    return ok;
}

}  // namespace

QString NormalizeFolderText(const QString& folder)
{
    QString text = folder.trimmed();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text.isEmpty() ? text : QDir::cleanPath(text);
}

// Returned by reference so that a caller can assign another function. It starts empty, which
// SelectProjectFolder takes as a request for the standard browser.
RFolderBrowseService& FolderBrowseService()
{
    static RFolderBrowseService service;
    return service;
}

CDlgRFolder::CDlgRFolder(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Project Folder"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    m_prompt = new QLabel(QStringLiteral("Select the folder for the project."), this);
    m_prompt->setObjectName(QString::number(IdcPrompt));
    layout->addWidget(m_prompt);
    m_tree = new CRTreeCtrlFolder(this);
    layout->addWidget(m_tree, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The action role keeps this button out of accepted and rejected, so pressing it doesn't end
    // the dialog.
    m_newFolder = buttons->addButton(QStringLiteral("New Folder..."), QDialogButtonBox::ActionRole);
    m_newFolder->setObjectName(QString::number(IdcNewFolder));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgRFolder::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgRFolder::reject);
    connect(m_newFolder, &QPushButton::clicked, this, &CDlgRFolder::OnNewFolder);
}

CDlgRFolder::~CDlgRFolder() = default;

// Can run more than once: it only passes the members on to the controls. Values set after exec has
// started show only when this runs again.
void CDlgRFolder::OnInitDialog()
{
    if (!m_strTitle.isEmpty())
        setWindowTitle(m_strTitle);
    if (!m_strPrompt.isEmpty())
        m_prompt->setText(m_strPrompt);
    m_newFolder->setVisible(m_bNewFolder);
    m_tree->SetRoot(m_strRoot, m_strRootMessage);
    m_tree->SetFileExt(m_bZipFiles ? QStringLiteral(".zip") : QString());
    m_tree->ShowPath(NormalizeFolderText(m_strStart));
}

int CDlgRFolder::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

// The new folder is made below the selected one, so without a selection nothing happens. The tree
// gets the path only after the folder exists on disk.
void CDlgRFolder::OnNewFolder()
{
    const QString parent = m_tree->GetSelectedPath();
    if (parent.isEmpty())
        return;
    CDlgRNewFolder dlg(parent, this);
    if (dlg.exec() == QDialog::Accepted)
        m_tree->AddNewFolder(dlg.GetPath());
}

// The checks go from general to particular: something selected, inside the root, then its kind.
// Each failure returns before m_strChosen is set, which leaves the dialog open.
void CDlgRFolder::accept()
{
    const QString path = m_tree->GetSelectedPath();
    if (path.isEmpty()) {
        RMessageBox(QStringLiteral("You must select a folder"), MB_OK, QString(), this);
        return;
    }
    if (!m_tree->IsAllowed(path)) {
        RMessageBox(QStringLiteral("\"%1\" isn't allowed as selection").arg(path), MB_OK, QString(), this);
        // The start folder is overwritten with the root, so running the initialisation again shows
        // the root's branch in place of the refused one.
        m_strStart = m_strRoot;
        OnInitDialog();
        return;
    }
    // Answering no returns to the tree. When zip files aren't allowed, one that is selected falls
    // to the next branch and is refused as not being a folder.
    if (m_bZipFiles && IsZipFile(path)) {
        if (RMessageBox(QStringLiteral("Do you wish to set up a new project\nusing the files in this zip file:\n   %1")
                            .arg(path),
                        MB_YESNO, QString(), this) != IDYES)
            return;
    } else if (!QFileInfo(path).isDir()) {
        RMessageBox(QStringLiteral("This is not a folder:\n    %1").arg(path), MB_OK, QString(), this);
        return;
    }
    m_strChosen = path;
    QDialog::accept();
}

bool SelectProjectFolder(QString& folder, bool allowNewFolder, const QString& title, const QString& prompt,
                         QWidget* parent, bool allowZip, const QString& root, const QString& rootMessage)
{
    // Stays 0, the program's own dialog, when there are no preferences.
    int useDirPick = 0;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadInt(RPref::UseDirPick, useDirPick);
    if (useDirPick) {
        // The two alternatives differ in type, so the expression yields a temporary std::function;
        // binding it to the const reference keeps it alive until the block ends.
        const RFolderBrowseService& browse = FolderBrowseService() ? FolderBrowseService() : StandardBrowse;
        QString chosen;
        if (!browse(title.isEmpty() ? QStringLiteral("Select Project Folder") : title, folder, root, rootMessage,
                    chosen))
            return false;
        folder = chosen;
        return true;
    }
    CDlgRFolder dlg(parent);
    dlg.m_strStart = folder;
    dlg.m_bNewFolder = allowNewFolder;
    dlg.m_bZipFiles = allowZip;
    dlg.m_strRoot = root;
    // An empty message must not replace the dialog's default text for a refused choice.
    if (!rootMessage.isEmpty())
        dlg.m_strRootMessage = rootMessage;
    dlg.m_strTitle = title;
    dlg.m_strPrompt = prompt;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    folder = dlg.GetChosen();
    return true;
}

bool SelectFolderForProj(QString& folder, QWidget* parent, const QString& title)
{
    return SelectProjectFolder(folder, true, title.isEmpty() ? QStringLiteral("Select a folder for the project.") : title,
                               QString(), parent);
}

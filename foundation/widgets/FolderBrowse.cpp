// The folder browser over the file system.
#include "foundation/widgets/FolderBrowse.h"

#include "foundation/MsgBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// Compared on canonical paths, case-sensitively: the file system is.
bool IsInside(const QString& path, const QString& root)
{
    // The canonical path resolves symbolic links and ".." parts, and is empty for a path that does
    // not exist; such a path counts as outside.
    const QString p = QFileInfo(path).canonicalFilePath();
    const QString r = QFileInfo(root).canonicalFilePath();
    if (p.isEmpty() || r.isEmpty())
        return false;
    // The closing slash keeps siblings apart: with the root /data/jobs, /data/jobs/a is inside but
    // /data/jobs2 is not. The root "/" already ends in one.
    return p == r || p.startsWith(r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/'));
}

}  // namespace

CRFolderBrowse::CRFolderBrowse() : m_strMessage(QStringLiteral("Folder selection not allowed")) {}

void CRFolderBrowse::OnSelChanged(const QString& path, QWidget* dialog)
{
    if (!m_bInitialised || !m_pRoot || m_pRoot->isEmpty() || IsInside(path, *m_pRoot))
        return;
    RMessageBox(m_strMessage, MB_OK | MB_ICONWARNING, QStringLiteral("Veltrano Corvada"), dialog);
}

bool CRFolderBrowse::Browse(const QString& title, bool allowNewFolders, const QString* rootFolder,
                            const QString* message)
{
    // Stays zero while the dialog is being set up, which keeps OnSelChanged silent until then.
    m_bInitialised = 0;
    // A message given once replaces the stored one and also serves later calls that bring none.
    if (message && !message->isEmpty())
        m_strMessage = *message;
    // Only the pointer is kept, so the caller's string must stay alive while the dialog runs.
    m_pRoot = rootFolder;
    m_strResult.clear();
    QFileDialog dlg(m_pOwner, title);
    dlg.setFileMode(QFileDialog::Directory);
    // ReadOnly is what takes away the dialog's means of creating folders.
    dlg.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog |
                   (allowNewFolders ? QFileDialog::Options() : QFileDialog::ReadOnly));
    if (!m_strInitial.isEmpty() && QFileInfo(m_strInitial).isDir())
        dlg.setDirectory(m_strInitial);
    QObject::connect(&dlg, &QFileDialog::currentChanged, &dlg, [this, &dlg](const QString& path) {
        OnSelChanged(path, &dlg);
    });
    m_bInitialised = 1;
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    const QString chosen = dlg.selectedFiles().constFirst();
    if (!QFileInfo(chosen).isDir())
        return false;
    m_strResult = QDir::cleanPath(chosen);
    return true;
}

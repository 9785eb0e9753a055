// The save file window and its replace question.
#include "foundation/widgets/SaveFileDlg.h"

#include "foundation/MsgBox.h"

#include <QFileInfo>

// Asks for a save path and puts its own replace question in accept, before the base class closes
// the window. Ask runs the dialog and returns the path, so its callers get an existing file's name
// only after a Yes.
CRSaveFileDlg::CRSaveFileDlg(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                             const QString& defExt)
    : QFileDialog(parent, title, start, filter)
{
    setOption(QFileDialog::DontUseNativeDialog);
    // Without this Qt would ask its own replace question as well.
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(defExt);
}

void CRSaveFileDlg::accept()
{
    const QStringList files = selectedFiles();
    // A folder is not a file, so it goes to the base class without a question.
    if (!files.isEmpty() && QFileInfo(files.front()).isFile()) {
        const QString text = QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(files.front()).fileName());
        if (RMessageBox(text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, windowTitle(), this) != IDYES)
            return;
    }
    QFileDialog::accept();
}

QString CRSaveFileDlg::Ask(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                           const QString& defExt)
{
    CRSaveFileDlg dlg(parent, title, start, filter, defExt);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().front();
}

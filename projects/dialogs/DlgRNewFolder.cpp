// The new-folder dialog of the folder selection.
#include "projects/dialogs/DlgRNewFolder.h"

#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>

// Asks for a name and creates that folder below the given parent when OK is pressed. All the work
// is in accept, which checks the name, then whether the place is free, then creates; a failure at
// any step returns early and keeps the dialog open.
CDlgRNewFolder::CDlgRNewFolder(const QString& parentFolder, QWidget* parent)
    : QDialog(parent), m_parentFolder(parentFolder)
{
    setWindowTitle(QStringLiteral("Enter New Folder Name"));
    auto* form = new QFormLayout(this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QString::number(IdcName));
    form->addRow(QStringLiteral("Folder name :"), m_name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgRNewFolder::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgRNewFolder::reject);
}

CDlgRNewFolder::~CDlgRNewFolder() = default;

void CDlgRNewFolder::accept()
{
    const QString name = m_name->text();
    int bad = 0;
    if (!IsValidFileName(name, &bad)) {
        // The index counts from 0 and the message from 1: a bad character at index 2 is reported
        // at position 3.
        RMessageBox(QString::asprintf("The character \"%s\" (at position %d)\nis not allowed in folder names.",
                                      QString(name[bad]).toUtf8().constData(), bad + 1),
                    MB_OK, QString(), this);
        return;
    }
    // "." and ".." would name the folder itself or the one above it.
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return;
    QString path = m_parentFolder;
    AppendPathPart(path, name);
    const QFileInfo there(path);
    // exists() follows links and is false for one whose target is gone, so links are tested
    // separately; such a name is taken as well.
    if (there.exists() || there.isSymLink()) {
        RMessageBox(QStringLiteral("A folder or file with that name already exists"), MB_OK, QString(), this);
        return;
    }
    QString error;
    if (!CreateFolderPath(path, &error)) {
        RMessageBox(QString::asprintf("Unable to create folder:\n    %s\n(%s)", path.toUtf8().constData(),
                                      error.toUtf8().constData()),
                    MB_OK, QString(), this);
        return;
    }
    // Set only after the folder was made, so GetPath stays empty if the dialog is cancelled.
    m_path = path;
    QDialog::accept();
}

// The parameters page of the zip backup.
#include "projects/dialogs/PPgExpZipFlt.h"

#include "guikit/GuiXTree.h"
#include "projects/dialogs/FolderTreeIcons.h"
#include "projects/dialogs/PShtExpZip.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

// Shows which project is backed up and where the archive goes, and takes one choice from the user.
// Entering the page fills every field from the sheet; Next hands back only the check box, so the
// project, folder and file name are there for information.
CPPgExpZipFlt::CPPgExpZipFlt(CPShtExpZip& sheet) : m_sheet(sheet)
{
    setObjectName(QString::number(Idd));
    setTitle(QStringLiteral("Backup Parameters"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_desc = new QLineEdit(this);
    m_desc->setObjectName(QString::number(IdcDesc));
    m_desc->setReadOnly(true);
    form->addRow(QStringLiteral("Project :"), m_desc);
    layout->addLayout(form);
    m_folder = new CRXTreeDir(this);
    m_folder->setObjectName(QString::number(IdcFolder));
    SetFolderTreeIcons(*m_folder);
    auto* where = new QFormLayout;
    where->addRow(QStringLiteral("Folder :"), m_folder);
    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName(QString::number(IdcFileName));
    m_fileName->setReadOnly(true);
    where->addRow(QStringLiteral("File name :"), m_fileName);
    layout->addLayout(where, 1);
    m_selUnused = new QCheckBox(QStringLiteral("Select Unused Drawings"), this);
    m_selUnused->setObjectName(QString::number(IdcSelUnused));
    layout->addWidget(m_selUnused);
}

void CPPgExpZipFlt::initializePage()
{
    // One path feeds two fields: for /home/a/b.zip the tree shows /home/a and the file name reads
    // b.zip. A relative path is resolved against the current directory.
    const QFileInfo archive(m_sheet.GetArchive());
    m_selUnused->setChecked(m_sheet.GetSelUnused());
    m_fileName->setText(archive.fileName());
    m_folder->ShowPath(QDir::cleanPath(archive.absolutePath()), false);
    m_desc->setText(m_sheet.GetProjDesc());
    // After the wizard has placed its own focus on the page.
    QMetaObject::invokeMethod(m_selUnused, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
}

bool CPPgExpZipFlt::validatePage()
{
    // The choice has to reach the sheet here, because the wizard validates this page before it
    // initializes the next one, whose list the sheet fills.
    m_sheet.SetSelUnused(m_selUnused->isChecked());
    return true;
}

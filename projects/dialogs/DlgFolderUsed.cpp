// The folder-used question.
#include "projects/dialogs/DlgFolderUsed.h"

#include "guikit/GuiXTree.h"
#include "projects/dialogs/FolderTreeIcons.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Asks whether a folder that is already in use may be taken again. CheckProjFolderUsed is the way
// in: it builds the question when the folder is used, and exec fills the tree before it blocks.
// The buttons end the dialog through accept and reject, so the answer is the dialog's result code.
CDlgFolderUsed::CDlgFolderUsed(const QString& folder, QWidget* parent) : QDialog(parent), m_folder(folder)
{
    setObjectName(QString::number(Idd));
    setWindowTitle(QStringLiteral("Project Folder Already Used"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The folder below is already used by another project."), this));
    m_tree = new CRXTreeDir(this);
    m_tree->setObjectName(QString::number(IdcFolder));
    SetFolderTreeIcons(*m_tree);
    layout->addWidget(m_tree, 1);
    auto* warning = new QLabel(QStringLiteral("We STRONGLY ENCOURAGE use of a unique folder for each project.\n\n"
                                              " Are you SURE you want to reuse this folder?"),
                               this);
    warning->setWordWrap(true);
    layout->addWidget(warning);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_yes = new QPushButton(QStringLiteral("Yes"), this);
    m_yes->setObjectName(QStringLiteral("1"));
    // Auto-default would make Yes the default button whenever it has the focus; with it off, No
    // stays the default.
    m_yes->setAutoDefault(false);
    m_no = new QPushButton(QStringLiteral("No"), this);
    m_no->setObjectName(QStringLiteral("2"));
    m_no->setDefault(true);
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    layout->addLayout(buttons);
    connect(m_yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 320);
}

CDlgFolderUsed::~CDlgFolderUsed() = default;

void CDlgFolderUsed::OnInitDialog()
{
    m_tree->ShowPath(QDir::cleanPath(m_folder), false);
    m_no->setFocus();
}

// Fills the tree and puts the focus on No before each modal run. A caller that uses show() or
// open() instead has to call OnInitDialog itself.
int CDlgFolderUsed::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

bool CheckProjFolderUsed(const QString& folder, QWidget* parent)
{
    // A folder not in use counts as a yes and shows no window. Escape or closing the window
    // rejects, so it counts as No.
    if (!IsFolderUsed(folder))
        return true;
    QApplication::beep();
    CDlgFolderUsed dlg(folder, parent);
    return dlg.exec() == QDialog::Accepted;
}

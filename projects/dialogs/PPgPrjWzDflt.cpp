// The defaults page of the new-project wizard.
#include "projects/dialogs/PPgPrjWzDflt.h"

#include "guikit/GuiXTree.h"
#include "projects/dialogs/FolderTreeIcons.h"
#include "projects/dialogs/PShtPrjWz.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Offers two ways of naming a new project's folder and shows the effect of the current choice on a
// fixed sample address. The sheet's setting picks the button on entry, a click on either button
// redraws the sample, and Next writes the choice back as 1 for the whole path or 0 for the final
// folder. The sample itself does not go to the sheet.
const QString kSampleWebPath = QStringLiteral("Private\\ConstructInc\\Bidding\\Applebees");
// The sample's base folder, as a new project's base would be on this system.
const QString kSampleBase = QStringLiteral("/Projects/");

}  // namespace

CPPgPrjWzDflt::CPPgPrjWzDflt(CPShtPrjWz& sheet) : m_sheet(sheet)
{
    setTitle(QStringLiteral("New Project Defaults"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Choose how the folder of a new project is named from the web address "
                                                "of its drawings."),
                                 this));
    // Radio buttons with the same parent exclude each other, so testing this one alone is enough
    // to know the choice.
    m_pWhole = new QRadioButton(QStringLiteral("Use the entire path of the web address"), this);
    m_pWhole->setObjectName(QStringLiteral("1057"));
    m_pFinal = new QRadioButton(QStringLiteral("Use final folder of the web address"), this);
    m_pFinal->setObjectName(QStringLiteral("1052"));
    layout->addWidget(m_pWhole);
    layout->addWidget(m_pFinal);
    layout->addWidget(new QLabel(QStringLiteral("Sample web address:"), this));
    m_pSample = new QLabel(this);
    m_pSample->setObjectName(QStringLiteral("1058"));
    layout->addWidget(m_pSample);
    layout->addWidget(new QLabel(QStringLiteral("Sample folder:"), this));
    m_pTree = new CRXTreeDir(this);
    m_pTree->setObjectName(QStringLiteral("1188"));
    m_pTree->setHeaderHidden(true);
    SetFolderTreeIcons(*m_pTree);
    layout->addWidget(m_pTree, 1);
    connect(m_pWhole, &QRadioButton::clicked, this, &CPPgPrjWzDflt::ShowSample);
    connect(m_pFinal, &QRadioButton::clicked, this, &CPPgPrjWzDflt::ShowSample);
}

CPPgPrjWzDflt::~CPPgPrjWzDflt() = default;

void CPPgPrjWzDflt::initializePage()
{
    (m_sheet.GetWholePath() == 1 ? m_pWhole : m_pFinal)->setChecked(true);
    // Checking a button from code does not emit clicked, so the sample has to be drawn here for
    // the first time.
    ShowSample();
}

void CPPgPrjWzDflt::ShowSample()
{
    m_pSample->setText(kSampleWebPath);
    // The address separates its parts with backslashes. The whole path is copied, since replace
    // changes its string in place, and gets slashes instead; the final folder is the part after
    // the last backslash. An address A\B\C would give /Projects/A/B/C or /Projects/C.
    QString folder = kSampleBase;
    if (m_pWhole->isChecked())
        folder += QString(kSampleWebPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    else
        folder += kSampleWebPath.section(QLatin1Char('\\'), -1);
    m_pTree->ShowPath(folder, false);
}

bool CPPgPrjWzDflt::validatePage()
{
    m_sheet.SetFolderFromWholePath(m_pWhole->isChecked() ? 1 : 0);
    return true;
}

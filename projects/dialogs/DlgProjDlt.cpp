// The delete-project dialog.
#include "projects/dialogs/DlgProjDlt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDlgProjDlt::CDlgProjDlt(const QString& desc, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Delete Project"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Delete the project \"%1\" with all its drawings, measurements and items?").arg(desc), this));
    m_pFiles = new QCheckBox(QStringLiteral("Delete all files and folders for this project"), this);
    m_pFiles->setObjectName(QStringLiteral("DeleteFiles"));
    layout->addWidget(m_pFiles);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->addButton(QStringLiteral("Delete"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

CDlgProjDlt::~CDlgProjDlt() = default;

bool CDlgProjDlt::GetDeleteFiles() const { return m_pFiles->isChecked(); }

void CDlgProjDlt::SetDeleteFiles(bool deleteFiles) { m_pFiles->setChecked(deleteFiles); }

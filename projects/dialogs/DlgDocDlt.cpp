// The delete-drawing dialog.
#include "projects/dialogs/DlgDocDlt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDlgDocDlt::CDlgDocDlt(const QString& desc, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Delete Drawing"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Delete the drawing \"%1\" and all its measurements from the project?").arg(desc), this));
    m_pFile = new QCheckBox(QStringLiteral("Also delete the drawing file"), this);
    m_pFile->setObjectName(QStringLiteral("DeleteFile"));
    layout->addWidget(m_pFile);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->addButton(QStringLiteral("Delete"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

CDlgDocDlt::~CDlgDocDlt() = default;

bool CDlgDocDlt::GetDeleteFile() const { return m_pFile->isChecked(); }

void CDlgDocDlt::SetDeleteFile(bool deleteFile) { m_pFile->setChecked(deleteFile); }

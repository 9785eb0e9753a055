// The description dialog.
#include "panels/meas/DlgDescEdit.h"

#include "platform/wintypes.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Edits one line of text: the caller sets m_strDesc, runs DoModal and reads m_strDesc back if the
// result is IDOK. The text enters the edit when the dialog is shown and leaves it only on
// acceptance.
CDlgDescEdit::CDlgDescEdit(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Description :"), this));
    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName(QString::number(EditId));
    // The edit grows with the dialog in both directions; the buttons keep to the corner.
    layout->addWidget(m_pEdit, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDlgDescEdit::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Filled here and not in the constructor, because the caller assigns m_strDesc after
    // constructing the dialog.
    m_pEdit->setText(m_strDesc);
    m_pEdit->selectAll();
    m_pEdit->setFocus(Qt::OtherFocusReason);
}

int CDlgDescEdit::DoModal()
{
    if (exec() != QDialog::Accepted)
        return IDCANCEL;
    // Reached only after OK, so a cancelled edit stays in the control.
    m_strDesc = m_pEdit->text();
    return IDOK;
}

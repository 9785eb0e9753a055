// The "Internet Error" dialog.
#include "online/httpdlg/DlgHttpErr.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Shows an error as a short text, with longer details that stay folded until the toggle button is
// pressed. Both the constructor and the button go through SetExpanded, which keeps the flag, the
// details box and the button's text in step. OK ends in accept(), which copies the details if the
// check box is ticked; cancelling the dialog copies nothing.
CRDlgHttpErr::CRDlgHttpErr(const QString& simple, const QString& details, const QString& caption, QWidget* parent)
    : QDialog(parent), m_details(details)
{
    setObjectName(QStringLiteral("DlgHttpErr"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Internet Error") : caption);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(simple);
    text->setObjectName(QStringLiteral("simple"));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    m_copy = new QCheckBox(QStringLiteral("Copy details to clipboard"));
    m_copy->setObjectName(QStringLiteral("copy"));
    m_toggle = new QPushButton;
    m_toggle->setObjectName(QStringLiteral("toggle"));
    m_toggle->setAutoDefault(false);
    row->addWidget(m_copy);
    row->addStretch();
    row->addWidget(m_toggle);
    layout->addLayout(row);
    m_detailsBox = new QPlainTextEdit(details);
    m_detailsBox->setObjectName(QStringLiteral("details"));
    m_detailsBox->setReadOnly(true);
    layout->addWidget(m_detailsBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRDlgHttpErr::accept);
    connect(m_toggle, &QPushButton::clicked, this, [this] { SetExpanded(!m_expanded); });
    SetExpanded(false);
}

int CRDlgHttpErr::ShowError(const QString& simple, const QString& details, const QString& caption, QWidget* parent)
{
    CRDlgHttpErr dlg(simple, details, caption, parent);
    return dlg.exec();
}

// Called by the constructor once the box and the button exist, as it uses both. adjustSize lets
// the window grow or shrink with the box.
void CRDlgHttpErr::SetExpanded(bool expanded)
{
    m_expanded = expanded;
    m_detailsBox->setVisible(expanded);
    m_toggle->setText(expanded ? QStringLiteral("Details <<") : QStringLiteral("Details >>"));
    adjustSize();
}

void CRDlgHttpErr::accept()
{
    // Copies the text given to the constructor, whether or not the details are unfolded, and
    // before the dialog closes.
    if (m_copy->isChecked())
        QApplication::clipboard()->setText(m_details);
    QDialog::accept();
}

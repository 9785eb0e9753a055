// "Project Already Exists".
#include "online/ftpdlg/DlgFtpUpd.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

// Asks what to do with a project that already exists and hands the answers back through three
// getters that read the check boxes directly. All boxes start ticked, and refreshing follows
// opening: clearing the open box clears and locks the refresh box.
CDlgFtpUpd::CDlgFtpUpd(const QString& project, bool alreadyOpen, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Project Already Exists"));
    auto* name = new QLineEdit(project);
    name->setReadOnly(true);
    m_pUpdate = new QCheckBox(QStringLiteral("Update the FTP information"));
    m_pUpdate->setObjectName(QStringLiteral("update"));
    m_pOpen = new QCheckBox(QStringLiteral("Open the project"));
    m_pOpen->setObjectName(QStringLiteral("open"));
    m_pRefresh = new QCheckBox(QStringLiteral("Refresh the drawing list"));
    m_pRefresh->setObjectName(QStringLiteral("refresh"));
    for (QCheckBox* box : {m_pUpdate, m_pOpen, m_pRefresh})
        box->setChecked(true);
    // This has to come before the toggled connection below. Unticking the box here then leaves the
    // refresh box ticked and enabled, so an open project can still be refreshed.
    if (alreadyOpen) {
        m_pOpen->setChecked(false);
        m_pOpen->setEnabled(false);
    }
    // The list is refreshed in the project once it is open.
    connect(m_pOpen, &QCheckBox::toggled, this, [this](bool on) {
        // Ticking the open box again also ticks this one, even if the user had cleared it before.
        m_pRefresh->setChecked(on);
        m_pRefresh->setEnabled(on);
    });
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Project :"), name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_pUpdate);
    layout->addWidget(m_pOpen);
    layout->addWidget(m_pRefresh);
    layout->addWidget(buttons);
    m_pUpdate->setFocus();
}

bool CDlgFtpUpd::UpdateInfo() const { return m_pUpdate->isChecked(); }
bool CDlgFtpUpd::OpenProject() const { return m_pOpen->isChecked(); }
// True without OpenProject only when the project was already open.
bool CDlgFtpUpd::RefreshList() const { return m_pRefresh->isChecked(); }

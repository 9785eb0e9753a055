// The missing breakdown category question of a project import.
#include "projects/dialogs/DlgProjImpWBS.h"

#include "stores/xfer/SbvStrmMgr.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

// Asks what to do with a missing category and keeps the answer in the state behind
// ProjImpWBSState. The constructor presets the controls from that state and accept writes them
// back, so each question opens with the last confirmed answer. Install registers Ask through
// SetProjImpWBSAsk.
CDlgProjImpWBS::CDlgProjImpWBS(const QString& category, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Missing Work Breakdown Category"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    m_category = new QLineEdit(category, this);
    m_category->setReadOnly(true);
    m_category->setObjectName(QString::number(IdcCategory));
    layout->addWidget(m_category);
    m_add = new QRadioButton(QStringLiteral("Add the category to your standards database"), this);
    m_add->setObjectName(QString::number(IdcAdd));
    m_drop = new QRadioButton(QStringLiteral("Don't restore the workbreakdown values for this category"), this);
    m_drop->setObjectName(QString::number(IdcDrop));
    layout->addWidget(m_add);
    layout->addWidget(m_drop);
    (ProjImpWBSState().choice == 0 ? m_add : m_drop)->setChecked(true);
    m_dontAsk = new QCheckBox(QStringLiteral("Handle all missing categories this way.  Don't ask again"), this);
    m_dontAsk->setObjectName(QString::number(IdcDontAsk));
    m_dontAsk->setChecked(ProjImpWBSState().dontAsk);
    layout->addWidget(m_dontAsk);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgProjImpWBS::accept);
}

CDlgProjImpWBS::~CDlgProjImpWBS() = default;

void CDlgProjImpWBS::accept()
{
    // 0 means add the category, 1 means drop its values; the constructor and GetChoiceButton use
    // the same numbers. This runs on OK, so closing the window otherwise leaves the earlier choice
    // in place.
    ProjImpWBSState().choice = m_add->isChecked() ? 0 : 1;
    ProjImpWBSState().dontAsk = m_dontAsk->isChecked();
    QDialog::accept();
}

bool CDlgProjImpWBS::Ask(const QString& category, QWidget* parent)
{
    CDlgProjImpWBS dlg(category, parent);
    return dlg.exec() == QDialog::Accepted;
}

void CDlgProjImpWBS::Install()
{
    // The callback takes the category alone, so the question opens without a parent window.
    SetProjImpWBSAsk([](const QString& desc) { return Ask(desc); });
}

// The progress dialog of the search run at once.
#include "search/mgr/DlgPSrchProg.h"

#include "search/mgr/PSrchMgr.h"
#include "search/run/PSrchSearch.h"

#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// Shows how a search is getting on without blocking the rest of the program. ShowProgress copies
// the search's current state into the labels and the bar, so it must be called again for each
// refresh. Cancelling does not stop the search here: reject hides the window and passes the
// request on to the search manager.
CDlgPSrchProg::CDlgPSrchProg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Search Progress"));
    setObjectName(QStringLiteral("DlgPSrchProg"));
    setModal(false);
    m_drawing = new QLabel(this);
    m_status = new QLabel(this);
    m_matches = new QLabel(this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgPSrchProg::reject);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Drawing : "), m_drawing);
    form->addRow(QStringLiteral("Status : "), m_status);
    form->addRow(QStringLiteral("Potential Matches : "), m_matches);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    resize(380, 160);
}

void CDlgPSrchProg::ShowProgress(CPSrchSearch* search)
{
    // Without a search the last texts stay as they are.
    if (!search)
        return;
    m_drawing->setText(search->GetDwgSrch().Desc);
    // This text stands for each stage the switch does not name.
    QString status = QStringLiteral("Searching Drawing");
    switch (search->GetStage()) {
    case CPSrchSearch::Waiting: status = QStringLiteral("Waiting"); break;
    case CPSrchSearch::LoadingPage: status = QStringLiteral("Converting Drawing"); break;
    case CPSrchSearch::Done: status = QStringLiteral("Search Complete"); break;
    default: break;
    }
    m_status->setText(status);
    m_matches->setText(QString::number(search->GetMatchCount()));
    // Turns a share into a rounded percentage: 0.426 becomes 43.1 and, cut to a whole number, 43.
    m_bar->setValue(int(search->GetProgress() * 100 + 0.5));
}

// Escape and closing the window come here as well as the Cancel button. QDialog::reject is not
// called, so the dialog sets no result of its own.
void CDlgPSrchProg::reject()
{
    // The manager removes the search and closes this dialog.
    hide();
    // With no manager there is nothing to cancel, and the dialog is just hidden.
    if (CPSrchMgr* mgr = CPSrchMgr::Get(false))
        mgr->OnPost(CPSrchMgr::StepCanceled, mgr->GetForeground());
}

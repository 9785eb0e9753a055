// The stuck line crawl's hint.
#include "editing/editor/DlgHintCrawl.h"

#include "drawing/hints/StatHint.h"
#include "editing/editor/DoxEdHost.h"
#include "foundation/DoxEdCmds.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows a fixed text, with the reason for the stop added when there is one, and turns its buttons
// into commands posted to the drawing window. Undo Point leaves the hint open, while every way of
// cancelling goes through reject, which saves the check box, hides the hint and posts the cancel
// command.
const QString& HintText()
{
    static const QString text = QStringLiteral(
        "The line crawl is stuck. Click on the next point to restart it.\n\nIf it has gone off track, press the \"Undo "
        "Point\" button to delete off track points then click on the next point.\n\nPress cancel to cancel the entire "
        "crawl.");
    return text;
}

}  // namespace

CDlgHintCrawl::CDlgHintCrawl(RDoxEdHost& window, QWidget* parent) : QDialog(parent), m_window(window)
{
    setObjectName(QString::number(Idd));
    setWindowTitle(QStringLiteral("Stuck Line Crawl Hint Dialog"));
    // The user has to click the next point in the drawing while the hint is open.
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_text = new CStatHint(this);
    m_text->setObjectName(QString::number(IdcText));
    m_text->SetText(HintText());
    layout->addWidget(m_text, 1);
    m_show = new QCheckBox(QStringLiteral("Display this hint when a line crawl gets stuck"), this);
    m_show->setObjectName(QString::number(IdcShow));
    m_show->setChecked(true);
    layout->addWidget(m_show);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_undo = new QPushButton(QStringLiteral("Undo Point"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel Crawl"), this);
    // Otherwise Enter could press one of these buttons and drop a point or the whole crawl.
    m_undo->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    row->addWidget(m_undo);
    row->addWidget(m_cancel);
    layout->addLayout(row);
    connect(m_undo, &QPushButton::clicked, this, [this] { Send(RDoxEdCmd::CrawlUndoPt); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Saves the check box also when the hint is destroyed without having been cancelled.
CDlgHintCrawl::~CDlgHintCrawl() { KeepShowSetting(); }

// Starts from the fixed text each time, so a new reason replaces the last one.
void CDlgHintCrawl::SetReason(const QString& reason) { m_text->SetText(HintText() + reason); }

const QString& CDlgHintCrawl::GetText() const { return m_text->GetText(); }

void CDlgHintCrawl::Send(int command) { m_window.PostCommand(command); }

void CDlgHintCrawl::KeepShowSetting()
{
    // Without application settings the choice is dropped.
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(RPref::HintUse_CrawlStuck, m_show->isChecked() ? 1 : 0);
}

void CDlgHintCrawl::reject()
{
    KeepShowSetting();
    // Only hides the dialog: the base class's reject is not called, so no finished or rejected
    // signal is sent.
    hide();
    Send(RDoxEdCmd::CrawlCancel);
}

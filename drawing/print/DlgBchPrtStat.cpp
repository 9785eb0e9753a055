// The batch-print status dialog and its grid.
#include "drawing/print/DlgBchPrtStat.h"

#include "drawing/print/BchPrtMgr.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ScreenFns.h"
#include "guikit/GuiBmpDSrc.h"
#include "guikit/GuiChkBox.h"
#include "guikit/GuiCnfg.h"
#include "guikit/GuiCnfgPrefs.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

namespace F = RBchPrtStatField;

// Shows the print queue of a manager as grid rows and turns clicks into calls on that manager or
// on a single job. The grid asks the data source for each cell, and the data source looks the job
// up in the live queue every time, so no row data is copied here. Ticking a mark or choosing from
// a row menu only posts a code to the grid's root; it arrives in the dialog's event() and goes on
// to OnRowCmd. The dialog registers itself with the manager at the end of its first show and
// withdraws in done() or in its destructor.
QString JobName(const CSbvBchPrtDwg& job)
{
    const QString desc = job.GetDwgTag() ? job.GetDwgTag()->Desc : QString();
    // Pages are stored from 0 and shown from 1, so m_nPage 2 reads "Page 3". A negative page
    // leaves the page part out.
    if (job.m_nPage >= 0)
        return QString::asprintf("Drawing %s, Page %d", desc.toUtf8().constData(), job.m_nPage + 1);
    return QStringLiteral("Drawing %1").arg(desc);
}

std::unique_ptr<CRGui> TextCell(int field)
{
    // The field number ties the cell to its case in GetText, which supplies the text.
    auto cell = std::make_unique<CRGuiEditDSrc>(field);
    cell->m_bReadOnly = 1;
    return cell;
}

}  // namespace

// --- data source -------------------------------------------------------------------------------

CSbvBchPrtDwg* CRGuiDSrcBPStat::Current() const { return m_records.At(m_nRecord); }

void CRGuiDSrcBPStat::GetText(CRGui* element, QString& text)
{
    // Cleared first, so a row without a job, or a drawing without a tag, shows an empty cell.
    text.clear();
    const CSbvBchPrtDwg* job = Current();
    if (!job)
        return;
    const CSbvDwgTag* tag = job->GetDwgTag();
    switch (element->GetFieldId()) {
    case F::Sel:
        text = YesNoText(job->m_bMarked != 0);
        break;
    case F::Status: {
        const int state = job->GetState();
        // The status column is a bitmap cell, so the state goes out as a number and not as a word.
        // A state other than the three named here gives 36.
        text = QString::number(state == CSbvBchPrtDwg::Queued     ? 33
                               : state == CSbvBchPrtDwg::Printing  ? 34
                               : state == CSbvBchPrtDwg::Completed ? 35
                                                                   : 36);
        break;
    }
    case F::Desc:
        text = tag ? tag->Desc : QString();
        break;
    case F::Page:
        // The number is padded to three places: m_nPage 4 with the description "Plan" gives "  5
        // Plan".
        text = QString::asprintf("%3d", job->m_nPage + 1);
        if (!job->m_strPageDesc.isEmpty())
            text += QLatin1Char(' ') + job->m_strPageDesc;
        break;
    case F::File:
        text = tag ? tag->DocFile : QString();
        break;
    case F::Proj:
        text = job->m_strProjDesc;
        break;
    default:
        break;
    }
}

bool CRGuiDSrcBPStat::PutText(CRGui* element, const QString& text, QString&, QString&)
{
    CSbvBchPrtDwg* job = Current();
    if (!job || element->GetFieldId() != F::Sel)
        return false;
    // Only the first letter of the yes text counts, in either case. Other input, an empty text
    // included, clears the mark.
    job->m_bMarked = text.startsWith(YesNoText(true).left(1), Qt::CaseInsensitive) ? 1 : 0;
    // The dialog has to count the marks again to enable "Do Selected...". The argument 0 is a
    // filler, as NotifyMarks concerns no particular row.
    if (CRGuiRoot* root = element->GetRoot())
        root->PostNotify(CDlgBchPrtStat::NotifyMarks, 0);
    return true;
}

bool CRGuiDSrcBPStat::GetToolTipText(CRGui* element, int, int, QString& text)
{
    // May be null: the tip for the mark column does not need a job, the one for the status does.
    const CSbvBchPrtDwg* job = Current();
    switch (element->GetFieldId()) {
    case F::Sel:
        text = QStringLiteral("Selected for \"Do Selected...\" commands");
        return true;
    case F::Status:
        if (!job)
            return false;
        switch (job->GetState()) {
        case CSbvBchPrtDwg::Queued:
            text = QStringLiteral("Queued for printing");
            break;
        case CSbvBchPrtDwg::Printing:
            text = QStringLiteral("Printing in progress");
            break;
        case CSbvBchPrtDwg::Completed:
            text = QStringLiteral("Printing completed");
            break;
        default:
            // A job that kept its own status text shows that in place of the general wording.
            text = job->m_strStatus.isEmpty() ? QStringLiteral("Printing canceled") : job->m_strStatus;
            break;
        }
        return true;
    default:
        return false;
    }
}

bool CRGuiDSrcBPStat::OnContextMenu(CRGui* element, int x, int y)
{
    const CSbvBchPrtDwg* job = Current();
    CRGuiRoot* root = element->GetRoot();
    if (!job || !root)
        return false;
    // Record and name are taken before the menu opens, so the command goes to the row it was
    // opened on even if m_nRecord moves meanwhile.
    const int record = m_nRecord;
    const QString name = JobName(*job);
    using D = CDlgBchPrtStat;
    std::unique_ptr<CRGuiMenuItem> menu;
    auto add = [&](int id, const QString& text) { CRGuiMenuItem::AddToList(menu, id, text.arg(name), 0); };
    // The entries follow the state: a job being printed can only be canceled, and re-queuing is
    // offered only for a job that is neither waiting, printing nor completed.
    switch (job->GetState()) {
    case CSbvBchPrtDwg::Queued:
        add(D::CmdCancel, QStringLiteral("Cancel %1"));
        add(D::CmdEditCnfg, QStringLiteral("Edit Printer Setup for  %1"));
        add(D::CmdPurge, QStringLiteral("Purge %1"));
        break;
    case CSbvBchPrtDwg::Printing:
        add(D::CmdCancel, QStringLiteral("Cancel %1"));
        break;
    case CSbvBchPrtDwg::Completed:
        add(D::CmdPurge, QStringLiteral("Purge %1"));
        break;
    default:
        add(D::CmdRequeue, QStringLiteral("Re-queue %1"));
        add(D::CmdPurge, QStringLiteral("Purge %1"));
        break;
    }
    // An id of 0 means nothing was chosen. The command is posted with the queue index instead of
    // being run here, because a purge would remove the job this cell is showing.
    if (const int id = root->TrackPopupMenu(menu.get(), x, y))
        root->PostNotify(id, record);
    return true;
}

// --- records -----------------------------------------------------------------------------------

CRGuiGRecMgrBPStat::CRGuiGRecMgrBPStat(CSbvBchPrtMgr& mgr)
    : m_mgr(mgr), m_pOwnDSrc(std::make_unique<CRGuiDSrcBPStat>(*this))
{
    // The base class works with a plain pointer; m_pOwnDSrc owns the object and keeps it alive as
    // long as this manager.
    m_pDSrc = m_pOwnDSrc.get();
}

CRGuiGRecMgrBPStat::~CRGuiGRecMgrBPStat() = default;

// Read from the queue at each call, so the count is right as soon as jobs have been added or
// purged.
int CRGuiGRecMgrBPStat::GetRecordCount() { return int(m_mgr.GetQueue().size()); }

CSbvBchPrtDwg* CRGuiGRecMgrBPStat::At(int record) const
{
    const CSbvBchPrtDwgArray& queue = m_mgr.GetQueue();
    // With three jobs, records 0 to 2 give a job while -1 and 3 give null. The size is turned into
    // an int first, so that a negative record is not compared as a huge unsigned number.
    return record >= 0 && record < int(queue.size()) ? queue[size_t(record)].get() : nullptr;
}

// --- the dialog --------------------------------------------------------------------------------

CDlgBchPrtStat::CDlgBchPrtStat(CSbvBchPrtMgr& mgr, QWidget* parent) : QDialog(parent), m_mgr(mgr)
{
    setObjectName(QString::number(Idd));
    setWindowTitle(QStringLiteral("Batch Printing Status Dialog"));
    setSizeGripEnabled(true);

    m_root = new CRGuiRoot(this);
    m_root->setObjectName(QString::number(IdcGrid));
    m_grid = m_root->AddNew<CRGuiGrid>();
    m_grid->m_pCnfgStore = GetAppPrefs();
    m_grid->m_strCnfgKey = RPref::DlgBPStatCCnfg;
    auto records = std::make_unique<CRGuiGRecMgrBPStat>(mgr);
    // Kept before the move, which hands ownership to the grid; OnRowCmd finds jobs through it.
    m_recMgr = records.get();
    m_grid->SetRecMgr(std::move(records));
    auto sel = std::make_unique<CRGuiChkBoxDSrc>(F::Sel);
    // The mark is the one column the user can change; PutText refuses the other fields.
    sel->m_bReadOnly = 0;
    m_grid->AddColumn(QStringLiteral("Sel"), std::move(sel));
    m_grid->AddColumn(QStringLiteral("Status"), std::make_unique<CRGuiBmpDSrc>(F::Status));
    m_grid->AddColumn(QStringLiteral("Description"), TextCell(F::Desc));
    m_grid->AddColumn(QStringLiteral("Page"), TextCell(F::Page));
    m_grid->AddColumn(QStringLiteral("Filename"), TextCell(F::File));
    m_grid->AddColumn(QStringLiteral("Project"), TextCell(F::Proj));
    CRGuiCnfgPrefs cnfg;
    // Reads the saved grid state, with false here and true in the destructor, which writes it
    // under the same name. It comes after the columns have been added, so they are part of the
    // tree.
    ExchangeStateTree(cnfg, *m_root, RPref::DlgBPStatGui, false);

    auto* bar = new QHBoxLayout;
    for (auto [id, text] : {std::pair{IdcPurge, "Purge Completed"}, {IdcPause, "Pause Printing"},
                            {IdcDoSelected, "Do Selected..."}}) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        // The object name is the number that GetButton searches for.
        button->setObjectName(QString::number(id));
        // Otherwise a focused button would take over Enter from Close, the default button.
        button->setAutoDefault(false);
        bar->addWidget(button);
    }
    bar->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("1"));
    close->setDefault(true);
    bar->addWidget(close);
    auto* help = new QLabel(QStringLiteral("Press F1 for Help"), this);
    help->setObjectName(QStringLiteral("1462"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_root, 1);
    layout->addWidget(help);
    const SIZE least = InchesToScreenPx(3, 2);
    setMinimumSize(int(least.cx), int(least.cy));
    resize(640, 320);

    connect(GetButton(IdcPurge), &QPushButton::clicked, this, [this] { OnPurgeCompleted(); });
    connect(GetButton(IdcPause), &QPushButton::clicked, this, [this] {
        m_mgr.SetPaused(!m_mgr.IsPaused());
        UpdatePauseText();
    });
    connect(GetButton(IdcDoSelected), &QPushButton::clicked, this, [this] { OnDoSelected(); });
    connect(close, &QPushButton::clicked, this, &CDlgBchPrtStat::accept);
}

CDlgBchPrtStat::~CDlgBchPrtStat()
{
    // The slot is cleared only if it still holds this dialog, so another one registered since is
    // left alone. This also covers a dialog destroyed without passing through done().
    if (m_mgr.GetStatusDlg() == this)
        m_mgr.SetStatusDlg(nullptr);
    CRGuiCnfgPrefs cnfg;
    // The grid still exists here, as child widgets are deleted by the base destructor after this
    // body.
    ExchangeStateTree(cnfg, *m_root, RPref::DlgBPStatGui, true);
}

// Gives null for an id that no button carries. The callers use the result unchecked, so they may
// pass only ids set up in the constructor.
QPushButton* CDlgBchPrtStat::GetButton(int id) const { return findChild<QPushButton*>(QString::number(id)); }

void CDlgBchPrtStat::showEvent(QShowEvent* event)
{
    if (!m_initDone) {
        // Restored before the base call, so the window first appears in its old place. The flag is
        // still false, which keeps the moves this causes from being saved.
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->RestoreWndPlace(RPref::DlgBPStatWnd, this, TRUE);
    }
    QDialog::showEvent(event);
    if (!m_initDone) {
        m_root->Relayout();
        Reload(false);
        UpdatePauseText();
        UpdateButtons();
        m_root->setFocus();
        m_initDone = true;
        // Registered last, when the grid and buttons are filled and OnJobChange can work on them.
        m_mgr.SetStatusDlg(this);
    }
}

void CDlgBchPrtStat::done(int result)
{
    // Jobs that end from now on no longer refresh it.
    if (m_mgr.GetStatusDlg() == this)
        m_mgr.SetStatusDlg(nullptr);
    // accept() and reject() both end in done(), so Close and Escape pass through here as well.
    QDialog::done(result);
}

void CDlgBchPrtStat::UpdatePauseText()
{
    // The label names what a click will do, not the present state.
    GetButton(IdcPause)->setText(m_mgr.IsPaused() ? QStringLiteral("Continue Printing") : QStringLiteral("Pause Printing"));
}

void CDlgBchPrtStat::UpdateButtons()
{
    int completed = 0, canceled = 0, marked = 0;
    m_mgr.CountJobs(false, &completed, &canceled, &marked, nullptr);
    // Canceled jobs count too, since OnPurgeCompleted can remove them on request.
    GetButton(IdcPurge)->setEnabled(completed + canceled > 0);
    GetButton(IdcDoSelected)->setEnabled(marked > 0);
}

void CDlgBchPrtStat::Reload(bool relayout)
{
    // Callers pass true after a purge, when rows have gone, and false when only the contents of
    // the rows changed.
    if (relayout) {
        m_root->Relayout();
        m_grid->Rebuild(0);
    } else {
        m_grid->Reload(0);
    }
    m_grid->Invalidate();
}

void CDlgBchPrtStat::OnJobChange()
{
    UpdatePauseText();
    UpdateButtons();
    Reload(false);
}

void CDlgBchPrtStat::OnPurgeCompleted()
{
    int completed = 0, canceled = 0;
    m_mgr.CountJobs(false, &completed, &canceled, nullptr, nullptr);
    bool alsoCanceled = false;
    if (canceled > 0) {
        // Yes purges both kinds, No only the completed jobs, and Cancel leaves the queue as it is.
        const int answer = RMessageBox(QString::asprintf("Do you want to purge the %d canceled drawings too?", canceled),
                                       MB_YESNOCANCEL | MB_ICONQUESTION, {}, this);
        if (answer == IDCANCEL)
            return;
        alsoCanceled = answer == IDYES;
    }
    // With 0 completed and 2 canceled jobs, the answer No leaves nothing to purge.
    if (completed + (alsoCanceled ? canceled : 0) == 0)
        return;
    m_mgr.PurgeFinished(alsoCanceled);
    Reload(true);
    UpdateButtons();
}

void CDlgBchPrtStat::OnDoSelected()
{
    int completed = 0, canceled = 0, queued = 0;
    m_mgr.CountJobs(true, &completed, &canceled, nullptr, &queued);
    const CSbvBchPrtDwg* current = m_mgr.GetCurJob();
    // The running job is not among the queued ones, so it is added if marked: 3 queued and the
    // running one make 4.
    const int cancelable = queued + (current && current->m_bMarked ? 1 : 0);
    // The running job is left out here: 3 queued, 2 completed and 1 canceled make 6.
    const int purgeable = queued + completed + canceled;
    QMenu menu(this);
    // An entry without jobs is dropped. Each format must hold exactly one %d, which takes the
    // count.
    auto add = [&](int count, const char* format, int id) {
        if (count > 0)
            menu.addAction(QString::asprintf(format, count))->setData(id);
    };
    add(cancelable, "Cancel %d Drawings", CmdCancel);
    add(queued, "Edit Printer Setup for  %d Drawings", CmdEditCnfg);
    add(canceled, "Re-queue %d Drawings", CmdRequeue);
    add(purgeable, "Purge %d Drawings", CmdPurge);
    if (menu.isEmpty())
        return;
    if (QAction* chosen = menu.exec(QCursor::pos()))
        RunSelectedCmd(chosen->data().toInt());
}

void CDlgBchPrtStat::RunSelectedCmd(int command)
{
    switch (command) {
    case CmdCancel:
        m_mgr.CancelMarked();
        Reload(false);
        break;
    case CmdRequeue:
        m_mgr.RequeueMarked();
        Reload(false);
        break;
    // No column shows the printer setup, so the grid needs no reload.
    case CmdEditCnfg:
        m_mgr.EditMarkedCnfg();
        break;
    case CmdPurge:
        m_mgr.PurgeMarked();
        Reload(true);
        break;
    default:
        return;
    }
    UpdateButtons();
}

void CDlgBchPrtStat::OnRowCmd(int command, int record)
{
    CSbvBchPrtDwg* job = m_recMgr->At(record);
    // NotifyMarks comes with record 0 even if the queue is empty, and does not touch the job. The
    // other commands use it unchecked below.
    if (!job && command != NotifyMarks)
        return;
    switch (command) {
    case CmdCancel:
    case CmdRequeue: {
        // The state is read again because the job may have moved on while the menu was open.
        // Canceling a job that has completed since then changes nothing but still refreshes the
        // row.
        const int state = job->GetState();
        if (command == CmdCancel && (state == CSbvBchPrtDwg::Queued || state == CSbvBchPrtDwg::Printing))
            job->SetState(CSbvBchPrtDwg::Canceled);
        // The job being printed is re-queued once its worker has ended.
        else if (command == CmdRequeue && state == CSbvBchPrtDwg::Canceled && job != m_mgr.GetCurJob())
            job->SetState(CSbvBchPrtDwg::Queued);
        UpdateButtons();
        Reload(false);
        break;
    }
    case CmdEditCnfg:
        m_mgr.EditJobCnfg(*job);
        break;
    case CmdPurge:
        // The job pointer must not be used after this call, as the purge takes the job out of the
        // queue.
        if (m_mgr.PurgeJob(record)) {
            UpdateButtons();
            Reload(true);
        }
        break;
    case NotifyMarks:
        UpdateButtons();
        break;
    default:
        break;
    }
}

bool CDlgBchPrtStat::event(QEvent* e)
{
    if (e->type() == CRGuiNotifyEvent::EventType()) {
        const auto* n = static_cast<CRGuiNotifyEvent*>(e);
        // Relies on the codes running without a gap from CmdCancel, 1000, to NotifyMarks, 1004. A
        // new code has to lie between them to get through; others are dropped.
        if (n->m_nCode >= CmdCancel && n->m_nCode <= NotifyMarks)
            OnRowCmd(n->m_nCode, int(n->m_nArg));
        return true;
    }
    return QDialog::event(e);
}

void CDlgBchPrtStat::SavePlacement()
{
    // Sizes set by the constructor or by the restore must not overwrite the stored placement.
    if (!m_initDone)
        return;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->SaveWndPlace(RPref::DlgBPStatWnd, this);
}

void CDlgBchPrtStat::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    SavePlacement();
}

void CDlgBchPrtStat::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SavePlacement();
}

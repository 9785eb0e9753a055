// The batch-print queue, its jobs and the worker that prints one job at a time.
#include "drawing/print/BchPrtMgr.h"

#include "drawing/imaging/GdipMgr.h"
#include "drawing/print/BchPrtInfo.h"
#include "drawing/print/DlgBchPrtCnfg.h"
#include "drawing/print/DlgBchPrtSel.h"
#include "drawing/print/DlgBchPrtStat.h"
#include "drawing/print/PrtLayoutDwg.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/PrtBase.h"
#include "model/doxels/SbvDox.h"
#include "model/drawing/SorbelDwg.h"
#include "model/records/CompoundId.h"
#include "model/records/PtSymLib.h"
#include "model/records/Trace.h"
#include "stores/SbvProjDBMgr.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

namespace {

// The project of the last job made and its description: consecutive jobs of one project read
// it once. Interface thread only.
struct RProjDescCache {
    QString projId;
    QString desc;
};
RProjDescCache g_projDesc;

// The file of a job printed by the PDF writer: named after the drawing (and its page) beside
// the chosen file, never over an earlier one.
QString JobPdfName(const QString& chosen, const CSbvBchPrtDwg& job, int pageCount)
{
    const QFileInfo info(chosen);
    // The drawing's description names the file. When nothing usable is left of it, the name of the
    // chosen file serves instead.
    QString base = MakeValidFileName(job.GetDwgTag() ? job.GetDwgTag()->Desc.trimmed() : QString());
    if (base.isEmpty())
        base = info.completeBaseName();
    // Pages count from 0 in the job and from 1 in the name: page 2 of "Plan" gives "Plan page 3".
    // Only the first page of a one-page drawing goes without a number.
    if (pageCount > 1 || job.m_nPage > 0)
        base += QStringLiteral(" page %1").arg(job.m_nPage + 1);
    const QString folder = info.absolutePath() + QLatin1Char('/');
    QString path = folder + base + QStringLiteral(".pdf");
    // The first free name is taken: after "Plan.pdf" comes "Plan (2).pdf", then "Plan (3).pdf".
    for (int n = 2; QFile::exists(path); ++n)
        path = folder + base + QStringLiteral(" (%1).pdf").arg(n);
    return path;
}

// What painting makes on first use is made here, on the interface thread, so that the worker
// and the windows never make it at the same time: the pictures of the point symbols the
// drawing shows and the renderer's hatch brush.
void WarmPainting(const CSorbelDwg& dwg)
{
    CSbvPtSymLib& symbols = CSbvPtSymLib::Get();
    for (const auto& dox : dwg.GetDoxs()) {
        if (const CRTrace* trace = dox->HasTrace() ? dox->GetTrace() : nullptr)
            symbols.GetGdipBitmap(trace->PtSymID);
    }
    symbols.GetGdipBitmap(QString());
    GetGdipMgr()->GetHatchTextureBrush();
}

}  // namespace

// --- the job ---------------------------------------------------------------------------------

CSbvBchPrtDwg::CSbvBchPrtDwg(const CSbvDwgTag* tag, int page) : m_nPage(page)
{
    // Without preferences the flag stays 0. It is read when the job is made, so a later change of
    // the preference does not reach jobs already queued.
    int show = 0;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(RPref::BarPSrch_AnoShow, show);
    m_bShowPSrch = show ? 1 : 0;
    if (!tag)
        return;
    // The job keeps its own copy of the tag, since it can stay in the queue long after the
    // caller's tag is gone.
    m_pDwgTag = CopyDwgTag(*tag);
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    // The descriptions are extras: without an open database or a document id they are not read,
    // and the job is still valid.
    if (!db || !db->IsOpen() || tag->DocID.isEmpty())
        return;
    if (page >= 0)
        db->GetDwgPageDesc(tag->DocID, page, m_strPageDesc);
    const QString projId = ProjIdOf(tag->DocID);
    if (projId != g_projDesc.projId) {
        g_projDesc.projId = projId;
        // Clearing first keeps the previous project's description from showing up under this
        // project if the read brings nothing.
        g_projDesc.desc.clear();
        db->GetProjDesc(projId, g_projDesc.desc);
    }
    m_strProjDesc = g_projDesc.desc;
}

// Defined here because std::unique_ptr needs the complete CSbvBchPrtInfo type to delete it.
CSbvBchPrtDwg::~CSbvBchPrtDwg() = default;

// Each job holds its own copy of the configuration. Editing the default later does not change jobs
// already in the queue.
void CSbvBchPrtDwg::SetCnfg(const CSbvBchPrtInfo& cnfg)
{
    if (!m_pCnfg)
        m_pCnfg = std::make_unique<CSbvBchPrtInfo>();
    *m_pCnfg = cnfg;
}

QString CSbvBchPrtDwg::ResultText(int result)
{
    switch (result) {
    case NoDC:
        return QStringLiteral("Unable to create DC");
    case NoDoc:
        return QStringLiteral("Unable to start document");
    case NoStartPage:
        return QStringLiteral("Unable to start page");
    case NoEndPage:
        return QStringLiteral("Unable to end page");
    case Cancelled:
        return QStringLiteral("Printing Canceled");
    default:
        return {};
    }
}

// Runs on the worker thread. Each step goes ahead only while result is still Done, so the first
// failure or a cancellation ends both loops and decides the final state.
int CSbvBchPrtDwg::Print(CSorbelDwg& dwg, QPrinter* printer)
{
    int result = Done;
    CSbvPrtLayoutDwg layout;
    if (!printer || !m_pCnfg) {
        result = NoDC;
    } else {
        // The order matters: ApplyTo brings the choices and the stored device sizes, the real
        // printer's sizes then replace those, and the layout is computed again once the drawing is
        // set.
        m_pCnfg->ApplyTo(layout);
        layout.SetDeviceFromDC(*printer);
        layout.SetDwg(&dwg);
        // A printer that reports no size cannot take a drawing.
        if (!layout.Compute())
            result = NoDC;
    }
    if (result == Done) {
        printer->setDocName(dwg.GetVals().Desc);
        QPainter dc;
        if (!dc.begin(printer)) {
            result = NoDoc;
        } else {
            // QPainter::begin already opens the first page, so newPage is called only from the
            // second sheet on. Two copies of three sheets come out as 1 2 3 1 2 3 with five calls.
            bool first = true;
            const int sheets = layout.PageCount();
            for (int copy = 0; copy < m_pCnfg->m_nCopies && result == Done; ++copy) {
                // The state is looked at once before each sheet. A sheet already begun is finished
                // before a cancellation takes effect.
                for (int sheet = 1; sheet <= sheets && result == Done; ++sheet) {
                    // The interface thread cancels through the state.
                    if (GetState() != Printing) {
                        result = Cancelled;
                    } else if (!first && !printer->newPage()) {
                        result = NoStartPage;
                    } else {
                        first = false;
                        layout.PrintPage(dc, sheet);
                        // A painter that is no longer active after painting means that the sheet
                        // was lost.
                        if (!dc.isActive())
                            result = NoEndPage;
                    }
                }
            }
            if (result == Done)
                dc.end();
            else
                AbortPrinterDoc(*printer, dc);
        }
    }
    m_result.store(result);
    // A cancellation that arrives after the last sheet's check is overwritten here, and the job
    // counts as completed.
    SetState(result == Done ? Completed : Canceled);
    return result;
}

// --- the manager -----------------------------------------------------------------------------

CSbvBchPrtMgr::CSbvBchPrtMgr(QWidget* window, RPoster postAdvance)
    : m_window(window), m_postAdvance(std::move(postAdvance))
{
}

CSbvBchPrtMgr::~CSbvBchPrtMgr()
{
    // The worker uses the current job and drawing: it ends before its next sheet and is
    // waited for before they go.
    if (m_pCurJob && m_pCurJob->GetState() == CSbvBchPrtDwg::Printing)
        m_pCurJob->SetState(CSbvBchPrtDwg::Canceled);
    // The join must come before the members are destroyed: the worker still reads them, and
    // destroying a joinable std::thread terminates the program.
    JoinWorker();
}

void CSbvBchPrtMgr::JoinWorker()
{
    // The test allows calls when no worker was ever started or the last one has already been
    // joined.
    if (m_worker.joinable())
        m_worker.join();
}

// Called from the interface thread and from the worker. The poster must queue Advance for the
// interface thread instead of calling it in place, because Advance joins the worker and a thread
// cannot join itself.
void CSbvBchPrtMgr::PostAdvance()
{
    if (m_postAdvance)
        m_postAdvance();
}

// The first job needs a default configuration, so the dialog opens with that job as its preview.
// Declining it discards the job and returns false.
bool CSbvBchPrtMgr::AddJob(const CSbvDwgTag& tag, int page)
{
    auto job = std::make_unique<CSbvBchPrtDwg>(&tag, page);
    if (!m_pDefCnfg && !EditDefaultCnfg(job.get(), false))
        return false;
    job->SetCnfg(*m_pDefCnfg);
    m_queue.push_back(std::move(job));
    // With a job running no post is needed, since its worker posts when it ends. While paused,
    // Resume does the posting.
    if (!m_bPaused && !m_pCurJob)
        PostAdvance();
    return true;
}

void CSbvBchPrtMgr::AddViaList(const CSbvDwgTagArray& dwgs, const QString& projId)
{
    CDlgBchPrtSel dlg(m_window, dwgs, projId);
    if (dlg.exec() != QDialog::Accepted)
        return;
    for (int i = 0; i < dlg.GetRowCount(); ++i) {
        const CRGuiLRowBPSel* row = dlg.GetRow(i);
        if (!row || !row->GetDwgTag())
            continue;
        const int pages = row->PageCount();
        for (int j = 0; j < pages; ++j) {
            // A refusal by AddJob ends the whole run. Pages added before it stay in the queue.
            if (row->IsPageChecked(j) && !AddJob(*row->GetDwgTag(), j))
                return;
        }
    }
}

bool CSbvBchPrtMgr::EditDefaultCnfg(CSbvBchPrtDwg* preview, bool takeFirst)
{
    // A new configuration is held here until the dialog is accepted. After a cancel m_pDefCnfg is
    // still empty, and the next caller that needs one asks again.
    std::unique_ptr<CSbvBchPrtInfo> made;
    CSbvBchPrtInfo* cnfg = m_pDefCnfg.get();
    if (!cnfg) {
        made = std::make_unique<CSbvBchPrtInfo>();
        if (!made->LoadDefault()) {
            RMessageBox(QStringLiteral("No printer is available for batch printing."), MB_OK | MB_ICONEXCLAMATION, {},
                        m_window);
            return false;
        }
        cnfg = made.get();
    }
    if (!preview && takeFirst && !m_queue.empty())
        preview = m_queue.front().get();
    CDlgBchPrtCnfg dlg(m_window);
    dlg.SetCnfg(*cnfg);
    dlg.SetPreviewJob(preview);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *cnfg = dlg.GetCnfg();
    if (made)
        m_pDefCnfg = std::move(made);
    return true;
}

bool CSbvBchPrtMgr::EditJobCnfg(CSbvBchPrtDwg& job)
{
    if (!job.GetCnfg())
        return false;
    CDlgBchPrtCnfg dlg(m_window);
    dlg.SetCnfg(*job.GetCnfg());
    dlg.SetPreviewJob(&job);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    job.SetCnfg(dlg.GetCnfg());
    return true;
}

// The dialog is shown once, for the first marked job still queued, and its whole configuration is
// then copied to the other marked ones.
void CSbvBchPrtMgr::EditMarkedCnfg()
{
    CSbvBchPrtDwg* first = nullptr;
    for (const auto& job : m_queue) {
        if (job->m_bMarked && job->GetState() == CSbvBchPrtDwg::Queued) {
            first = job.get();
            break;
        }
    }
    if (!first || !EditJobCnfg(*first))
        return;
    for (const auto& job : m_queue) {
        // The state is tested again because jobs may have started while the dialog was open.
        if (job->m_bMarked && job->GetState() == CSbvBchPrtDwg::Queued && job.get() != first)
            job->SetCnfg(*first->GetCnfg());
    }
}

void CSbvBchPrtMgr::SetPaused(bool paused)
{
    if (paused == (m_bPaused != 0))
        return;
    // Pausing only keeps Advance from taking another job; the one being printed runs on.
    if (paused)
        m_bPaused = 1;
    else
        Resume();
}

bool CSbvBchPrtMgr::Resume()
{
    // Printing stays paused when there is no default configuration and the user declines to make
    // one.
    if (!m_pDefCnfg && !EditDefaultCnfg(nullptr, false))
        return false;
    if (!m_bPaused)
        return true;
    m_bPaused = 0;
    if (!m_pCurJob)
        PostAdvance();
    return true;
}

// One step of the queue, run on the interface thread: it clears away a job whose worker has ended,
// then starts the next one unless paused. A call that comes while the worker is busy does nothing.
void CSbvBchPrtMgr::Advance()
{
    bool changed = false;
    if (m_pCurJob) {
        // The job prints until its worker says it is done.
        if (!m_workerDone.load())
            return;
        // The worker must have ended before its result is read and the drawing it painted from is
        // released.
        JoinWorker();
        if (const int result = m_pCurJob->GetResult(); result != CSbvBchPrtDwg::Done)
            m_pCurJob->m_strStatus = CSbvBchPrtDwg::ResultText(result);
        m_pCurDwg.reset();
        m_pCurJob = nullptr;
        changed = true;
    }
    if (!m_bPaused) {
        if (CSbvBchPrtDwg* next = NextQueued()) {
            changed = true;
            // The state must be Printing before the worker starts, as Print takes any other state
            // for a cancellation.
            next->SetState(CSbvBchPrtDwg::Printing);
            m_pCurJob = next;
            // StartJob returns false only before it clears m_workerDone or starts a thread. The
            // next job is left to a posted Advance instead of being started from here.
            if (!StartJob(*next)) {
                next->SetState(CSbvBchPrtDwg::Canceled);
                next->m_strStatus = QStringLiteral("Unable to open drawing");
                PostAdvance();
            }
        }
    }
    if (m_pStatusDlg && changed)
        m_pStatusDlg->OnJobChange();
}

// Opens the drawing and makes the printer on the interface thread, then hands both to the worker.
// False means that the drawing could not be opened at its page.
bool CSbvBchPrtMgr::StartJob(CSbvBchPrtDwg& job)
{
    const CSbvDwgTag* record = job.GetDwgTag();
    if (!record || !job.GetCnfg() || !QFileInfo::exists(record->DocFile))
        return false;
    // ViewText is replaced for opening, so this is done on a copy and the job's own record stays
    // as it is.
    std::unique_ptr<CSbvDwgTag> tag = CopyDwgTag(*record);
    // Opened at the job's page, with that page's rotation and enhancement.
    tag->ViewText = QStringLiteral("1000;0;0;%1").arg(job.m_nPage);
    auto dwg = std::make_unique<CSorbelDwg>();
    if (!dwg->Open(*tag, 0))
        return false;
    if (dwg->GetImg() && dwg->GetImgPage() != job.m_nPage && !dwg->LoadPage(job.m_nPage, 0))
        return false;
    dwg->SetDoxFilter(2, QString());
    dwg->SetShowPSrchDox(job.m_bShowPSrch);
    WarmPainting(*dwg);

    CSbvBchPrtInfo& cnfg = *job.GetCnfg();
    // The orientation has to be settled before CreateDC, which copies it from the device mode to
    // the printer.
    cnfg.ApplyAutoOrientation(dwg.get());
    std::unique_ptr<QPrinter> printer = cnfg.CreateDC();
    // A missing printer is not a failure here: the worker runs with null, and Print reports
    // "Unable to create DC".
    if (printer) {
        // CreateDC set the file chosen in the configuration, which jobs can share, so each job
        // gets a name of its own.
        if (cnfg.IsPdfFile())
            printer->setOutputFileName(JobPdfName(printer->outputFileName(), job, dwg->GetPageCount()));
        cnfg.RefreshCaps(printer.get());
    }
    m_pCurDwg = std::move(dwg);
    // Cleared before the thread starts. Otherwise Advance could take the previous worker's flag
    // for this one, or the worker's own signal could be wiped out.
    m_workerDone.store(false);
    CSorbelDwg* printed = m_pCurDwg.get();
    CSbvBchPrtDwg* running = &job;
    m_worker = std::thread([this, running, printed, printer = std::move(printer)]() mutable {
        running->Print(*printed, printer.get());
        // The printer is destroyed before the job is reported done, so its output is no longer in
        // use when the next job starts.
        printer.reset();
        // The flag must be set before the post: an Advance that found it still false would return,
        // and no further post would follow for this job.
        m_workerDone.store(true);
        PostAdvance();
    });
    return true;
}

void CSbvBchPrtMgr::ShowStatus()
{
    for (const auto& job : m_queue)
        job->m_bMarked = 0;
    CDlgBchPrtStat dlg(*this, m_window);
    dlg.exec();
}

bool CSbvBchPrtMgr::QueryClose()
{
    const bool wasPaused = m_bPaused != 0;
    // Pausing first keeps a new job from starting while the question is on the screen. It stays
    // paused when closing is allowed.
    m_bPaused = 1;
    int queued = 0;
    CountJobs(false, nullptr, nullptr, nullptr, &queued);
    // The current job is not in state Queued, so it is added separately: three waiting and one
    // printing make four.
    const int remaining = queued + (m_pCurJob ? 1 : 0);
    if (remaining < 1)
        return true;
    QString text = QString::asprintf("There are %d drawing still being batch printed.", remaining);
    if (wasPaused)
        text += QStringLiteral("\n(Batch printing is paused.)");
    text += QStringLiteral("\nClosing the application will cancel batch printing.\n\nDo you want to close the application?");
    if (RMessageBox(text, MB_YESNO | MB_ICONQUESTION, {}, m_window) == IDYES)
        return true;
    // Only a pause made here is undone. Resuming also posts Advance if the running job ended in
    // the meantime.
    if (!wasPaused)
        SetPaused(false);
    return false;
}

// Returns the number of jobs looked at; a null pointer skips that count. A job being printed is in
// the total but in none of the state counts, so one printing and two waiting give 3 with queued at
// 2.
int CSbvBchPrtMgr::CountJobs(bool markedOnly, int* completed, int* canceled, int* marked, int* queued) const
{
    int n = 0, done = 0, failed = 0, marks = 0, waiting = 0;
    for (const auto& job : m_queue) {
        if (markedOnly && !job->m_bMarked)
            continue;
        ++n;
        switch (job->GetState()) {
        case CSbvBchPrtDwg::Queued:
            ++waiting;
            break;
        case CSbvBchPrtDwg::Completed:
            ++done;
            break;
        case CSbvBchPrtDwg::Canceled:
            ++failed;
            break;
        default:
            break;
        }
        if (job->m_bMarked)
            ++marks;
    }
    if (completed)
        *completed = done;
    if (canceled)
        *canceled = failed;
    if (marked)
        *marked = marks;
    if (queued)
        *queued = waiting;
    return n;
}

CSbvBchPrtDwg* CSbvBchPrtMgr::NextQueued() const
{
    // The queue is searched from the front, so a job queued again is printed at its old place,
    // ahead of later ones.
    for (const auto& job : m_queue) {
        if (job->GetState() == CSbvBchPrtDwg::Queued)
            return job.get();
    }
    return nullptr;
}

bool CSbvBchPrtMgr::PurgeJob(int index)
{
    if (index < 0 || index >= int(m_queue.size()))
        return false;
    // The current job is recognised by its pointer, not its state: a cancelled job reads Canceled
    // while its worker is still finishing a sheet with it.
    if (m_queue[size_t(index)].get() == m_pCurJob) {
        RMessageBox(QStringLiteral("Drawing is being printed.\nIt can't be purged."), MB_OK | MB_ICONEXCLAMATION, {},
                    m_window);
        return false;
    }
    m_queue.erase(m_queue.begin() + index);
    return true;
}

void CSbvBchPrtMgr::PurgeFinished(bool alsoCanceled)
{
    std::erase_if(m_queue, [this, alsoCanceled](const std::unique_ptr<CSbvBchPrtDwg>& job) {
        const int state = job->GetState();
        // The current job is kept even when it already reads Completed, because m_pCurJob points
        // to it until Advance has collected it.
        return job.get() != m_pCurJob &&
               (state == CSbvBchPrtDwg::Completed || (alsoCanceled && state == CSbvBchPrtDwg::Canceled));
    });
}

void CSbvBchPrtMgr::CancelMarked()
{
    for (const auto& job : m_queue) {
        const int state = job->GetState();
        // For a waiting job this is enough, as NextQueued passes it over. A printing job stops
        // when Print checks the state before its next sheet.
        if (job->m_bMarked && (state == CSbvBchPrtDwg::Queued || state == CSbvBchPrtDwg::Printing))
            job->SetState(CSbvBchPrtDwg::Canceled);
    }
}

void CSbvBchPrtMgr::RequeueMarked()
{
    for (const auto& job : m_queue) {
        // The job being printed is re-queued once its worker has ended.
        if (job->m_bMarked && job->GetState() == CSbvBchPrtDwg::Canceled && job.get() != m_pCurJob)
            job->SetState(CSbvBchPrtDwg::Queued);
    }
}

void CSbvBchPrtMgr::PurgeMarked()
{
    std::erase_if(m_queue, [this](const std::unique_ptr<CSbvBchPrtDwg>& job) {
        // Marked jobs go whatever their state, waiting ones included; only the current job stays.
        return job->m_bMarked && job.get() != m_pCurJob;
    });
}

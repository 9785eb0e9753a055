// Batch printing: a queue of drawing pages printed one after another in the background while
// the user goes on working. Each job has its own printer configuration; one job prints at a
// time on a worker thread of its own, on a drawing opened for it alone. The worker touches no
// window and no database: the drawing is opened and its page loaded before it starts, and it
// reports its end by a posted advance, after which the next job starts.
#pragma once

#include "model/projects/SbvDwgTag.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class CDlgBchPrtStat;
class CSbvBchPrtInfo;
class CSorbelDwg;
class QPrinter;
class QWidget;

class CSbvBchPrtDwg {
public:
    enum : int { Queued = 0, Printing = 1, Completed = 2, Canceled = 3 };
    // How a print run ended.
    enum : int { Done = 0, NoDC = 1, NoDoc = 2, NoStartPage = 3, NoEndPage = 4, Cancelled = 5 };

    // A job of the record's page; its page and project descriptions are read now.
    CSbvBchPrtDwg(const CSbvDwgTag* tag, int page);
    ~CSbvBchPrtDwg();
    CSbvBchPrtDwg(const CSbvBchPrtDwg&) = delete;
    CSbvBchPrtDwg& operator=(const CSbvBchPrtDwg&) = delete;

    // Read and written by both threads whole.
    int GetState() const { return m_state.load(); }
    void SetState(int state) { m_state.store(state); }
    // How the last print run ended (Done before any).
    int GetResult() const { return m_result.load(); }
    // The job keeps a copy.
    void SetCnfg(const CSbvBchPrtInfo& cnfg);
    CSbvBchPrtInfo* GetCnfg() const { return m_pCnfg.get(); }
    const CSbvDwgTag* GetDwgTag() const { return m_pDwgTag.get(); }

    // On the worker: every copy of every sheet onto the printer (null: none could be made) as
    // one document; the state becomes completed or canceled. A document that did not end whole
    // leaves no file behind. How it ended.
    int Print(CSorbelDwg& dwg, QPrinter* printer);
    // The status text of a way a run ended; empty for success.
    static QString ResultText(int result);

    int m_nPage = 0;
    int m_bShowPSrch = 0;
    int m_bMarked = 0;
    QString m_strPageDesc;
    QString m_strProjDesc;
    // Why the job failed or was canceled; written on the interface thread only.
    QString m_strStatus;

private:
    std::atomic<int> m_state{Queued};
    std::atomic<int> m_result{Done};
    std::unique_ptr<CSbvDwgTag> m_pDwgTag;
    std::unique_ptr<CSbvBchPrtInfo> m_pCnfg;
};

using CSbvBchPrtDwgArray = std::vector<std::unique_ptr<CSbvBchPrtDwg>>;

class CSbvBchPrtMgr {
public:
    // Posts the advance to the interface thread; called from the worker, so it must be safe
    // from any thread.
    using RPoster = std::function<void()>;

    // Dialogs open over the window (not owned).
    CSbvBchPrtMgr(QWidget* window, RPoster postAdvance);
    // Stops the job being printed before its next sheet and waits for the worker.
    ~CSbvBchPrtMgr();
    CSbvBchPrtMgr(const CSbvBchPrtMgr&) = delete;
    CSbvBchPrtMgr& operator=(const CSbvBchPrtMgr&) = delete;

    // False when the user cancelled the default configuration (nothing is queued then).
    bool AddJob(const CSbvDwgTag& tag, int page);
    // The selection dialog on the drawings, and the chosen pages queued.
    void AddViaList(const CSbvDwgTagArray& dwgs, const QString& projId);
    bool EditDefaultCnfg(CSbvBchPrtDwg* preview, bool takeFirst);
    bool EditJobCnfg(CSbvBchPrtDwg& job);
    bool IsPaused() const { return m_bPaused != 0; }
    void SetPaused(bool paused);
    bool Resume();
    // Ends a finished job and starts the next queued one (on the interface thread).
    void Advance();
    void ShowStatus();
    // Asked before the program closes; true when it may.
    bool QueryClose();
    // Counts the jobs (only marked ones when asked) by state; each count is optional.
    int CountJobs(bool markedOnly, int* completed, int* canceled, int* marked, int* queued) const;
    CSbvBchPrtDwg* NextQueued() const;
    bool PurgeJob(int index);
    void PurgeFinished(bool alsoCanceled);
    void CancelMarked();
    void RequeueMarked();
    void EditMarkedCnfg();
    void PurgeMarked();

    const CSbvBchPrtDwgArray& GetQueue() const { return m_queue; }
    CSbvBchPrtDwg* GetCurJob() const { return m_pCurJob; }
    const CSbvBchPrtInfo* GetDefCnfg() const { return m_pDefCnfg.get(); }
    // The status dialog while it shows (not owned).
    void SetStatusDlg(CDlgBchPrtStat* dlg) { m_pStatusDlg = dlg; }
    CDlgBchPrtStat* GetStatusDlg() const { return m_pStatusDlg; }
    QWidget* GetWindow() const { return m_window; }

private:
    // The next job's drawing opened with its page, and its worker started; false when it
    // could not be opened.
    bool StartJob(CSbvBchPrtDwg& job);
    // Waits for a finished worker.
    void JoinWorker();
    void PostAdvance();

    QWidget* m_window;
    RPoster m_postAdvance;
    int m_bPaused = 1;
    CDlgBchPrtStat* m_pStatusDlg = nullptr;
    std::unique_ptr<CSorbelDwg> m_pCurDwg;
    CSbvBchPrtDwg* m_pCurJob = nullptr;
    std::unique_ptr<CSbvBchPrtInfo> m_pDefCnfg;
    CSbvBchPrtDwgArray m_queue;
    // Set by the worker once its job has its final state, before it posts.
    std::atomic<bool> m_workerDone{true};
    std::thread m_worker;
};

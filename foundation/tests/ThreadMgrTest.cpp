// Worker-thread queue: order, one thread, cancel, find and remove, hand-over, shutdown.
#include "foundation/ThreadMgr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A one-shot signal between threads.
class Gate {
public:
    void Open()
    {
        // The flag changes under the lock, so a waiter can't read it as false and then miss the
        // notification before it sleeps.
        std::lock_guard hold(m_lock);
        m_open = true;
        m_cv.notify_all();
    }
    // An opened gate stays open, so a wait that starts after Open returns true at once. The limit
    // turns a hang into a false result, which the tests assert on.
    bool Wait(std::chrono::milliseconds limit = 10s)
    {
        std::unique_lock hold(m_lock);
        return m_cv.wait_for(hold, limit, [this] { return m_open; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_open = false;
};

// What the jobs of one test did, in the order they did it.
struct Journal {
    // Guards the four lists, which the worker fills while the test thread may read. The accessors
    // return copies so that the caller can compare them without holding the lock.
    std::mutex lock;
    std::vector<int> ran;
    std::vector<int> deleted;
    std::vector<std::thread::id> threads;
    std::vector<int> nice;

    void Ran(int id)
    {
        std::lock_guard hold(lock);
        ran.push_back(id);
        threads.push_back(std::this_thread::get_id());
        errno = 0;
        // On Linux, getpriority with a thread id gives the nice value of that one thread, so this
        // records the worker's priority and not the main thread's.
        nice.push_back(getpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid))));
    }
    void Deleted(int id)
    {
        std::lock_guard hold(lock);
        deleted.push_back(id);
    }
    std::vector<int> Ran()
    {
        std::lock_guard hold(lock);
        return ran;
    }
    std::vector<int> Deleted()
    {
        std::lock_guard hold(lock);
        return deleted;
    }
};

// A job scripted through its public pointers, which must be set before AddJob because the worker
// may start it at once. The journal and the gates must outlive the job, since both Run and the
// destructor use them; the tests therefore declare them ahead of the manager.
class Job : public CRThreadItem {
public:
    Job(Journal& journal, int id, int kind = 1) : CRThreadItem(kind), m_journal(journal), m_id(id) {}
    ~Job() override { m_journal.Deleted(m_id); }

    // The order matters: started opens before any blocking, and the journal entry is written
    // before done opens, so a test woken by done finds it. Done opens while the job still exists,
    // so its deletion may not be recorded yet at that moment.
    int Run() override
    {
        if (started)
            started->Open();
        if (release)
            release->Wait();
        // A long job polls its flag and stops early.
        while (untilCancelled && !IsCancelled())
            std::this_thread::sleep_for(1ms);
        m_journal.Ran(m_id);
        // Returning 0 keeps the manager from deleting the job; from here on whoever reads the
        // handed pointer owns it. This path leaves without opening done.
        if (handTo) {
            *handTo = this;
            return 0;
        }
        if (done)
            done->Open();
        return 1;
    }
    // Compares addresses only; what the key points to is not read.
    int Match(const void* key) const override { return key == this->key; }

    Gate* started = nullptr;
    Gate* release = nullptr;
    Gate* done = nullptr;
    bool untilCancelled = false;
    CRThreadItem** handTo = nullptr;
    const void* key = nullptr;

private:
    Journal& m_journal;
    int m_id;
};

std::unique_ptr<Job> MakeJob(Journal& j, int id, int kind = 1)
{
    return std::make_unique<Job>(j, id, kind);
}

}  // namespace

TEST(ThreadMgr, RunsJobsInOrderOneAtATimeOnOneWorker)
{
    Journal journal;
    Gate done;
    {
        CRThreadMgr mgr;
        for (int i = 1; i <= 20; ++i)
            mgr.AddJob(MakeJob(journal, i));
        auto last = MakeJob(journal, 21);
        last->done = &done;
        mgr.AddJob(std::move(last));
        // Done opens inside job 21, before that job is deleted. Leaving the scope ends the
        // manager, so the deletion is in the journal when the checks run.
        ASSERT_TRUE(done.Wait());
    }
    std::vector<int> expected;
    for (int i = 1; i <= 21; ++i)
        expected.push_back(i);
    EXPECT_EQ(journal.Ran(), expected);
    EXPECT_EQ(journal.Deleted(), expected);
    for (const auto& id : journal.threads) {
        EXPECT_EQ(id, journal.threads.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST(ThreadMgr, CancelAllDeletesWaitingJobsAndFlagsTheRunningOne)
{
    Journal journal;
    Gate started;
    Gate done;
    {
        CRThreadMgr mgr;
        auto first = MakeJob(journal, 1);
        first->started = &started;
        first->untilCancelled = true;
        first->done = &done;
        mgr.AddJob(std::move(first));
        mgr.AddJob(MakeJob(journal, 2));
        mgr.AddJob(MakeJob(journal, 3));
        // Job 1 must already be running here. If it were still queued, CancelAll would meet three
        // waiting jobs and no running one.
        ASSERT_TRUE(started.Wait());

        mgr.LockQueue(1);
        mgr.CancelAll();
        mgr.LockQueue(0);
        // Job 1 polls until its flag is set, so this gate opens only if CancelAll reached the
        // running job.
        ASSERT_TRUE(done.Wait());
    }
    EXPECT_EQ(journal.Ran(), std::vector<int>{1});
    // The waiting jobs go first, from the back of the queue: 3, then 2. Job 1 follows once its Run
    // has returned.
    EXPECT_EQ(journal.Deleted(), (std::vector<int>{3, 2, 1}));
}

TEST(ThreadMgr, FindAndRemoveWaitingJobsButNeverTheRunningOne)
{
    Journal journal;
    Gate started;
    Gate release;
    Gate done;
    // The two keys only supply distinct addresses; their values play no part.
    int keyA = 0;
    int keyB = 0;
    auto owner = std::make_unique<CRThreadMgr>();
    CRThreadMgr& mgr = *owner;
    auto running = MakeJob(journal, 1, 5);
    running->started = &started;
    running->release = &release;
    running->key = &keyA;
    mgr.AddJob(std::move(running));
    auto b = MakeJob(journal, 2, 5);
    b->key = &keyA;
    mgr.AddJob(std::move(b));
    auto c = MakeJob(journal, 3, 6);
    c->key = &keyB;
    mgr.AddJob(std::move(c));
    auto d = MakeJob(journal, 4, 6);
    d->done = &done;
    mgr.AddJob(std::move(d));
    ASSERT_TRUE(started.Wait());

    // Job 1 is held inside Run by its gate, so the queue stands still as 1, 2, 3, 4 at indexes 0
    // to 3.
    mgr.LockQueue(1);
    int first = -1;
    int index = -1;
    // Jobs 1 and 2 both have kind 5 and keyA; the earlier one is reported. Index 0 is the running
    // job, and the first flag is 1 for it and 0 for the hit at index 2.
    CRThreadItem* found = mgr.FindJob(5, &keyA, &first, &index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(first, 1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Manager(), &mgr);
    found = mgr.FindJob(6, &keyB, &first, &index);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(first, 0);
    // Kind and key must both match: job 3 has kind 6 but keyB, and jobs 1 and 2 have keyA but kind
    // 5.
    EXPECT_EQ(mgr.FindJob(6, &keyA), nullptr);
    EXPECT_EQ(mgr.RemoveJobAt(0), nullptr);
    EXPECT_EQ(mgr.RemoveJobAt(9), nullptr);
    // Ownership passes to the caller, so job 3 outlives the manager and is deleted only when taken
    // is reset below.
    std::unique_ptr<CRThreadItem> taken = mgr.RemoveJobAt(2);
    EXPECT_EQ(taken.get(), found);
    mgr.LockQueue(0);

    release.Open();
    ASSERT_TRUE(done.Wait());
    owner.reset();
    EXPECT_EQ(journal.Ran(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(journal.Deleted(), (std::vector<int>{1, 2, 4}));
    taken.reset();
    EXPECT_EQ(journal.Deleted(), (std::vector<int>{1, 2, 4, 3}));
}

TEST(ThreadMgr, AJobThatHandsItselfOverIsNotDeleted)
{
    Journal journal;
    Gate done;
    CRThreadItem* handed = nullptr;
    {
        CRThreadMgr mgr;
        auto job = MakeJob(journal, 1);
        job->handTo = &handed;
        mgr.AddJob(std::move(job));
        auto last = MakeJob(journal, 2);
        last->done = &done;
        mgr.AddJob(std::move(last));
        ASSERT_TRUE(done.Wait());
    }
    // One worker runs the jobs in order, so job 1 had stored its pointer before job 2 opened done.
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(journal.Deleted(), std::vector<int>{2});
    delete handed;
    EXPECT_EQ(journal.Deleted(), (std::vector<int>{2, 1}));
}

TEST(ThreadMgr, AKindZeroJobEndsTheWorkerAndTheNextJobStartsANewOne)
{
    Journal journal;
    Gate release;
    Gate done;
    CRThreadMgr mgr;
    auto term = MakeJob(journal, 1, 0);
    term->release = &release;
    mgr.AddJob(std::move(term));
    // Queued behind the ending job: it waits for the next worker.
    mgr.AddJob(MakeJob(journal, 2));
    // Job 1 is released only after job 2 is queued, so job 2 is not the one whose arrival starts a
    // new worker.
    release.Open();
    // Polls for up to about a second, because the deletion happens after Run and no gate reports
    // it.
    for (int i = 0; i < 1000 && journal.Deleted().empty(); ++i)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(journal.Deleted(), std::vector<int>{1});
    // Leaves time for job 2 to run if the first worker were still alive.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(journal.Ran(), std::vector<int>{1});

    auto last = MakeJob(journal, 3);
    last->done = &done;
    mgr.AddJob(std::move(last));
    ASSERT_TRUE(done.Wait());
    EXPECT_EQ(journal.Ran(), (std::vector<int>{1, 2, 3}));
    // Entries 1 and 2 belong to jobs 2 and 3, which share the new worker. Entry 0 is not compared,
    // since a thread id may be reused after its thread has ended.
    EXPECT_EQ(journal.threads[1], journal.threads[2]);
}

TEST(ThreadMgr, DestroyingTheManagerWaitsForTheRunningJobAndDropsTheRest)
{
    Journal journal;
    Gate started;
    auto mgr = std::make_unique<CRThreadMgr>();
    auto running = MakeJob(journal, 1);
    running->started = &started;
    running->untilCancelled = true;
    mgr->AddJob(std::move(running));
    mgr->AddJob(MakeJob(journal, 2));
    ASSERT_TRUE(started.Wait());
    // The reset has to flag job 1 as cancelled, or its polling loop would never end and this call
    // would hang.
    mgr.reset();
    // The running job saw its flag, returned and was deleted; the waiting one never ran.
    EXPECT_EQ(journal.Ran(), std::vector<int>{1});
    EXPECT_EQ(journal.Deleted(), (std::vector<int>{1, 2}));
}

TEST(ThreadMgr, AManagerThatNeverStartedEndsAtOnce)
{
    CRThreadMgr mgr(-1);
    mgr.LockQueue(1);
    mgr.CancelAll();
    EXPECT_EQ(mgr.FindJob(1, nullptr), nullptr);
    mgr.LockQueue(0);
}

TEST(ThreadMgr, BelowNormalPriorityLowersTheWorker)
{
    Journal journal;
    Gate done;
    errno = 0;
    // Taken on the test's own thread as the base, since a new Linux thread starts with the nice
    // value of its creator.
    const int base = getpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)));
    {
        CRThreadMgr mgr(-1);
        auto job = MakeJob(journal, 1);
        job->done = &done;
        mgr.AddJob(std::move(job));
        ASSERT_TRUE(done.Wait());
    }
    ASSERT_EQ(journal.nice.size(), 1u);
    // Nice values stop at 19: a base of 0 gives 5, while a base of 16 gives 19 and not 21.
    EXPECT_EQ(journal.nice[0], std::min(19, base + 5));
}

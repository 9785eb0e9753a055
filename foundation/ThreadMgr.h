// A queue of jobs run one after another, in the order queued, on one worker thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CRThreadMgr;

// A job of the queue. The queue owns it from AddJob on.
class CRThreadItem {
public:
    explicit CRThreadItem(int kind) : m_kind(kind) {}
    virtual ~CRThreadItem();
    CRThreadItem(const CRThreadItem&) = delete;
    CRThreadItem& operator=(const CRThreadItem&) = delete;

    // Runs on the worker thread. Non-zero: the worker deletes the job afterwards. Zero: the
    // job has handed itself to someone else, who owns it from then on.
    virtual int Run() = 0;
    // Whether the job corresponds to the caller's key.
    virtual int Match(const void* key) const;

    // Kind 0 ends the worker thread after the job.
    int Kind() const { return m_kind; }
    // Set by the manager; a running job polls it to stop early.
    bool IsCancelled() const { return m_cancelled.load() != 0; }
    CRThreadMgr* Manager() const { return m_manager; }

private:
    friend class CRThreadMgr;
    const int m_kind;
    std::atomic<int> m_cancelled{0};
    CRThreadMgr* m_manager = nullptr;
};

// The worker starts with the first job and ends after a job of kind 0 (the next AddJob starts
// a new one) or when the manager is destroyed, which waits for the running job to return.
class CRThreadMgr {
public:
    // Priority as the system's thread priorities: below 0 runs the worker at a lower
    // scheduling priority; above 0 is not granted.
    explicit CRThreadMgr(int priority = 0);
    ~CRThreadMgr();
    CRThreadMgr(const CRThreadMgr&) = delete;
    CRThreadMgr& operator=(const CRThreadMgr&) = delete;

    void AddJob(std::unique_ptr<CRThreadItem> job);

    // Non-zero enters the queue lock, zero leaves it. The lock may be entered again by the
    // thread that holds it. FindJob, RemoveJobAt and CancelAll expect the caller to hold it.
    void LockQueue(int flag);
    // The first job from index 0 on of the kind whose Match accepts the key, or null; the outs
    // tell whether it is the job at index 0 (running or next) and its index.
    CRThreadItem* FindJob(int kind, const void* key, int* isFirst = nullptr, int* index = nullptr);
    // Takes a waiting job out of the queue and hands it back; null for an index outside the
    // queue or for the job that is running, which only its worker may remove.
    std::unique_ptr<CRThreadItem> RemoveJobAt(int index);
    // Deletes every waiting job and marks the job at index 0 cancelled.
    void CancelAll();

private:
    void WorkerLoop();

    const int m_priority;
    bool m_stop = false;
    bool m_threadRunning = false;
    bool m_wake = false;
    std::thread m_thread;
    std::recursive_mutex m_lock;
    std::condition_variable_any m_wakeEvent;
    std::vector<std::unique_ptr<CRThreadItem>> m_queue;
    const CRThreadItem* m_running = nullptr;
};

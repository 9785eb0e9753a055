// Worker-thread queue on std::thread, a recursive mutex and a wake flag with a condition.
#include "foundation/ThreadMgr.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Linux has per-thread nice values: each step below normal lowers the worker by five.
void LowerCurrentThreadPriority(int priority)
{
    if (priority >= 0)
        return;
    const pid_t tid = pid_t(syscall(SYS_gettid));
    errno = 0;
    const int base = getpriority(PRIO_PROCESS, tid);
    if (errno != 0)
        return;
    setpriority(PRIO_PROCESS, tid, std::min(19, base + std::min(-priority, 4) * 5));
}

}  // namespace

CRThreadItem::~CRThreadItem() = default;

int CRThreadItem::Match(const void*) const { return 0; }

CRThreadMgr::CRThreadMgr(int priority) : m_priority(priority) {}

CRThreadMgr::~CRThreadMgr()
{
    {
        std::lock_guard hold(m_lock);
        for (const auto& job : m_queue)
            job->m_cancelled = 1;
        m_stop = true;
        m_wake = true;
    }
    m_wakeEvent.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard hold(m_lock);
    m_queue.clear();
}

void CRThreadMgr::AddJob(std::unique_ptr<CRThreadItem> job)
{
    if (!job)
        return;
    std::lock_guard hold(m_lock);
    job->m_manager = this;
    m_queue.push_back(std::move(job));
    if (!m_threadRunning) {
        // A worker that ended after a kind-0 job has left the lock for good: join it first.
        if (m_thread.joinable())
            m_thread.join();
        m_threadRunning = true;
        m_thread = std::thread(&CRThreadMgr::WorkerLoop, this);
    }
    m_wake = true;
    m_wakeEvent.notify_all();
}

void CRThreadMgr::LockQueue(int flag)
{
    if (flag)
        m_lock.lock();
    else
        m_lock.unlock();
}

CRThreadItem* CRThreadMgr::FindJob(int kind, const void* key, int* isFirst, int* index)
{
    std::lock_guard hold(m_lock);
    for (size_t i = 0; i < m_queue.size(); ++i) {
        CRThreadItem* job = m_queue[i].get();
        if (job->m_kind == kind && job->Match(key)) {
            if (isFirst)
                *isFirst = i == 0;
            if (index)
                *index = int(i);
            return job;
        }
    }
    return nullptr;
}

std::unique_ptr<CRThreadItem> CRThreadMgr::RemoveJobAt(int index)
{
    std::lock_guard hold(m_lock);
    if (index < 0 || size_t(index) >= m_queue.size() || m_queue[index].get() == m_running)
        return nullptr;
    std::unique_ptr<CRThreadItem> job = std::move(m_queue[index]);
    m_queue.erase(m_queue.begin() + index);
    return job;
}

void CRThreadMgr::CancelAll()
{
    std::lock_guard hold(m_lock);
    for (size_t i = m_queue.size(); i-- > 0;) {
        if (i > 0)
            m_queue.erase(m_queue.begin() + i);
        else
            m_queue[0]->m_cancelled = 1;
    }
}

void CRThreadMgr::WorkerLoop()
{
    LowerCurrentThreadPriority(m_priority);
    std::unique_lock hold(m_lock);
    for (;;) {
        // The wake flag stays set while work waits and is cleared here, under the lock, when
        // the queue is found empty, so no wake-up is lost between a check and a wait.
        m_wakeEvent.wait(hold, [this] { return m_wake || m_stop; });
        if (m_stop)
            return;
        if (m_queue.empty()) {
            m_wake = false;
            continue;
        }
        CRThreadItem* job = m_queue.front().get();
        const bool last = job->m_kind == 0;
        int deleteAfter = 1;
        if (!job->IsCancelled()) {
            m_running = job;
            hold.unlock();
            deleteAfter = job->Run();
            hold.lock();
            m_running = nullptr;
        }
        // Found by identity rather than by position: the queue may have changed while it ran.
        const auto it = std::find_if(m_queue.begin(), m_queue.end(),
                                     [job](const auto& queued) { return queued.get() == job; });
        if (it != m_queue.end()) {
            std::unique_ptr<CRThreadItem> done = std::move(*it);
            m_queue.erase(it);
            if (!deleteAfter)
                done.release();  // the job belongs to whoever it handed itself to
        }
        if (last) {
            m_threadRunning = false;
            return;
        }
        if (m_queue.empty())
            m_wake = false;
    }
}

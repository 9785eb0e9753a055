// The worker thread of a drawing window.
#include "drawing/display/DwgRenderWorker.h"

#include "drawing/imaging/DwgImgPaint.h"

// Hands jobs to one thread through a single slot guarded by the lock: Submit fills the slot and
// wakes Loop, which empties it, runs the job and reports its id.
CRDwgRenderWorker::CRDwgRenderWorker(std::function<void(quint64 id)> done)
    : m_done(std::move(done)), m_thread([this] { Loop(); })
{
}

CRDwgRenderWorker::~CRDwgRenderWorker()
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
        m_waiting.reset();
    }
    m_wake.notify_one();
    m_thread.join();
}

void CRDwgRenderWorker::Submit(std::shared_ptr<RDwgImgJob> job, quint64 id)
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_waiting = std::move(job);
        m_waitingId = id;
    }
    m_wake.notify_one();
}

void CRDwgRenderWorker::DropWaiting()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_waiting.reset();
}

void CRDwgRenderWorker::Loop()
{
    for (;;) {
        std::shared_ptr<RDwgImgJob> job;
        quint64 id = 0;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            // The condition is tested before sleeping, so a job submitted earlier is not missed.
            m_wake.wait(hold, [this] { return m_stop || m_waiting; });
            if (m_stop)
                return;
            job = std::move(m_waiting);
            id = m_waitingId;
        }
        // Runs without the lock, so Submit and DropWaiting never wait for a job; neither can stop
        // one already taken.
        job->Run();
        m_done(id);
    }
}

// The worker thread of a drawing window: it runs the image back ends' rendering jobs, one at a
// time, the newest first; a job still waiting when a newer one comes is dropped. It never
// touches a widget: the window hears of a finished job through the callback, on this thread.
#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class RDwgImgJob;

class CRDwgRenderWorker {
public:
    // Called on the worker thread with the id of each job it finished.
    explicit CRDwgRenderWorker(std::function<void(quint64 id)> done);
    // Drops the waiting job and joins the thread once the running one is over.
    ~CRDwgRenderWorker();
    CRDwgRenderWorker(const CRDwgRenderWorker&) = delete;
    CRDwgRenderWorker& operator=(const CRDwgRenderWorker&) = delete;

    // The job waits for the thread, in place of any job waiting before it.
    void Submit(std::shared_ptr<RDwgImgJob> job, quint64 id);
    void DropWaiting();

private:
    void Loop();

    std::function<void(quint64)> m_done;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::shared_ptr<RDwgImgJob> m_waiting;
    quint64 m_waitingId = 0;
    bool m_stop = false;
    std::thread m_thread;  // last: it starts once the members it uses exist
};

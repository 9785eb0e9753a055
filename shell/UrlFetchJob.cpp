// Fetching on a worker thread.
#include "shell/UrlFetchJob.h"

#include <QMetaObject>
#include <QPointer>

RUrlFetchJob::RUrlFetchJob() = default;

RUrlFetchJob::~RUrlFetchJob() { Cancel(); }

void RUrlFetchJob::Cancel()
{
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
    m_running = false;
    // An answer already posted by the joined worker is dropped when it arrives.
    ++m_generation;
}

void RUrlFetchJob::Start(const QString& agent, const QString& url, const RUrlFetchLimits& limits, RDone done)
{
    Cancel();
    m_cancel = false;
    m_running = true;
    const int generation = m_generation;
    RUrlFetchLimits own = limits;
    own.cancel = &m_cancel;
    QPointer<RUrlFetchJob> self(this);
    m_worker = std::thread([self, agent, url, own, generation, done = std::move(done), job = this] {
        QByteArray body;
        QString error;
        const bool ok = FetchUrl(agent, url, [&body](const char* data, qsizetype size) {
            body.append(data, size);
            return true;
        }, &error, own);
        // The worker never touches the job's owner: the answer is posted to the job's thread.
        QMetaObject::invokeMethod(job, [self, ok, body, error, generation, done] {
            if (!self || self->m_generation != generation)
                return;
            self->m_running = false;
            done(ok, body, error);
        }, Qt::QueuedConnection);
    });
}

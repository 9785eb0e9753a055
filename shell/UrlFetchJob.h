// One URL fetched on a worker thread; the answer arrives on the user-interface thread. The
// job's end (or its owner's) cancels a fetch still running and waits for the worker.
#pragma once

#include "platform/net/UrlFetch.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

class RUrlFetchJob : public QObject {
public:
    // ok, the reply body, the error text when not ok.
    using RDone = std::function<void(bool ok, const QByteArray& body, const QString& error)>;

    RUrlFetchJob();
    ~RUrlFetchJob() override;

    // Starts the fetch; a fetch still running is cancelled first. done runs once, on this
    // object's thread, unless the job ends before.
    void Start(const QString& agent, const QString& url, const RUrlFetchLimits& limits, RDone done);
    void Cancel();
    bool IsRunning() const { return m_running; }

private:
    std::atomic<bool> m_cancel{false};
    std::thread m_worker;
    bool m_running = false;
    int m_generation = 0;
};

// The download queue's worker: one document at a time fetched on a thread of its own into a
// temporary file, checked, and copied under a free name to its place in the project folder.
// The outcome is handed back on the owner's thread; the worker never touches a widget.
#pragma once

#include "platform/net/UrlFetch.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class CSbvDnldDoc;
class CSbvMHCMgr;

class CSbvHttpProgDnldMult : public QObject {
public:
    struct Outcome {
        CSbvDnldDoc* doc = nullptr;
        bool ok = false;
        bool copied = false;  // the file stands at the document's place: record it
        QString error;
        QString path;  // where it was copied
    };
    struct Host {
        // The stage text and the fraction done (0 to 1), on the owner's thread.
        std::function<void(const QString& status)> status;
        std::function<void(double fraction)> progress;
        // The download ended (also when aborted); on the owner's thread.
        std::function<void(const Outcome& outcome)> finished;
    };

    explicit CSbvHttpProgDnldMult(Host host);
    // Stops a download still running and waits for it; the temporary file goes.
    ~CSbvHttpProgDnldMult() override;

    // Starts fetching the document, which stays the caller's and alive until finished runs. A
    // drawing of an MHC project is fetched in a signed-in session, asked for here.
    // False when nothing was started (the proxy prompt or the sign-in cancelled: the document's
    // error says so).
    bool Start(CSbvDnldDoc& doc);
    // Stops the running download; with requeue the document goes back to Queued.
    void Abort(bool requeue);
    bool IsBusy() const { return m_busy; }
    CSbvDnldDoc* Current() const { return m_current; }
    // Waits for a worker that is ending.
    void Join();

private:
    void Run(CSbvDnldDoc* doc, RNetProxy proxy);

    Host m_host;
    std::atomic<bool> m_abort{false};
    bool m_busy = false;
    bool m_requeue = false;
    CSbvDnldDoc* m_current = nullptr;
    QString m_tempPath;
    std::thread m_thread;
    // The MHC client of the project of the remote ID the last document named; none for a
    // project of another plan room.
    QString m_remoteProjId;
    std::unique_ptr<CSbvMHCMgr> m_mhc;
};

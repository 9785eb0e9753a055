// The download worker.
#include "online/dnlddlg/DnldWorker.h"

#include "foundation/PathFns.h"
#include "online/dnld/DnldDoc.h"
#include "online/http/ProxySet.h"
#include "online/labels/SbvLabelMgrMHC.h"
#include "online/mhc/MhcMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <chrono>

CSbvHttpProgDnldMult::CSbvHttpProgDnldMult(Host host) : m_host(std::move(host))
{
    MakeTempFileName(QStringLiteral("VrnoDnld"), m_tempPath);
}

CSbvHttpProgDnldMult::~CSbvHttpProgDnldMult()
{
    m_abort = true;
    Join();
    if (!m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
}

void CSbvHttpProgDnldMult::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool CSbvHttpProgDnldMult::Start(CSbvDnldDoc& doc)
{
    Join();
    // The proxy's password is asked here, on the user's thread, never by the worker.
    RNetProxy proxy;
    if (!GetProxySet().ApplyToHttp(proxy, nullptr)) {
        doc.QueueStat = CSbvDnldDoc::StError;
        doc.ErrorText = QStringLiteral("The proxy password was not given");
        return false;
    }
    if (doc.RemoteProjectID != m_remoteProjId) {
        m_remoteProjId = doc.RemoteProjectID;
        m_mhc.reset();
        CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
        QString projId, text;
        if (db && db->IsOpen() && !m_remoteProjId.isEmpty() && db->FindProjByRemoteId(m_remoteProjId, &projId, 0) &&
            IsMHCProject(projId, *db, &text)) {
            m_mhc = std::make_unique<CSbvMHCMgr>();
            m_mhc->LoadPrefText(text);
        }
    }
    doc.QueueStat = CSbvDnldDoc::StInProgress;
    if (m_mhc) {
        if (m_host.status)
            m_host.status(QStringLiteral("Authenticating..."));
        QString error;
        if (!m_mhc->EnsureSession(QStringLiteral("download"), error)) {
            doc.QueueStat = CSbvDnldDoc::StError;
            doc.ErrorText = error;
            if (m_host.status)
                m_host.status(QString());
            return false;
        }
    }
    m_current = &doc;
    m_busy = true;
    m_abort = false;
    m_requeue = false;
    if (m_host.status)
        m_host.status(QStringLiteral("Initializing..."));
    if (!m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
    m_thread = std::thread(&CSbvHttpProgDnldMult::Run, this, &doc, proxy);
    return true;
}

void CSbvHttpProgDnldMult::Abort(bool requeue)
{
    if (!m_busy)
        return;
    m_abort = true;
    m_requeue = requeue;
    if (requeue && m_current) {
        m_current->QueueStat = CSbvDnldDoc::StQueued;
        m_current->ErrorText.clear();
    }
}

void CSbvHttpProgDnldMult::Run(CSbvDnldDoc* doc, RNetProxy proxy)
{
    QPointer<CSbvHttpProgDnldMult> self(this);
    auto post = [self](std::function<void(CSbvHttpProgDnldMult&)> call) {
        QMetaObject::invokeMethod(
            self.data(), [self, call] {
                if (self)
                    call(*self);
            },
            Qt::QueuedConnection);
    };
    post([](CSbvHttpProgDnldMult& w) {
        if (w.m_host.status)
            w.m_host.status(QStringLiteral("Sending URL..."));
    });
    // The bar follows at most ten times a second.
    auto last = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    bool receiving = false;
    const RNetProgress progress = [&](qint64 done, qint64 total) {
        const auto now = std::chrono::steady_clock::now();
        if (done > 0 && !receiving) {
            receiving = true;
            post([](CSbvHttpProgDnldMult& w) {
                if (w.m_host.status)
                    w.m_host.status(QStringLiteral("Receiving Data..."));
            });
        }
        if (total > 0 && now - last > std::chrono::milliseconds(100)) {
            last = now;
            const double fraction = double(done) / double(total);
            post([fraction](CSbvHttpProgDnldMult& w) {
                if (w.m_host.progress)
                    w.m_host.progress(fraction);
            });
        }
        return !m_abort.load();
    };
    Outcome outcome;
    outcome.doc = doc;
    QString error;
    const int result = doc->Download(proxy, progress, &m_abort, m_tempPath, error);
    if (result == CSbvDnldDoc::DnldOk) {
        if (doc->CheckFileHead(m_tempPath, error)) {
            outcome.error = error;
        } else {
            QString target = doc->GetLocalPath();
            const QString folder = QFileInfo(target).absolutePath();
            QString folderError;
            if (!QFileInfo(folder).isDir() && !CreateFolderPath(folder, &folderError)) {
                outcome.error = folderError;
            } else {
                MakeNumberedFileName(target);
                // QFile::copy never overwrites a file that appeared meanwhile.
                if (QFile::copy(m_tempPath, target)) {
                    outcome.ok = true;
                    outcome.copied = true;
                    outcome.path = target;
                } else {
                    outcome.error = QString::asprintf("Unable to copy to destination file:\n    %s", target.toUtf8().constData());
                }
            }
        }
    } else if (result == CSbvDnldDoc::DnldSignIn) {
        outcome.ok = true;
        outcome.error = error;
    } else {
        outcome.error = error;
    }
    post([outcome, result](CSbvHttpProgDnldMult& w) {
        Outcome done = outcome;
        CSbvDnldDoc* doc = done.doc;
        if (done.copied && !(w.m_abort && w.m_requeue))
            doc->FileName = GetPathFileName(done.path);
        // What the user did meanwhile (pause, delete) wins over the worker's result.
        if (!w.m_abort) {
            // One new sign-in per document: a service that refuses the new session too ends it.
            if (result == CSbvDnldDoc::DnldSignIn && doc->QueueSignIns++ > 0) {
                done.ok = false;
                doc->QueueStat = CSbvDnldDoc::StError;
            } else if (result == CSbvDnldDoc::DnldSignIn) {
                doc->QueueStat = CSbvDnldDoc::StQueued;
            } else if (doc->QueueStat == CSbvDnldDoc::StInProgress) {
                doc->QueueStat = done.ok ? CSbvDnldDoc::StDownloaded : CSbvDnldDoc::StError;
            }
            if (!done.ok)
                doc->ErrorText = done.error;
        } else if (done.copied) {
            // Stopped: nothing records this copy (a requeued drawing is fetched again, a deleted
            // one is gone), so it must not stay in the project's folder.
            QFile::remove(done.path);
            done.copied = false;
        }
        w.Join();
        w.m_busy = false;
        w.m_current = nullptr;
        if (w.m_host.finished)
            w.m_host.finished(done);
    });
}

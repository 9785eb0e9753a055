// The secret-service side of the secrets, over QtKeychain.
#include "platform/secrets/SecretsKeychain.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// Runs one read, write or delete job of QtKeychain as a blocking call and reduces its outcome to
// the four answers the callers tell apart. The exported function builds the job for the operation,
// RunJob waits for it in a local event loop, and ResultOf maps its error. A read's text is copied
// out only after that.
const QString kService = QStringLiteral("Veltrano");

// Runs a keychain job to its end; the job reports through queued signals.
void RunJob(QKeychain::Job& job)
{
    // A job deletes itself after finishing by default; here the caller's unique_ptr owns it and
    // its result is still read afterwards.
    job.setAutoDelete(false);
    // Keeps QtKeychain from storing the text unencrypted by itself; the callers have their own
    // private file.
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

RKeychainResult ResultOf(const QKeychain::Job& job, QString* error)
{
    if (job.error() != QKeychain::NoError && error)
        *error = job.errorString();
    switch (job.error()) {
    case QKeychain::NoError:
        return RKeychainResult::Done;
    case QKeychain::EntryNotFound:
        return RKeychainResult::NotFound;
    // No service to talk to: the private file takes over.
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    // With NoService a Write goes on to the file, whereas Failed, as for a denied access, makes it
    // report the error and store nothing.
    case QKeychain::OtherError:
        return RKeychainResult::NoService;
    default:
        return RKeychainResult::Failed;
    }
}

}  // namespace

// C linkage keeps the name unmangled, so the lookup by kKeychainRunName finds it; a change of name
// or signature must be made in SecretsKeychain.h too.
extern "C" __attribute__((visibility("default"))) RKeychainResult VrnoKeychainRun(RKeychainOp op, const QString& key,
                                                                                 QString* secret, QString* error)
{
    std::unique_ptr<QKeychain::Job> job;
    switch (op) {
    case RKeychainOp::Read:
        job = std::make_unique<QKeychain::ReadPasswordJob>(kService);
        break;
    case RKeychainOp::Write: {
        auto write = std::make_unique<QKeychain::WritePasswordJob>(kService);
        write->setTextData(secret ? *secret : QString());
        job = std::move(write);
        break;
    }
    case RKeychainOp::Remove:
        job = std::make_unique<QKeychain::DeletePasswordJob>(kService);
        break;
    }
    // A value outside the three operations leaves no job.
    if (!job)
        return RKeychainResult::Failed;
    job->setKey(key);
    RunJob(*job);
    const RKeychainResult result = ResultOf(*job, error);
    // The cast holds because Read created a ReadPasswordJob; with any other result the caller's
    // string stays untouched.
    if (op == RKeychainOp::Read && result == RKeychainResult::Done && secret)
        *secret = static_cast<QKeychain::ReadPasswordJob&>(*job).textData();
    return result;
}

// Record locks of local databases as byte locks of a side file.
#include "platform/db/DbLockFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

std::unique_ptr<CRDbLockFile> CRDbLockFile::Open(const QString& databasePath)
{
    const QByteArray path = QFile::encodeName(databasePath + QStringLiteral("-lck"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<CRDbLockFile>(new CRDbLockFile(fd));
}

CRDbLockFile::~CRDbLockFile() { ::close(m_fd); }

bool CRDbLockFile::Set(std::uint64_t key, short type)
{
    // F_OFD_SETLK demands l_pid 0, which the zero initialiser provides.
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    // A byte per key, far beyond anything written: the file stays empty.
    fl.l_start = off_t(key >> 2);
    fl.l_len = 1;
    int rc;
    do {
        rc = ::fcntl(m_fd, F_OFD_SETLK, &fl);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// Locks are not counted: taking a held key again succeeds at once, and a single Unlock gives it
// back.
bool CRDbLockFile::Lock(std::uint64_t key, int waitMs)
{
    if (Holds(key))
        return true;
    QElapsedTimer waited;
    waited.start();
    // The pauses run 1, 2, 4, 8, 16, then 20 ms, the last one cut to the time left. With waitMs 0
    // there is one try and no sleep.
    int pause = 1;
    while (!Set(key, F_WRLCK)) {
        // EAGAIN and EACCES mean another holder has the byte; any other error would not go away by
        // waiting, so it ends the attempt.
        if ((errno != EAGAIN && errno != EACCES) || waited.elapsed() >= waitMs)
            return false;
        QThread::msleep(unsigned(std::min<qint64>(pause, std::max<qint64>(1, waitMs - waited.elapsed()))));
        pause = std::min(pause * 2, 20);
    }
    m_held.insert(key);
    return true;
}

void CRDbLockFile::Unlock(std::uint64_t key)
{
    if (m_held.erase(key))
        Set(key, F_UNLCK);
}

bool CRDbLockFile::UnlockAll()
{
    // One request covers the whole range instead of one per key. m_held is cleared only after it
    // succeeds, so a refused call can be repeated.
    if (m_held.empty())
        return true;
    struct flock fl = {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;  // to the end of every possible offset
    int rc;
    do {
        rc = ::fcntl(m_fd, F_OFD_SETLK, &fl);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return false;
    m_held.clear();
    return true;
}

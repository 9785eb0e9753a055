// File-level operations on local database files: swapping in a rebuilt file, removing one.
#include "platform/db/DbEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const kSideFiles[] = {"-wal", "-shm", "-journal"};

bool SyncPath(const QString& path, bool directory)
{
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDWR);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

bool DbRemoveLocalFile(const QString& path)
{
    bool ok = !QFileInfo::exists(path) || QFile::remove(path);
    for (const char* side : kSideFiles) {
        const QString p = path + QLatin1String(side);
        if (QFileInfo::exists(p))
            ok = QFile::remove(p) && ok;
    }
    return ok;
}

int DbReplaceLocalFile(const QString& path, const QString& builtPath, const QString& savedPath,
                       QString* error)
{
    const QByteArray from = QFile::encodeName(path);
    const QByteArray saved = QFile::encodeName(savedPath);
    if (QFileInfo::exists(savedPath)) {
        *error = QStringLiteral("\"%1\" already exists").arg(savedPath);
        return DbFileExists;
    }
    // A journal beside either file means it was not closed cleanly or is still in use: a
    // journal left beside the path would be replayed into the new file.
    for (const QString& p : {builtPath + QStringLiteral("-wal"), builtPath + QStringLiteral("-journal"),
                             path + QStringLiteral("-wal"), path + QStringLiteral("-journal")}) {
        if (QFileInfo::exists(p)) {
            *error = QStringLiteral("\"%1\" is still in use").arg(p);
            return DbLocked;
        }
    }
    // The older file keeps a second name first, so the path never goes missing.
    if (::link(from.constData(), saved.constData()) != 0) {
        if (!QFile::copy(path, savedPath) || !SyncPath(savedPath, false)) {
            *error = QStringLiteral("Couldn't save \"%1\" as \"%2\"").arg(path, savedPath);
            QFile::remove(savedPath);
            return DbIoError;
        }
    }
    if (!SyncPath(builtPath, false) ||
        ::rename(QFile::encodeName(builtPath).constData(), from.constData()) != 0) {
        *error = QStringLiteral("Couldn't rename \"%1\" to \"%2\": %3").arg(builtPath, path, ErrnoText());
        ::unlink(saved.constData());
        return DbIoError;
    }
    SyncPath(QFileInfo(path).absolutePath(), true);
    return DbOk;
}

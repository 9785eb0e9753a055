// File-level operations on local database files: swapping in a rebuilt file, removing one.
#include "platform/db/DbEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const kSideFiles[] = {"-wal", "-shm", "-journal", "-lck"};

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

// A rollback journal still holding a transaction would be replayed into whatever file next
// takes the name; an empty one, or one whose header was zeroed at commit, holds none.
bool HoldsTransaction(const QString& journal)
{
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(28);
    return std::any_of(head.begin(), head.end(), [](char c) { return c != 0; });
}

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
    // A write-ahead log beside either file means it is still in use or was not closed
    // cleanly; so does a rollback journal that holds a transaction.
    for (const QString& p : {builtPath + QStringLiteral("-wal"), builtPath + QStringLiteral("-journal"),
                             path + QStringLiteral("-wal"), path + QStringLiteral("-journal")}) {
        const bool journal = p.endsWith(QLatin1String("-journal"));
        if (journal ? HoldsTransaction(p) : QFileInfo::exists(p)) {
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
